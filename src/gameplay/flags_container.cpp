/*
 * The catalogue pairs each flag's name with a function that paints it, and FlagsContainer turns
 * entries into textures on first request. Flags is the cache, one slot per index, and a null slot
 * means "not painted yet". Awake must size it before Start counts it or Flag looks anything up.
 */
#include "gameplay/flags_container.h"

#include <functional>

#include "platform/render/texture.h"
#include "platform/render/texture_gen.h"

namespace game {
using namespace qf;
using TextureGen::Image;

namespace {

// One design: paint receives the size in pixels, so the same flag can be drawn at different
// resolutions.
struct FlagDef {
  const char* name;
  std::function<Image(int w, int h)> paint;
};

Color H(unsigned rgb) { return Color::Hex(rgb); }

const std::vector<FlagDef>& FlagCatalog() {
  // Built on the first call and shared afterwards. The position in this list is the index that
  // players' saved choices refer to, so add new flags at the end; inserting or reordering would
  // change the flag of existing players.
  static const std::vector<FlagDef> flags = {
      {"Classic Red", [](int w, int h) { return TextureGen::Fill(w, h, H(0xE0283C)); }},
      {"Racing", [](int w, int h) { return TextureGen::FlagChequered(w, h, 6); }},
      {"Sunrise", [](int w, int h) { return TextureGen::FlagDisc(w, h, H(0xFFFFFF), H(0xC8102E)); }},
      {"Tricolore", [](int w, int h) { return TextureGen::FlagStripes(w, h, {H(0x1F3FA8), H(0xFFFFFF), H(0xE0283C)}, true); }},
      {"Verde", [](int w, int h) { return TextureGen::FlagStripes(w, h, {H(0x159447), H(0xFFFFFF), H(0xD8283A)}, true); }},
      {"Nordic Blue", [](int w, int h) { return TextureGen::FlagCross(w, h, H(0x1F5AA6), H(0xFECC02)); }},
      {"Nordic Red", [](int w, int h) { return TextureGen::FlagCross(w, h, H(0xBA0C2F), H(0xFFFFFF), H(0x00205B)); }},
      {"Black Red Gold", [](int w, int h) { return TextureGen::FlagStripes(w, h, {H(0x222222), H(0xDD1F26), H(0xFFCE00)}); }},
      {"Sky Wheat", [](int w, int h) { return TextureGen::FlagStripes(w, h, {H(0x0057B7), H(0xFFD700)}); }},
      {"Lowlands", [](int w, int h) { return TextureGen::FlagStripes(w, h, {H(0xB0202E), H(0xFFFFFF), H(0x21468B)}); }},
      {"Emerald Isle", [](int w, int h) { return TextureGen::FlagStripes(w, h, {H(0x169B62), H(0xFFFFFF), H(0xFF883E)}, true); }},
      {"Rainbow", [](int w, int h) {
         return TextureGen::FlagStripes(w, h, {H(0xE23B4A), H(0xFF8C2E), H(0xFFD23F), H(0x5BC85B), H(0x4EA8FF), H(0x8E4FD8)});
       }},
      {"Pirate", [](int w, int h) {
         Image img = TextureGen::Fill(w, h, H(0x151515));
         // Placed and sized from the image, so it scales with it: at 96 by 64 the centre is (48,
         // 28.8) and the radius about 14.
         TextureGen::Disc(img, w * 0.5f, h * 0.45f, h * 0.22f, H(0xF4F4F4), 1.5f);
         return img;
       }},
      {"Golden Club", [](int w, int h) { return TextureGen::FlagDisc(w, h, H(0x1E5E3A), H(0xFFD23F)); }},
  };
  return flags;
}

}  // namespace

int FlagsContainer::CatalogSize() { return static_cast<int>(FlagCatalog().size()); }

void FlagsContainer::Awake() {
  // Only an empty list is sized, so textures supplied beforehand are kept.
  if (Flags.empty()) Flags.resize(FlagCatalog().size());
}

void FlagsContainer::Start() { TotalFlags = static_cast<int>(Flags.size()); }

std::shared_ptr<Texture> FlagsContainer::Flag(int index) {
  // Saved indices come from outside, so a negative or too large one yields null instead of reading
  // past the list.
  if (index < 0 || index >= static_cast<int>(Flags.size())) return nullptr;
  // A reference, so the texture painted below stays in the list and later calls return the same
  // one.
  auto& slot = Flags[index];
  const auto& cat = FlagCatalog();
  // Flags may be longer than the catalogue when it was filled beforehand; an empty slot past the
  // catalogue's end stays null. Images are 3:2 with the height rounded down, so a width of 256
  // gives 170.
  if (!slot && index < static_cast<int>(cat.size()))
    slot = TextureGen::ToTexture(cat[index].paint(FlagWidth, FlagWidth * 2 / 3), cat[index].name);
  return slot;
}

}  // namespace game
