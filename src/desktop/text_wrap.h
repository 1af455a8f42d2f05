// Breaks a text into lines no wider than a box, at spaces, so a long message stays inside
// its panel instead of running past its edges. Line breaks in the text are kept.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// `width_of` measures a piece of text as drawn. A word wider than `max_width` on its own
// gets a line of its own (it is not cut). An empty text gives no lines.
std::vector<std::string> WrapLines(std::string_view text, float max_width,
                                   const std::function<float(std::string_view)>& width_of);

}  // namespace desktop
