// libFuzzer target: the saved-game record decoder and the splitting of its two texts, fed
// arbitrary bytes. Either may refuse the bytes; neither may crash, hang or read past them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/services/cloud_save_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Tandrel::CloudSaveDecode decoded = Tandrel::DecodeCloudSave(std::span(data, size));
  if (decoded.message) {
    (void)Tandrel::ParseCloudSaveTexts(*decoded.message);
    // What decodes must encode to bytes that decode to the same record (flags come back as
    // 0 or 1, a record without its tail gains one).
    const std::vector<std::uint8_t> again = decoded.message->Serialize();
    const Tandrel::CloudSaveDecode twice = Tandrel::DecodeCloudSave(again);
    if (!twice.message || !twice.has_tail || twice.message->Serialize() != again) __builtin_trap();
  }
  return 0;
}
