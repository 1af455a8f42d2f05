// Logging at three levels, to stderr and (once opened) a log file. Tests capture the
// lines with ScopedLogCapture to check what the game reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Also writes every line to this file from now on (appending). Returns false when the
// file cannot be opened; logging to stderr goes on.
bool OpenFile(const std::string& path);
// Lines at or above this level reach stderr (tests keep it quiet at Error).
void SetConsoleLevel(LogLevel level);
}  // namespace log

struct LogLine {
  LogLevel level;
  std::string text;
};

// While alive, every logged line is also recorded here. Captures nest; the innermost
// and every outer one see the line.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines at `level` whose text starts with `prefix`.
  int Count(LogLevel level, std::string_view prefix = {}) const;
  void Clear() { lines_.clear(); }

 private:
  friend void log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace engine
