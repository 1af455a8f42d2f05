/*
 * Reads a promotion from a local text file, checks it, and counts its showings in the profile.
 * Download clears the old result first and fills the fields only after the text, the key and the
 * picture have all passed, so a failure at any step leaves HasPicture() false. The counter methods
 * build their stored key from counter_key, so they need a successful Download before them.
 */
#include "game/menu/future_ad.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/profile/level.h"
#include "platform/log.h"

namespace {

std::string& Folder() {
  // Worked out on the first call only. XDG_DATA_HOME wins over HOME, an unset or empty variable is
  // skipped, and with neither the current directory is used.
  static std::string folder = [] {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
      return std::string(xdg) + "/quillrun";
    if (const char* home = std::getenv("HOME"); home && *home)
      return std::string(home) + "/.local/share/quillrun";
    return std::string(".");
  }();
  return folder;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  // For " a b " first is 1 and last is 3, so three characters from index 1 give "a b".
  return s.substr(first, last - first + 1);
}

// Letters, digits, '_' and '-' only, and not too long: the key becomes part of a stored
// key name.
bool ValidKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ReadAll(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  // An empty file sets the fail bit on s, not on in, so it still returns true with an empty
  // result; callers test for that.
  if (in.bad()) return false;
  out = s.str();
  return true;
}

}  // namespace

void FutureAd::SetDataFolder(std::string folder) { Folder() = std::move(folder); }
std::string FutureAd::DataFolder() { return Folder(); }

void FutureAd::Download() {
  counter_key.clear();
  link.clear();
  picture_path.clear();
  has_picture_ = false;
  if (source_path.empty()) return;
  std::string text;
  std::error_code ec;
  // The error_code overload reports a file system error as false instead of throwing.
  if (!std::filesystem::is_regular_file(source_path, ec) || !ReadAll(source_path, text)) {
    engine::log::Info("Promotion: none at " + source_path);
    return;
  }
  text = Trim(text);
  if (text.empty()) return;
  std::vector<std::string> fields;
  std::stringstream split(text);
  // Commas cannot be escaped, and fields past the third are ignored. An empty last field is not
  // counted: "key,link," gives two fields and is refused below.
  for (std::string field; std::getline(split, field, ',');) fields.push_back(Trim(field));
  if (fields.size() < 3) {
    engine::log::Warning("Promotion " + source_path + ": needs three comma-separated fields, has " +
                         std::to_string(fields.size()) + "; not shown");
    return;
  }
  if (!ValidKey(fields[0])) {
    engine::log::Warning("Promotion " + source_path + ": the counter key '" + fields[0] +
                         "' is not letters, digits, '_' or '-'; not shown");
    return;
  }
  // The picture: a path relative to the promotion file's folder, or absolute.
  std::filesystem::path picture(fields[2]);
  if (picture.is_relative()) picture = std::filesystem::path(source_path).parent_path() / picture;
  std::string bytes;
  // The name can be empty despite the count check, as in "key,link,,x". The bytes are read only to
  // prove that the picture is readable and not empty.
  if (fields[2].empty() || !std::filesystem::is_regular_file(picture, ec) ||
      !ReadAll(picture, bytes) || bytes.empty()) {
    engine::log::Warning("Promotion " + source_path + ": its picture '" + fields[2] +
                         "' cannot be read; not shown");
    return;
  }
  counter_key = fields[0];
  link = fields[1];
  picture_path = picture.string();
  has_picture_ = true;
}

int FutureAd::Counter() const {
  engine::PreferenceStore* store = Level::Store();
  // Without a store or a promotion the count reads as 0, and SetCounter drops the write.
  if (!store || counter_key.empty()) return 0;
  return store->GetInt("promo_" + counter_key, 0);
}

void FutureAd::SetCounter(int value) const {
  engine::PreferenceStore* store = Level::Store();
  if (!store || counter_key.empty()) return;
  store->SetInt("promo_" + counter_key, value);
}
