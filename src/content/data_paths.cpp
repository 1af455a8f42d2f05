/*
 * Lets the environment override the compiled-in data folder.
 */
#include "content/data_paths.h"

#include <cstdlib>

namespace content {
std::string DataDir() {
  // An empty value counts as unset.
  if (const char* env = std::getenv("QUILLRUN_DATA_DIR"); env && *env) return env;
  return QUILLRUN_DATA_DIR;
}
}  // namespace content
