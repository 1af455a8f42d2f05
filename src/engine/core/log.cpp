// spdlog behind engine::log. One logger with a stderr sink and an optional file sink;
// captures are kept in a list guarded by the same mutex as the sinks.
#include "platform/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// The console sink is also held apart from the logger, so SetConsoleLevel can change its level
// without affecting the file.
struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::sinks::sink> console;
  std::vector<ScopedLogCapture*> captures;
};

LogState& State() {
  // Allocated once and never deleted, so destructors of other static objects can still log while
  // the program exits.
  static LogState* state = [] {
    auto* s = new LogState();
    s->console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    s->logger = std::make_shared<spdlog::logger>("quillrun", s->console);
    s->logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    s->logger->set_level(spdlog::level::info);
    // Info lines may wait in a buffer until a warning or an error flushes them.
    s->logger->flush_on(spdlog::level::warn);
    return s;
  }();
  return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  // Reached only by a value outside the enum.
  return spdlog::level::info;
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Keeps OpenFile from changing the sink list, and captures from coming or going, while a line is
  // written.
  std::lock_guard lock(s.mutex);
  // The text is an argument, not the format, so braces in it are printed as they are.
  s.logger->log(ToSpd(level), "{}", text);
  for (ScopedLogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

bool OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    // False means append: lines from earlier runs stay in the file. The constructor throws if the
    // file cannot be opened.
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.logger->sinks().push_back(file);
    return true;
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
}

void SetConsoleLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.console->set_level(ToSpd(level));
}

}  // namespace log

ScopedLogCapture::ScopedLogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // The list holds the address, so the capture has to stay where it is until its destructor runs.
  s.captures.push_back(this);
}

ScopedLogCapture::~ScopedLogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Removal goes by address, so overlapping captures can end in any order.
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

int ScopedLogCapture::Count(LogLevel level, std::string_view prefix) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    // A text shorter than the prefix simply does not match, and an empty prefix counts every line
    // of the level.
    return l.level == level && std::string_view(l.text).substr(0, prefix.size()) == prefix;
  }));
}

}  // namespace engine
