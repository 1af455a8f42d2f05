/*
 * Checks the data folder's map files, or a single map when an id is given, and turns the fault
 * list into an exit code; faults go to standard output and the closing count to standard error.
 */
#include "app/sim_content_check.h"

#include <iostream>

#include "content/content_check.h"

namespace app {

int RunContentCheck(const std::string& data_dir, std::optional<int> only_map) {
  const content::ContentCheckResult r = content::CheckMapFolder(data_dir + "/maps", only_map);
  for (const std::string& fault : r.faults) std::cout << fault << '\n';
  if (!r.faults.empty()) {
    std::cerr << "content check: " << r.faults.size() << " fault(s) in " << r.files
              << " map file(s)\n";
    return 1;
  }
  std::cerr << "content check: " << r.files << " map file(s), no fault\n";
  return 0;
}

}  // namespace app
