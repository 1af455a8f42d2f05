// Text inputs: UTF-8 text kept within its length in characters, typed into while
// focused (a press on the input focuses it), submitted by the platform's enter key.
#include "engine/ui/ui_internal.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

namespace {
// Typed control characters (a pasted new line, a tab) have no place in a one-line input.
std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) out.push_back(ch);
  }
  return out;
}
}  // namespace

bool TextInput::SetText(std::string_view text) {
  if (!ui_internal::IsValidUtf8(text)) {
    log::Error("Text input '" + game_object().Name() + "': text is not UTF-8; refused");
    return false;
  }
  std::string clean = WithoutControls(text);
  if (max_length > 0) clean.resize(ui_internal::BytesOfCodePoints(clean, max_length));
  text_ = std::move(clean);
  return true;
}

bool TextInput::Type(std::string_view utf8) {
  if (!is_enabled) return false;
  if (!ui_internal::IsValidUtf8(utf8)) {
    log::Error("Text input '" + game_object().Name() + "': typed text is not UTF-8; refused");
    return false;
  }
  std::string clean = WithoutControls(utf8);
  if (max_length > 0) {
    const int room = max_length - ui_internal::CodePointCount(text_);
    clean.resize(ui_internal::BytesOfCodePoints(clean, room));
  }
  if (clean.empty()) return false;
  text_ += clean;
  return true;
}

void TextInput::Backspace() {
  if (text_.empty()) return;
  std::size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  text_.resize(end);
}

void TextInput::Submit() {
  const std::string submitted = text_;
  ui_internal::Invoke(*this, "submit", on_submit, submitted);
}

bool TextInput::IsFocused() const { return world().Ui().FocusedInput() == this; }

void TextInput::OnPointerDown(const PointerEvent& /*event*/) {
  if (is_enabled) world().Ui().Focus(this);
}

}  // namespace engine
