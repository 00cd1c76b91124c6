/*
 * Draws the portraits' pixels at most once, keeps them in a shared future, and turns them into
 * textures and sprites when asked. DrawProfilePicturesInBackground fills the future from a worker
 * thread; without it, the first call to Drawn does the work on its own thread. Both choose the
 * future under g_drawMutex and keep the first one set, so later calls reuse its pixels or wait for
 * them.
 */
#include "multiplayer/profile_pictures.h"

#include <cmath>
#include <future>
#include <mutex>

#include "platform/render/texture_gen.h"
#include "platform/core/thread_priority.h"

namespace game {
using namespace qf;

namespace {

constexpr int kSize = 128;

// A bust on a coloured disc: head and shoulders in a lighter tone, cut to the disc.
TextureGen::Image Portrait(const Color& back, const Color& figure) {
  TextureGen::Image img(kSize, kSize, Color::Clear());
  const float c = kSize * 0.5f, r = kSize * 0.5f - 2.0f;
  TextureGen::Disc(img, c, c, r, back);
  TextureGen::Disc(img, c, kSize * 0.40f, kSize * 0.18f, figure);
  TextureGen::Disc(img, c, kSize * 0.98f, kSize * 0.36f, figure);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Measured from the pixel's centre, alpha fades over the one pixel beyond r = 62: at d =
      // 62.5 half is kept, from 63 on nothing. This also trims the shoulders, whose own disc
      // reaches past the big one.
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      if (d > r) {
        Color p = img.Get(x, y);
        p.a *= std::max(0.0f, 1.0f - (d - r));
        img.Set(x, y, p);
      }
    }
  TextureGen::Ring(img, c, c, r - 2.0f, 4.0f, Color(1, 1, 1, 0.9f));
  return img;
}

ProfilePicture Make(const TextureGen::Image& img, const std::string& name) {
  ProfilePicture p;
  p.texture = TextureGen::ToTexture(img, name);
  // Sprites take their rows bottom first.
  std::vector<uint8_t> flipped(img.rgba.size());
  size_t row = static_cast<size_t>(img.w) * 4;
  for (int y = 0; y < img.h; ++y)
    std::copy_n(img.rgba.begin() + y * row, row, flipped.begin() + (img.h - 1 - y) * row);
  p.sprite = Sprite::FromRGBA(img.w, img.h, std::move(flipped), {0, 0, 0, 0}, 1.0f, name);
  return p;
}

// The portraits' pixels: the same on every run, drawn once per process (on a worker when asked early).
struct Portraits {
  std::vector<TextureGen::Image> list;
  TextureGen::Image unknown{kSize, kSize, Color::Clear()};
};

Portraits DrawPortraits() {
  const Color backs[] = {Color::Hex(0x2F80ED), Color::Hex(0xEB5757), Color::Hex(0x27AE60), Color::Hex(0xF2994A),
                         Color::Hex(0x9B51E0), Color::Hex(0x00A3A3), Color::Hex(0xD4AF37), Color::Hex(0xE0457B)};
  Portraits p;
  for (const Color& back : backs) {
    // Moves each channel 70% of the way to white: 0.2 becomes 0.76.
    Color figure(back.r + (1 - back.r) * 0.7f, back.g + (1 - back.g) * 0.7f, back.b + (1 - back.b) * 0.7f);
    p.list.push_back(Portrait(back, figure));
  }
  p.unknown = Portrait(Color::Hex(0x4A5568), Color::Hex(0x8A94A6));
  return p;
}

std::mutex g_drawMutex;
std::shared_future<Portraits> g_drawn;

const Portraits& Drawn() {
  std::shared_future<Portraits> f;
  {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    // Deferred starts no thread: the drawing runs inside the first get below, after the lock is
    // released.
    if (!g_drawn.valid()) g_drawn = std::async(std::launch::deferred, DrawPortraits).share();
    f = g_drawn;
  }
  // The reference outlives f because g_drawn shares the same result and is not replaced once
  // valid.
  return f.get();
}

}  // namespace

void DrawProfilePicturesInBackground() {
  std::lock_guard<std::mutex> lock(g_drawMutex);
  // Does nothing once a future is set. The new one must be stored: dropping an async future would
  // wait here for the drawing.
  if (!g_drawn.valid()) g_drawn = std::async(std::launch::async, [] {
               LowerThisThreadsPriority();
               return DrawPortraits();
             }).share();
}

std::vector<ProfilePicture> MakeProfilePictures() {
  std::vector<ProfilePicture> list;
  int i = 0;
  for (const TextureGen::Image& img : Drawn().list) list.push_back(Make(img, "Profile_" + std::to_string(i++)));
  return list;
}

ProfilePicture MakeUnknownPicture() { return Make(Drawn().unknown, "Profile_Unknown"); }

}  // namespace game
