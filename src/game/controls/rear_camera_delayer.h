// The render throttle of a rear-view mirror camera: the camera is enabled for one frame
// at an interval, or once for a still image, so mirrors cost little.
#pragma once

#include "platform/component.h"
#include "platform/render.h"
#include "platform/routine.h"

class RearCameraDelayer : public engine::Component {
 public:
  engine::Camera* camera = nullptr;  // found on this object when first needed
  bool render_camera = true;         // while set, throttled rendering may run

  // Renders one frame every `delay` seconds while `render_camera` stays set. Each call
  // starts its own routine.
  void DelayRendering(float delay);
  // Renders one frame now (a still image).
  void RenderOnce();

 private:
  engine::Camera* FindCamera();
  engine::Routine Throttle(float delay);
  engine::Routine Once();
};
