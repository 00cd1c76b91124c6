/*
 * Turns picture bytes into a sprite with stb_image, checking the byte count, then the header, then
 * the size, before decoding. Each failure returns null and writes a reason to error if the caller
 * passed one.
 */
#include "services/web_picture.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace game {

qf::SpritePtr DecodeWebPicture(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (error) *error = "no picture data";
    return nullptr;
  }
  int w = 0, h = 0, comp = 0;
  const int len = static_cast<int>(bytes.size());
  // This reads just the header, so an oversized picture is refused before its pixels are unpacked.
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
    if (error) *error = "not a picture";
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    if (error) *error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " is too large";
    return nullptr;
  }
  // The final 4 forces RGBA output whatever comp reports, which is why a row is w * 4 bytes.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
  if (!pixels) {
    if (error) *error = std::string("cannot decode the picture: ") + stbi_failure_reason();
    return nullptr;
  }
  // The decoder gives rows top first; interface textures keep them bottom first.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> rgba(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&rgba[static_cast<size_t>(h - 1 - y) * row], pixels + static_cast<size_t>(y) * row, row);
  stbi_image_free(pixels);
  return qf::Sprite::FromRGBA(w, h, std::move(rgba), {0, 0, 0, 0}, 1.0f, name);
}

}  // namespace game
