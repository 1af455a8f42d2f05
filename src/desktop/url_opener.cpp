#include "desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace desktop {

bool XdgUrlOpener::Open(const std::string& url) {
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    engine::log::Error("Cannot start " + program_ + " for " + url + ": " + std::strerror(error));
    return false;
  }
  // The browser may take its time; the game does not wait, only reaps the opener.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace desktop
