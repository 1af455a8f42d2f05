// The saved-game record: a compact copy of the profile written into a snapshot. Byte
// format, little-endian: int32 as 4 bytes, bool as 1 byte (non-zero reads true), string as
// its UTF-8 length in 7-bit groups (least significant first, top bit on every byte but
// the last) then the bytes. No header, version or checksum: the first six fields are
// always there, the six after them only when bytes follow the sixth (older records end
// there).
//
// Decoding is strict because the bytes come from outside (a snapshot file, the cloud): a
// record that does not decode whole is refused with the reason, so nothing of it reaches
// the profile.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tandrel {

struct CloudSaveMessage {
  std::int32_t xp = 0;
  std::int32_t coins = 0;
  std::int32_t money = 0;  // never set by the game; kept for the byte layout
  std::int32_t level = 0;
  std::string levels_info;
  std::string purchased_buses;
  bool haulmarkInstall = false;
  bool fbLiked = false;
  bool youtubeSubscribed = false;
  bool instagram = false;
  bool gameRated = false;
  std::int32_t lastTimeRewardedVideo = 0;

  std::vector<std::uint8_t> Serialize() const;
};

struct CloudSaveDecode {
  std::optional<CloudSaveMessage> message;
  bool has_tail = false;  // fields 7 to 12 were in the bytes
  std::string error;      // why the bytes are not a record, when message is empty
};

CloudSaveDecode DecodeCloudSave(std::span<const std::uint8_t> bytes);

// One entry of the level progress text: "map.level.info.stars,".
struct LevelProgressEntry {
  int map = 0;
  int level = 0;
  int info = 0;
  int stars = 0;
};

// What applying a record would write, worked out in full before anything is written.
struct CloudSaveChanges {
  std::vector<LevelProgressEntry> levels;
  std::vector<std::pair<int, int>> vehicles;  // (vehicle id, owned)
};

struct CloudSaveTexts {
  std::optional<CloudSaveChanges> changes;
  std::string error;  // names the field and the piece that is not a number
};

// Splits the two texts as the loader applies them: level pieces of fewer than four parts
// (the empty one after the last comma) are skipped; every vehicle piece but the last is an
// entry. A part that is not a decimal int32 refuses the whole record.
CloudSaveTexts ParseCloudSaveTexts(const CloudSaveMessage& message);

std::string Base64(std::span<const std::uint8_t> bytes);

}  // namespace Tandrel
