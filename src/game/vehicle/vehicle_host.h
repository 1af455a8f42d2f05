// The gameplay driver as the player's vehicle sees it: the drive's engine state, rule
// feedback, HUD feedback and services. The gameplay driver implements it; tests and the
// vehicle test track use small stand-ins. Scene objects that know only the driver's
// object ("Main") reach it with GetComponent<VehicleHost>().
#pragma once

#include <string>

#include "platform/color.h"
#include "platform/render.h"

class Vehicle;
class VehicleStatsSink;

// HUD elements the vehicle colours.
enum class VehicleHud { BlinkLeft, BlinkRight, Hazards, Handbrake, Cruise };

class VehicleHost {
 public:
  virtual ~VehicleHost() = default;

  // The drive.
  virtual bool EngineOn() const = 0;
  virtual void StartStopEngine(bool start) = 0;
  virtual bool IsRaining() const = 0;
  virtual bool Paused() const = 0;
  virtual int VehicleId() const = 0;  // the drive's own vehicle id
  virtual int MapId() const = 0;
  virtual int DetailRange() const = 0;
  // The vehicle's shift-up engine speed as taken at drive start.
  virtual float InitGearUpRpm() const = 0;

  // Rule feedback: the message queue (colour 0 red, 1 green, 2 blue) and the points.
  virtual void PopupText(const std::string& text, int color) = 0;
  virtual void AddPoints(int delta) = 0;

  // HUD feedback.
  virtual void SetHudColor(VehicleHud element, const engine::Color& color) = 0;
  virtual engine::Color ColorGreen() const { return {0.2f, 0.85f, 0.2f, 1}; }
  virtual engine::Color ColorWhite() const { return engine::Color::White(); }
  virtual engine::Color ColorRed() const { return {0.9f, 0.15f, 0.15f, 1}; }
  virtual void HideSpeedFlash() = 0;
  virtual void HideMainPanels(bool show) = 0;
  virtual void ShowParkingSensorDisplays(bool show) = 0;
  virtual void StopAllParkingSounds() = 0;
  // Parking beeps of urgency 1..4 (0 stops), front and back sets.
  virtual void PlayParkingSoundFront(int s) = 0;
  virtual void PlayParkingSoundBack(int s) = 0;
  virtual engine::TextureRef ReflectionCubeMap() const { return nullptr; }

  // The drive's player vehicle (null before it is spawned).
  virtual Vehicle* PlayerVehicle() const = 0;

  // Where the vehicle's changes are announced in a multiplayer drive; null otherwise.
  virtual VehicleStatsSink* Multiplayer() = 0;
};

// Receives the vehicle's lamp and horn changes for the other players. A field of -50
// means "unchanged"; m_doors is always 0.
class VehicleStatsSink {
 public:
  virtual ~VehicleStatsSink() = default;
  virtual void SendVehicleStats(int m_horn, int m_blinkers, int m_headlights, int m_stoplights,
                                int m_rearlights, int m_doors) = 0;
};
