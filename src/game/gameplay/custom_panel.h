// A main-menu screen, selected by its name, that slides in and out. It owns the
// visibility of its body, the slide and the show and hide callbacks wired in the scene.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

class CustomPanel : public engine::Component {
 public:
  std::string panel_name;  // the menu screen this panel is
  bool is_active = false;
  bool start_active = false;
  // Taken from `main_obj` on the first frame (made there with the default panel clips
  // when the body has none).
  engine::Ref<engine::WidgetAnimation> anim;
  engine::Ref<engine::GameObject> main_obj;
  std::string anim_show = "panel_open";
  std::string anim_hide = "panel_close";
  std::vector<std::function<void()>> onShow;
  std::vector<std::function<void()>> onHide;

  void Show(bool animated);
  // The onHide callbacks run at once, also when the body is still sliding out.
  void Hide(bool animated);

  void OnCreate() override { is_active = start_active; }
  void OnStart() override { TakeAnimation(); }

 private:
  void TakeAnimation();
  void CancelHiding();
  void Run(const std::vector<std::function<void()>>& callbacks, const char* what);
  engine::Routine DeactivateWhenStopped();
  engine::RoutineId hiding_ = 0;
};
