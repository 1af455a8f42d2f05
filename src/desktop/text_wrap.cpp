/*
 * Fills lines greedily: each paragraph between line feeds is cut into words at spaces, and words
 * join the current line until the measured result would be too wide.
 */
#include "desktop/text_wrap.h"

namespace desktop {

std::vector<std::string> WrapLines(std::string_view text, float max_width,
                                   const std::function<float(std::string_view)>& width_of) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t pos = 0;
    bool any = false;
    while (pos <= paragraph.size()) {
      const std::size_t space = std::min(paragraph.find(' ', pos), paragraph.size());
      const std::string_view word = paragraph.substr(pos, space - pos);
      pos = space + 1;
      // Runs of spaces yield empty words; dropping them leaves single spaces in the output.
      if (word.empty()) continue;
      const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (!line.empty() && width_of(candidate) > max_width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      any = true;
    }
    // An empty paragraph becomes a blank line only if a line feed ends it: "a" plus one line feed
    // gives one line, not two.
    if (any || !paragraph.empty() || end < text.size()) lines.push_back(line);
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace desktop
