// Saved-game snapshots as files in one folder: per snapshot NAME the record NAME.bin, a
// small metadata file NAME.json and the cover NAME.png. Each file is written to a
// temporary name and renamed into place, the metadata last, so a snapshot is listed only
// once all of it is there and a crash mid-save leaves the previous version whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_services.h"

namespace engine {

struct StoredSnapshot {
  SnapshotMetadata metadata;
  std::int64_t modified = 0;  // Unix seconds of the last commit
  std::string problem;        // why the metadata could not be read, when it could not
};

class SnapshotFiles {
 public:
  explicit SnapshotFiles(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  // A name of letters, digits, '_' and '-', 1 to 100 characters; an error text otherwise.
  static std::string CheckName(const std::string& name);

  // Every snapshot whose metadata file exists, by modification time then name.
  std::vector<StoredSnapshot> List() const;
  bool Exists(const std::string& name) const;
  // The metadata and record of a stored snapshot; false with `error` naming the file.
  bool Read(const std::string& name, SnapshotMetadata& metadata, std::vector<std::uint8_t>& bytes,
            std::string& error) const;
  // Writes the record, the cover (when given) and the metadata; false with `error`.
  bool Write(const std::string& name, const std::vector<std::uint8_t>& bytes,
             const std::optional<RgbImage>& cover, SnapshotMetadata& metadata,
             std::string& error) const;

  std::string RecordPath(const std::string& name) const { return folder_ + "/" + name + ".bin"; }
  std::string MetadataPath(const std::string& name) const { return folder_ + "/" + name + ".json"; }
  std::string CoverPath(const std::string& name) const { return folder_ + "/" + name + ".png"; }

 private:
  bool ReadMetadata(const std::string& name, SnapshotMetadata& metadata, std::int64_t& modified,
                    std::string& error) const;
  std::string folder_;
};

}  // namespace engine
