// Opening a web page on the desktop: the system's opener (xdg-open) is started with the
// address as its one argument, never through a shell, so nothing in the address is
// read as a command.
#pragma once

#include <string>

#include "platform/social.h"

namespace desktop {

class XdgUrlOpener final : public engine::UrlOpener {
 public:
  // `program` is looked up on PATH.
  explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  // False when the opener could not be started; its own exit status is not waited for.
  bool Open(const std::string& url) override;

 private:
  std::string program_;
};

}  // namespace desktop
