#include "game/cameras/cam_pinch_zoom.h"

#include <algorithm>

#include "game/gameplay/main_gameplay.h"
#include "platform/input.h"
#include "platform/world.h"

void CamPinchZoom::OnStart() {
  if (!cam) cam = GetComponent<engine::Camera>();
}

void CamPinchZoom::ScaleMarkers(float scale) {
  for (engine::Transform* marker : {gps_vehicle, gps_destination})
    if (marker) marker->SetLocalScale({scale, scale, scale});
}

void CamPinchZoom::Pan() {
  const auto& fingers = gestures_.Fingers();
  if (fingers.size() != 1) {
    // Lifting both fingers of a pinch at once, or adding one, ends the push; it would
    // otherwise run the map on with no finger to stop it.
    x = y = 0;
    pan_finger_ = -1;
    return;
  }
  const TouchGestures::Finger& f = fingers[0];
  if (f.finger_id != pan_finger_) {
    x = y = 0;
    pan_finger_ = f.finger_id;
  }
  bool ended = false;
  for (const engine::Touch& t : world().Input().touches)
    if (t.finger_id == f.finger_id)
      ended = t.phase == engine::Touch::Phase::Ended || t.phase == engine::Touch::Phase::Canceled;
  if (ended) {
    x = y = 0;
    pan_finger_ = -1;
  } else if (f.moved) {
    x -= f.delta.x * 0.5f;
    y -= f.delta.y * 0.5f;
  }
}

void CamPinchZoom::Pinch() {
  float change = 0;
  if (!gestures_.Pinch(change)) return;
  // Spreading the fingers (a positive change) zooms in.
  if (orthographic) {
    orthographicSize = std::max(
        0.1f, std::clamp(orthographicSize - change * m_orthoZoomSpeed, k_min_size, k_max_size));
  } else if (cam) {
    cam->field_of_view =
        std::clamp(cam->field_of_view - change * perspectiveZoomSpeed, 0.1f, 179.9f);
  }
}

void CamPinchZoom::OnLateUpdate() {
  if (!MainGameplay::paused) {
    ScaleMarkers(5);
    // Fingers of the drive are not the map's: the next pause starts from rest.
    gestures_.Reset();
    pan_finger_ = -1;
    x = y = 0;
    return;
  }
  ScaleMarkers(orthographicSize / 100);
  gestures_.Update(world());
  Pan();
  engine::Transform& t = cam ? cam->transform() : transform();
  const engine::Vec3 at = t.Position();
  t.SetPosition({std::clamp(at.x + x * xSpeed, k_min_x, k_max_x), k_height,
                 std::clamp(at.z + y * ySpeed, k_min_z, k_max_z)});
  // Fine steps close up, big ones over the whole map.
  xSpeed = ySpeed = orthographicSize < 2000 ? 0.5f : 35.25f;
  Pinch();
}
