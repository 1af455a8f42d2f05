// PNG encoding of a shared picture, with no image library: one IDAT of stored (not
// compressed) deflate blocks, which every PNG reader takes. Shares are few and small, so
// size does not matter here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/social.h"

namespace engine {

// The PNG bytes of `photo` (8-bit RGBA); empty when the photo is not valid.
std::vector<std::uint8_t> EncodeSharePng(const Photo& photo);

}  // namespace engine
