// Re-raises the engine's frame, pause and quit callbacks as events, for the service
// wrappers, which are plain objects and get no callbacks of their own. Survives scene
// loads.
#pragma once

#include "game/services/event.h"
#include "game/services/singletons.h"

namespace Tandrel {

class ComponentEventRaiser : public PersistentSingletonComponent<ComponentEventRaiser> {
 public:
  Event<> FrameUpdate;
  Event<bool> ApplicationPause;  // true when the application goes to the background
  Event<> ApplicationQuit;

  void OnUpdate() override { FrameUpdate.Raise(); }
  void OnApplicationPause(bool paused) override { ApplicationPause.Raise(paused); }
  void OnApplicationQuit() override { ApplicationQuit.Raise(); }
};

}  // namespace Tandrel
