/*
 * Turns what the player submits into plate text and passes it on. A submit on the field reaches
 * Submit, which cleans the text, stores it in Level and then asks the vehicle chooser to refresh
 * the plate. The chooser reads the text back from Level, so storing has to come first.
 */
#include "game/menu/text_input.h"

#include <array>
#include <cctype>

#include "game/menu/main_menu.h"
#include "game/menu/vehicle_chooser.h"
#include "game/profile/level.h"
#include "platform/world.h"

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The length of the formatting code that starts at text[0] ('['), or 0 when none does.
std::size_t CodeLength(std::string_view text) {
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return 0;
  const std::string_view inner = text.substr(1, close - 1);
  // Six or eight hex digits make a colour code: for "[FF0000]" the bracket closes at index 7 and
  // the length is 8. An empty "[]" matches nothing and stays in the text.
  bool colour = inner.size() == 6 || inner.size() == 8;
  for (char c : inner) colour = colour && IsHex(c);
  if (colour) return close + 1;
  static constexpr std::array<std::string_view, 17> kCodes = {
      "-",   "b",    "/b",  "i",    "/i", "u",  "/u",   "s", "/s",
      "sub", "/sub", "sup", "/sup", "c",  "/c", "/url", "/t"};
  for (std::string_view code : kCodes)
    if (inner == code) return close + 1;
  if (inner.starts_with("url=")) return close + 1;
  return 0;
}

}  // namespace

std::string TextInput::CleanText(std::string_view text) {
  // One line: the plate has room for no more.
  text = text.substr(0, text.find_first_of("\r\n"));
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A '[' that starts no known code is kept as an ordinary character, so "a[b]c[x" becomes
    // "AC[X".
    if (text[i] == '[') {
      if (const std::size_t n = CodeLength(text.substr(i))) {
        i += n;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

void TextInput::OnCreate() {
  if (!field) field = GetComponent<engine::TextInput>();
  if (engine::TextInput* f = field.get())
    f->on_submit.push_back([self = engine::Ref<TextInput>(this)](const std::string& text) {
      if (TextInput* t = self.get()) t->Submit(text);
    });
}

void TextInput::Submit(const std::string& text) {
  const std::string plate = CleanText(text);
  // Text that cleans down to nothing is dropped: the stored plate and the field's focus stay as
  // they were.
  if (plate.empty()) return;
  Level::SetLicensePlateText(plate);
  engine::UiSystem& ui = world().Ui();
  if (ui.FocusedInput() == field.get()) ui.Focus(nullptr);
  MainMenu* menu =
      main_menu ? main_menu.get() : (MainMenu::HasInstance() ? MainMenu::Instance() : nullptr);
  if (menu && menu->vehChooser) menu->vehChooser->UpdateLicensePlate();
}
