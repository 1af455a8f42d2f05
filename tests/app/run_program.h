// Runs one of our programs as a child process and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// `env` entries are NAME=VALUE added to (or replacing in) this process's environment.
ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {});

// A fresh folder under the system's temp folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
