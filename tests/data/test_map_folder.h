// The hand-made test map (tests/data/maps/test_map.json) that the tests drive as map 0: a
// few blocks laid out so that each level exercises known rules at known places. The real
// map 0 lives in data/maps like every other map; tests that rely on the test map's layout
// say so by using it explicitly. Header only, so that every test program (the desktop one
// too, which has no content layer) can use it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace test_data {

// The test map under the source tree `root`.
inline std::string TestMapFile(const std::filesystem::path& root) {
  return (root / "tests" / "data" / "maps" / "test_map.json").string();
}

#ifdef QUILLRUN_DATA_DIR
// The source tree of the build, from the data folder it was built with.
inline std::filesystem::path SourceRoot() {
  return std::filesystem::path(QUILLRUN_DATA_DIR).parent_path();
}
inline std::string TestMapFile() { return TestMapFile(SourceRoot()); }
#endif

// A data folder for our programs (pointed at by $QUILLRUN_DATA_DIR) that holds the test
// map as map 0: every entry of the source tree's data/ linked, except that maps/ links the
// maps of the other ids and the test map in place of map_00.json. Links rather than
// copies keep it cheap and always in step with data/. Removed when the object goes.
class TestMapDataDir {
 public:
  explicit TestMapDataDir(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quillrun-testmap-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the test map");
    path_ = pattern;
    const fs::path data = root / "data";
    for (const fs::directory_entry& e : fs::directory_iterator(data)) {
      if (e.path().filename() == "maps") continue;
      fs::create_symlink(e.path(), path_ / e.path().filename());
    }
    fs::create_directory(path_ / "maps");
    for (const fs::directory_entry& e : fs::directory_iterator(data / "maps")) {
      if (e.path().filename() == "map_00.json") continue;
      fs::create_symlink(e.path(), path_ / "maps" / e.path().filename());
    }
    fs::create_symlink(TestMapFile(root), path_ / "maps" / "test_map.json");
  }
#ifdef QUILLRUN_DATA_DIR
  TestMapDataDir() : TestMapDataDir(SourceRoot()) {}
#endif
  ~TestMapDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestMapDataDir(const TestMapDataDir&) = delete;
  TestMapDataDir& operator=(const TestMapDataDir&) = delete;

  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_data
