// The camera rig of the very first lesson's introduction. Placed at the player's vehicle
// when driving starts, it takes the picture away from the gameplay cameras and runs its
// own camera through a few slow shots, each ended by a cut behind the driver's black
// overlay, then hands the picture back and walks the player through the first hints: the
// hint panel, the steering-mode choice, a look at the finish zone and the second hint.
//
// Statuses: 0..2 the opening shots from poses 0, 1 and 2; 3 the first hint (waits for the
// steering choice); 4 the finish zone; 5 the second hint (the end); 6 and 7 a trailer that
// nothing starts. All timing is game time, so pausing holds the introduction where it is.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/transform.h"

class MainGameplay;

class CinematicRig : public engine::Component {
 public:
  static constexpr int kStatusCount = 8;

  engine::Camera* rig_camera = nullptr;       // optional: without it only the hints run
  std::array<engine::Transform*, 4> poses{};  // camera poses 0..3 (optional each)
  int status = 0;

  // Starts the introduction at status 0 for `driver`'s drive: the main panels and the
  // gameplay cameras go, the rig camera takes pose 0.
  void Begin(MainGameplay& driver);
  // The introduction is running and waits at `status` 3 for the steering-mode choice.
  bool WaitingForSteeringChoice() const;
  // Goes on to `next` through a fade; refused (false) once this status has asked for one.
  bool FadeTo(int next);
  bool Started() const { return started_; }
  bool Fading() const { return fading_; }
  // Game seconds spent in the current status.
  float StatusTime() const { return status_time_; }

  void OnUpdate() override;

 private:
  engine::Routine Fade(int next, int pose);
  // The new status, its pose when it has one, and its action.
  void ApplyStatus(int next, int pose);
  void PutCameraOn(int pose);
  // The gameplay cameras and the rig's own camera take turns showing the drive.
  void GameplayCameras(bool on);
  void ShowFinishZone();

  MainGameplay* main_ = nullptr;
  bool started_ = false;
  bool fade_requested_ = false;  // one fade per status
  bool fading_ = false;
  float status_time_ = 0;
  bool started_once_ = false;  // the gameplay cameras were switched off at the start
};
