// A gameplay driver for drives without one: the vehicle test track of the simulator and
// the vehicle's own tests. It keeps what the vehicle reports (messages, points, HUD
// colours, notifications to other players) so that callers can read it.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/vehicle/vehicle_host.h"
#include "platform/component.h"

// Keeps every notification the vehicle would send to the other players of a room.
class RecordingVehicleStats : public VehicleStatsSink {
 public:
  using Stats = std::tuple<int, int, int, int, int, int>;
  std::vector<Stats> sent;

  void SendVehicleStats(int m_horn, int m_blinkers, int m_headlights, int m_stoplights,
                        int m_rearlights, int m_doors) override {
    sent.emplace_back(m_horn, m_blinkers, m_headlights, m_stoplights, m_rearlights, m_doors);
  }
  // The values sent in one field (0 horn, 1 blinkers, 2 headlights, 3 stop lights,
  // 4 rear lights), leaving out "unchanged".
  std::vector<int> Field(int index) const;
};

class TrackHost : public engine::Component, public VehicleHost {
 public:
  bool engine_on = true;
  bool raining = false;
  bool paused = false;
  bool multiplayer = true;  // record the notifications
  int vehicle_id = 0;
  int map_id = 0;
  int detail_range = 1;
  float init_gearup_rpm = 5500;
  int engine_stops = 0;
  int points = 0;
  std::vector<std::pair<std::string, int>> popups;
  std::map<VehicleHud, engine::Color> hud;
  std::vector<int> parking_front, parking_back;
  RecordingVehicleStats stats;
  Vehicle* player = nullptr;

  bool EngineOn() const override { return engine_on; }
  void StartStopEngine(bool start) override;
  bool IsRaining() const override { return raining; }
  bool Paused() const override { return paused; }
  int VehicleId() const override { return vehicle_id; }
  int MapId() const override { return map_id; }
  int DetailRange() const override { return detail_range; }
  float InitGearUpRpm() const override { return init_gearup_rpm; }
  void PopupText(const std::string& text, int color) override { popups.emplace_back(text, color); }
  void AddPoints(int delta) override { points += delta; }
  void SetHudColor(VehicleHud element, const engine::Color& color) override {
    hud[element] = color;
  }
  void HideSpeedFlash() override {}
  void HideMainPanels(bool) override {}
  void ShowParkingSensorDisplays(bool) override {}
  void StopAllParkingSounds() override {
    parking_front.push_back(0);
    parking_back.push_back(0);
  }
  void PlayParkingSoundFront(int s) override { parking_front.push_back(s); }
  void PlayParkingSoundBack(int s) override { parking_back.push_back(s); }
  Vehicle* PlayerVehicle() const override { return player; }
  VehicleStatsSink* Multiplayer() override { return multiplayer ? &stats : nullptr; }
};
