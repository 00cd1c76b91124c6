// Decodes a downloaded picture (PNG, JPEG, ...) into a sprite. Pictures wider or taller than
// kMaxPictureSide, or that do not decode, give null; nothing is allocated before the size is known.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/sprite.h"

namespace game {

inline constexpr int kMaxPictureSide = 2048;

qf::SpritePtr DecodeWebPicture(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error);

}  // namespace game
