/*
 * Writes a saved-game record to bytes, reads it back, and parses its two text fields into lists of
 * changes. Serialize and DecodeCloudSave must keep the same field order, since the bytes carry no
 * field names. Decoding goes through Reader, which advances a position and keeps the reason for a
 * failure; ParseCloudSaveTexts then works on the decoded message. Both build a local result and
 * hand it over only at the end, so a failure returns an error without partial data. Base64 stands
 * apart and encodes any byte span as text.
 */
#include "game/services/cloud_save_message.h"

#include <charconv>
#include <string_view>

namespace Tandrel {
namespace {

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  // Shifting the unsigned value gives the low byte first, whatever the machine's byte order: 258
  // is written as 2, 1, 0, 0.
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
}

void PutString(std::vector<std::uint8_t>& out, const std::string& text) {
  auto length = static_cast<std::uint32_t>(text.size());
  while (length >= 0x80) {
    // The cast keeps the low eight bits and the OR marks that more follow. A length of 300 becomes
    // 0xAC, then 0x02.
    out.push_back(static_cast<std::uint8_t>(length | 0x80));
    length >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), text.begin(), text.end());
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::span<const std::uint8_t> s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t c = s[i];
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end before its later bytes are read: three-byte text at i
    // = 1 needs index 3, so a size of 3 fails.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    // Indexed by the number of continuation bytes: the smallest code point that needs that many.
    // The bytes C0 80 decode to 0, below 0x80, and are refused as overlong.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMin[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Reads fields in sequence from bytes it does not own, so they must outlive it. Each read checks
// what is left before touching the bytes, so the position never passes the end and Left() cannot
// wrap. A failed read returns false and sets the error, which lets callers chain reads with &&.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Left() const { return bytes_.size() - pos_; }
  const std::string& Error() const { return error_; }

  bool Int32(const char* field, std::int32_t& out) {
    if (Left() < 4) return Fail(Where(field) + " needs 4 bytes, " + Count(Left()) + " left");
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(bytes_[pos_ + k]) << (8 * k);
    pos_ += 4;
    out = static_cast<std::int32_t>(u);
    return true;
  }

  bool Bool(const char* field, bool& out) {
    if (Left() < 1) return Fail(Where(field) + " needs 1 byte, none left");
    out = bytes_[pos_++] != 0;
    return true;
  }

  bool String(const char* field, std::string& out) {
    // Kept so that errors give the byte where the field begins, not where reading stopped.
    const std::size_t start = pos_;
    std::uint64_t length = 0;
    for (int group = 0;; ++group) {
      // Five groups carry up to 35 bits, hence the 64-bit accumulator; a sixth group is refused
      // before it is read.
      if (group == 5) {
        return Fail(Where(field, start) + ": its length prefix is longer than five bytes");
      }
      if (Left() < 1) return Fail(Where(field, start) + ": the data ends inside its length prefix");
      const std::uint8_t b = bytes_[pos_++];
      length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * group);
      if ((b & 0x80) == 0) break;
    }
    if (length > 0x7FFFFFFF) {
      return Fail(Where(field, start) + ": its length prefix " + std::to_string(length) +
                  " does not fit a 32-bit length");
    }
    // Must come before subspan, which has undefined behaviour when asked for more than the span
    // holds.
    if (length > Left()) {
      return Fail(Where(field, start) + ": its length prefix says " + Count(length) + " but only " +
                  Count(Left()) + " follow");
    }
    const auto text = bytes_.subspan(pos_, static_cast<std::size_t>(length));
    if (!IsUtf8(text)) return Fail(Where(field, start) + " is not UTF-8 text");
    out.assign(text.begin(), text.end());
    pos_ += static_cast<std::size_t>(length);
    return true;
  }

 private:
  static std::string Count(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
  }
  std::string Where(const char* field) const { return Where(field, pos_); }
  std::string Where(const char* field, std::size_t at) const {
    return std::string("field ") + field + " at byte " + std::to_string(at);
  }
  bool Fail(std::string why) {
    error_ = "truncated or not a saved game: " + std::move(why);
    return false;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string error_;
};

bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, out);
  // Requiring the end to be reached refuses trailing characters such as "12x"; out-of-range
  // numbers fail through ec. "-3" is accepted, while a leading space or plus sign is not.
  return ec == std::errc() && end == last;
}

// Returns one piece more than there are separators, so empty text gives one empty piece. The
// pieces are views into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

std::vector<std::uint8_t> CloudSaveMessage::Serialize() const {
  std::vector<std::uint8_t> out;
  // The fixed-size fields take 25 bytes, so 32 leaves 7 for the two length prefixes. It is only a
  // reservation; the vector can still grow.
  out.reserve(32 + levels_info.size() + purchased_buses.size());
  PutInt32(out, xp);
  PutInt32(out, coins);
  PutInt32(out, money);
  PutInt32(out, level);
  PutString(out, levels_info);
  PutString(out, purchased_buses);
  for (bool flag : {haulmarkInstall, fbLiked, youtubeSubscribed, instagram, gameRated})
    out.push_back(flag ? 1 : 0);
  PutInt32(out, lastTimeRewardedVideo);
  return out;
}

CloudSaveDecode DecodeCloudSave(std::span<const std::uint8_t> bytes) {
  CloudSaveDecode out;
  CloudSaveMessage m;
  Reader r(bytes);
  // && stops at the first failing read, so r.Error() describes that field and no later read
  // overwrites it.
  const bool head = r.Int32("xp", m.xp) && r.Int32("coins", m.coins) && r.Int32("money", m.money) &&
                    r.Int32("level", m.level) && r.String("levels_info", m.levels_info) &&
                    r.String("purchased_buses", m.purchased_buses);
  if (!head) {
    out.error = r.Error();
    return out;
  }
  // The tail is all or nothing: a single byte after the sixth field means that all nine tail
  // bytes, five flags and an int32, must be there.
  if (r.Left() > 0) {
    const bool tail = r.Bool("haulmarkInstall", m.haulmarkInstall) &&
                      r.Bool("fbLiked", m.fbLiked) &&
                      r.Bool("youtubeSubscribed", m.youtubeSubscribed) &&
                      r.Bool("instagram", m.instagram) && r.Bool("gameRated", m.gameRated) &&
                      r.Int32("lastTimeRewardedVideo", m.lastTimeRewardedVideo);
    if (!tail) {
      out.error = r.Error();
      return out;
    }
    out.has_tail = true;
    if (r.Left() > 0) {
      out.error =
          "not a saved game: " + std::to_string(r.Left()) + " bytes follow the end of the record";
      return out;
    }
  }
  out.message = std::move(m);
  return out;
}

CloudSaveTexts ParseCloudSaveTexts(const CloudSaveMessage& message) {
  CloudSaveTexts out;
  CloudSaveChanges changes;
  for (std::string_view piece : Split(message.levels_info, ',')) {
    const std::vector<std::string_view> parts = Split(piece, '.');
    // Parts past the fourth are ignored, so "1.2.0.3.9" is read as map 1, level 2, info 0, stars
    // 3.
    if (parts.size() < 4) continue;
    LevelProgressEntry e;
    if (!ParseInt(parts[0], e.map) || !ParseInt(parts[1], e.level) || !ParseInt(parts[2], e.info) ||
        !ParseInt(parts[3], e.stars)) {
      out.error = "levels_info: the entry " + Quoted(piece) + " is not four whole numbers";
      return out;
    }
    changes.levels.push_back(e);
  }
  const std::vector<std::string_view> owned = Split(message.purchased_buses, ',');
  // The position in the text is the vehicle id. "1,0,1," splits into four pieces, and the first
  // three give (0,1), (1,0) and (2,1). Split returns at least one piece, so empty text yields no
  // entries.
  for (std::size_t id = 0; id + 1 < owned.size(); ++id) {
    int value = 0;
    if (!ParseInt(owned[id], value)) {
      out.error = "purchased_buses: the entry " + Quoted(owned[id]) + " of vehicle " +
                  std::to_string(id) + " is not a whole number";
      return out;
    }
    changes.vehicles.emplace_back(static_cast<int>(id), value);
  }
  out.changes = std::move(changes);
  return out;
}

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each three bytes, rounded up: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Packs three bytes into 24 bits, then takes them as four 6-bit indexes, highest first.
    const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(v >> shift) & 63]);
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    // The one or two leftover bytes are placed at the top of the 24 bits with zeros below, and '='
    // fills the unused places. The single byte 0x4D gives indexes 19 and 16, so "TQ==".
    std::uint32_t v = bytes[i] << 16;
    if (rest == 2) v |= bytes[i + 1] << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

}  // namespace Tandrel
