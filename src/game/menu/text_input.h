// The licence-plate editor of the showroom: on submit of its text field it cleans the
// text (one line, no inline formatting codes, upper case), stores it whole in the
// profile and shows it on the showroom model's plate.
#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"

class MainMenu;

class TextInput : public engine::Component {
 public:
  // The text field; the one on this object when unset.
  engine::Ref<engine::TextInput> field;
  // The menu whose showroom shows the plate; the scene's menu when unset.
  engine::Ref<MainMenu> main_menu;

  void OnCreate() override;
  void Submit(const std::string& text);

  // The text as the plate takes it: the first line only, inline formatting codes
  // ("[FF0000]", "[-]", "[b]" ...) removed, letters upper-cased.
  static std::string CleanText(std::string_view text);
};
