// A railway crossing. Started once per drive by the player's vehicle, it lowers its two
// barriers, closes the road through its stop zones, rings its bell and flashes its warning
// lamps while the train runs to its target. The road opens again only once the train has
// left the crossing's own zone (opening as it came onto the road would send cars into it);
// after that the crossing is done for the rest of the drive.
// A simple crossing has no barriers, bell or lamps: only a faster train.
//
// Idle (open) -> closed, train running (Initiate) -> closed, train in the zone -> open and
// done (train left the zone).
#pragma once

#include "game/traffic/barrier.h"
#include "game/traffic/traffic_host.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

class CaleFerata : public engine::Component {
 public:
  bool simple = false;
  engine::Ref<engine::AudioSource> bell;
  engine::Ref<engine::AudioSource> train_sound;
  engine::Ref<engine::GameObject> dont_cross0, dont_cross1;  // stop zones on both sides
  engine::Ref<Barrier> bariera0, bariera1;
  engine::Ref<engine::GameObject> train;  // has a physics body
  engine::Vec3 target_train_pos;
  engine::Ref<engine::GameObject> halo_0, halo_1;  // warning lamps
  bool already_done = false;                       // started once: never again this drive
  bool train_go = false;                           // the train is moving
  bool traffic_go = true;                          // road traffic may cross (read by AI agents)
  float last_update = 0;  // start of the warning lamps' phase, game seconds

  static constexpr float kTrainSpeed = 10;        // metres per second
  static constexpr float kSimpleTrainSpeed = 25;  // metres per second

  // Starts the crossing, once per drive.
  void Initiate();

  // Barriers open and lamps dark before the first frame (not for a simple crossing).
  void OnStart() override;
  // Lamps and train, after physics.
  void OnLateUpdate() override;
  // The train entering and leaving the crossing's own zone.
  void OnTriggerEntered(engine::GameObject& other) override;
  void OnTriggerLeft(engine::GameObject& other) override;

 private:
  void OpenRoad();
  void CloseRoad();
  void ShowWarningLamps(bool shown);
  void MoveTrain(float dt);
  TrafficHostLink host_;  // for the pause flag; none means never paused
};
