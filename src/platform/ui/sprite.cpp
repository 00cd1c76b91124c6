/*
 * Turns a block of RGBA8 bytes into a sprite that covers the whole of a new texture, moving the
 * bytes in rather than copying them.
 */
#include "platform/ui/sprite.h"

#include "platform/core/debug.h"

namespace qf {

SpritePtr Sprite::FromRGBA(int width, int height, std::vector<uint8_t> rgba, Vector4 border, float ppu,
                           std::string name) {
  // The cast makes the product size_t rather than int; a 2x3 picture needs 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    Debug::LogError("Sprite::FromRGBA: " + std::to_string(rgba.size()) + " bytes do not make a " +
                    std::to_string(width) + "x" + std::to_string(height) + " RGBA picture");
    return nullptr;
  }
  auto tex = std::make_shared<UiTexture>();
  tex->width = width;
  tex->height = height;
  tex->channels = 4;
  tex->pixels = std::move(rgba);
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(tex);
  s->pixelSize = {static_cast<float>(width), static_cast<float>(height)};
  s->border = border;
  // size() divides by this, so zero and negative values become 1.
  s->pixelsPerUnit = ppu > 0 ? ppu : 1.0f;
  s->name = std::move(name);
  return s;
}

}  // namespace qf
