// Course skin pictures.
#include "course/course_skins.h"

#include <array>
#include <mutex>

#include "platform/render/texture.h"
#include "platform/render/texture_gen.h"

namespace game {

namespace {

// Makes the felt picture of a course skin on first request and gives later callers the same shared
// texture. A table row holds a skin's name, colour and stripe count. The texture function turns
// the row into a picture and keeps it in a static slot, while the name function only reads the
// row. Both fall back to row 0 for an index outside the table.
struct SkinDef {
  const char* name;
  unsigned base;
  int bands;  // 0: plain felt, else mowed stripes
};

constexpr std::array<SkinDef, kCourseSkinCount> kSkins{{
    {"Meadow", 0x3f9b3a, 0},
    {"Fairway", 0x2f8a3f, 6},
    {"Ocean", 0x2a6fb8, 0},
    {"Sunset", 0xc4533a, 0},
    {"Royal", 0x6a3fa8, 4},
    {"Sand", 0xc9a65a, 0},
    {"Midnight", 0x27406b, 5},
    {"Candy", 0xd8588f, 0},
}};

}  // namespace

std::shared_ptr<qf::Texture> CourseSkinTexture(int index) {
  if (index < 0 || index >= kCourseSkinCount) index = 0;
  // Pictures are pure functions of the index: made once, then only read.
  static std::array<std::shared_ptr<qf::Texture>, kCourseSkinCount> made;
  static std::mutex lock;
  // Held while the picture is generated too, so two threads asking for the same skin cannot both
  // build it or touch its slot at once.
  std::lock_guard<std::mutex> guard(lock);
  if (!made[index]) {
    const SkinDef& d = kSkins[index];
    qf::Color base = qf::Color::Hex(d.base);
    auto img = d.bands ? qf::TextureGen::MowedFelt(256, base, d.bands, 11 + index)
                       : qf::TextureGen::Felt(256, base, 11 + index);
    made[index] = qf::TextureGen::ToTexture(img, std::string("CourseSkin_") + d.name);
  }
  return made[index];
}

std::string CourseSkinName(int index) {
  if (index < 0 || index >= kCourseSkinCount) index = 0;
  return kSkins[index].name;
}

}  // namespace game
