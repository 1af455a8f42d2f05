/*
 * Stores and loads saved games as a record, an optional cover and a JSON description sharing one
 * base name. Write puts the description in place last, and Exists and List look for that file, so
 * a new save stays unseen until its record is there. Reading goes the other way: the description
 * is checked field by field before the record is loaded. Failures come back as false with a text
 * naming the cause, except in List, which keeps a damaged entry and attaches the text to it.
 */
#include "engine/services/snapshot_files.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/services/png_writer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Saved games of the real service are capped at 3 MiB; a bigger file is not one of ours.
constexpr std::uintmax_t kMaxRecordBytes = 3u * 1024 * 1024;
// Applies to the JSON file, whose size is checked before it is loaded and parsed.
constexpr std::uintmax_t kMaxMetadataBytes = 64u * 1024;

// Compares the size on disk with the limit before loading anything, and leaves `out` untouched on
// failure.
bool ReadFile(const std::string& path, std::uintmax_t limit, std::string& out, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path + ": " + ec.message();
    return false;
  }
  if (size > limit) {
    error = path + " is " + std::to_string(size) + " bytes, more than a snapshot file holds (" +
            std::to_string(limit) + ")";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Tests `in`, not `text`: inserting an empty file sets the fail state on `text` alone, so a
  // record of zero bytes still reads as a success.
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  out = text.str();
  return true;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string& error) {
  const std::string temp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename, since some platforms refuse to rename
    // an open file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Pushes buffered bytes out before the test, so that a full disk shows up here and not
    // unnoticed in the destructor.
    out.flush();
    if (!out) {
      error = "cannot write " + temp;
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    error = "cannot move " + temp + " to " + path + ": " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

// An empty result means the name is good. Names become part of file paths, so dots and slashes are
// refused: "../a" fails, "slot_1" passes.
std::string SnapshotFiles::CheckName(const std::string& name) {
  if (name.empty() || name.size() > 100) return "a snapshot name has 1 to 100 characters";
  // Explicit ranges keep the answer independent of the locale, which isalnum would not.
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
  if (!plain)
    return "the snapshot name \"" + name + "\" has characters other than letters, digits, _ and -";
  return {};
}

// A lookup error counts as not existing.
bool SnapshotFiles::Exists(const std::string& name) const {
  std::error_code ec;
  return fs::exists(MetadataPath(name), ec);
}

// May leave `metadata` partly filled when it fails, because fields are stored as they are read.
bool SnapshotFiles::ReadMetadata(const std::string& name, SnapshotMetadata& metadata,
                                 std::int64_t& modified, std::string& error) const {
  std::string text;
  const std::string path = MetadataPath(name);
  if (!ReadFile(path, kMaxMetadataBytes, text, error)) return false;
  // With exceptions turned off, broken JSON gives a discarded value, which the next test catches.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path + " is not a snapshot metadata file (not a JSON object)";
    return false;
  }
  auto string_field = [&](const char* key, std::string& out) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) {
      error = path + ": \"" + key + "\" is missing or not a text";
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  auto int_field = [&](const char* key, std::int64_t& out) {
    const auto it = doc.find(key);
    // A number written as 5.0 is parsed as floating point and refused.
    if (it == doc.end() || !it->is_number_integer()) {
      error = path + ": \"" + key + "\" is missing or not a whole number";
      return false;
    }
    out = it->get<std::int64_t>();
    return true;
  };
  std::string cover;
  if (!string_field("title", metadata.title) ||
      !string_field("description", metadata.description) ||
      !string_field("device_name", metadata.device_name) || !string_field("cover_image", cover) ||
      !int_field("played_time_ms", metadata.played_time_ms) ||
      !int_field("progress_value", metadata.progress_value) || !int_field("modified", modified))
    return false;
  // Catches a file copied or renamed by hand: a.json copied to b.json still carries the title "a".
  if (metadata.title != name) {
    error = path + ": its title \"" + metadata.title + "\" is not the snapshot's name";
    return false;
  }
  metadata.cover_image_uri = cover.empty() ? "" : "file://" + folder_ + "/" + cover;
  return true;
}

std::vector<StoredSnapshot> SnapshotFiles::List() const {
  std::vector<StoredSnapshot> out;
  std::error_code ec;
  // With a missing or unreadable folder, `ec` is set and the loop has nothing to visit, so the
  // list is empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    const fs::path p = entry.path();
    // Also passes over leftover temporary files, as "a.json.tmp" has the extension ".tmp".
    if (p.extension() != ".json") continue;
    const std::string name = p.stem().string();
    if (!CheckName(name).empty()) continue;
    StoredSnapshot s;
    s.metadata.title = name;
    std::string error;
    if (!ReadMetadata(name, s.metadata, s.modified, error)) {
      // Clears whatever was read before the failure, leaving the title and the problem. `modified`
      // stays 0 unless it had already been read, so most such entries sort first.
      s.metadata = {};
      s.metadata.title = name;
      s.problem = error;
    }
    out.push_back(std::move(s));
  }
  std::sort(out.begin(), out.end(), [](const StoredSnapshot& a, const StoredSnapshot& b) {
    // Times are whole seconds, so two saves can tie; the title then keeps the order stable between
    // calls.
    if (a.modified != b.modified) return a.modified < b.modified;
    return a.metadata.title < b.metadata.title;
  });
  return out;
}

// `bytes` changes only on success, while `metadata` may already be filled when the record cannot
// be read.
bool SnapshotFiles::Read(const std::string& name, SnapshotMetadata& metadata,
                         std::vector<std::uint8_t>& bytes, std::string& error) const {
  std::int64_t modified = 0;
  if (!ReadMetadata(name, metadata, modified, error)) return false;
  std::string record;
  if (!ReadFile(RecordPath(name), kMaxRecordBytes, record, error)) return false;
  bytes.assign(record.begin(), record.end());
  return true;
}

// Expects a name that CheckName accepts, as it is not checked again here. The caller's `metadata`
// is updated only after all files are in place.
bool SnapshotFiles::Write(const std::string& name, const std::vector<std::uint8_t>& bytes,
                          const std::optional<RgbImage>& cover, SnapshotMetadata& metadata,
                          std::string& error) const {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    error = "cannot make the saved-games folder " + folder_ + ": " + ec.message();
    return false;
  }
  // The same limit as in Read, so what is written can be loaded again: 3145728 bytes pass, one
  // more is refused.
  if (bytes.size() > kMaxRecordBytes) {
    error = "the record is " + std::to_string(bytes.size()) + " bytes, more than a snapshot holds";
    return false;
  }
  if (!WriteFileAtomically(RecordPath(name), bytes.data(), bytes.size(), error)) return false;
  std::string cover_file;
  if (cover) {
    const std::vector<std::uint8_t> png = EncodePng(*cover);
    // An image that encodes to nothing does not fail the save; the description then names no
    // cover.
    if (!png.empty()) {
      if (!WriteFileAtomically(CoverPath(name), png.data(), png.size(), error)) return false;
      cover_file = name + ".png";
    }
  }
  const std::int64_t modified = static_cast<std::int64_t>(std::time(nullptr));
  const json doc = {{"title", name},
                    {"description", metadata.description},
                    {"device_name", metadata.device_name},
                    {"played_time_ms", metadata.played_time_ms},
                    {"progress_value", metadata.progress_value},
                    {"cover_image", cover_file},
                    {"modified", modified}};
  // By default dump throws on text that is not valid UTF-8; the replace handler puts a substitute
  // character there instead.
  const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomically(MetadataPath(name), text.data(), text.size(), error)) return false;
  metadata.title = name;
  metadata.cover_image_uri = cover_file.empty() ? "" : "file://" + CoverPath(name);
  return true;
}

}  // namespace engine
