/*
 * Pairs each ball skin with a function that paints its picture at a requested width. The helpers
 * paint nothing themselves: each returns a closure holding its colours and settings, and the
 * drawing happens when Skins_Container::BallTexture calls paint. Where the size is passed
 * explicitly, the picture is twice as wide as it is high. The table is built once and only read
 * afterwards, and the position of a row is what identifies a skin elsewhere.
 */
#include "gameplay/skin_catalog.h"

namespace game {
using namespace qf;
using TextureGen::Image;
using Cat = Skins_Container::Balls_Category;
using Mesh = Skins_Container::mesh_Type;

namespace {

Color H(unsigned rgb) { return Color::Hex(rgb); }

// A golf ball in one colour with the dimple shading of the golf skin.
std::function<Image(int)> Plain(unsigned rgb) {
  // The colour goes straight into GolfBallSkin, so this needs no separate Multiply as the flag
  // skins do.
  return [rgb](int w) { return TextureGen::GolfBallSkin(w, H(rgb)); };
}

// Bands of colour around the ball: latitude bands (horizontal) or meridian segments (vertical).
std::function<Image(int)> Bands(std::vector<unsigned> colours, bool vertical) {
  // The list is captured by value because the closure lives on in the catalogue long after the
  // helper has returned. Its length sets the number of bands: Ukraine passes two colours, while
  // Bumblebee repeats its two to get five. Vertical bands close around the ball, so the last one
  // meets the first; Beach Ball starts red and ends white, which keeps its white segments
  // alternating across the seam.
  return [colours, vertical](int w) {
    std::vector<Color> bands;
    for (unsigned c : colours) bands.push_back(H(c));
    Image img = TextureGen::FlagStripes(w, w / 2, bands, vertical);
    // Multiplying by a white golf ball skin lays the dimple shading over the bands and leaves
    // their hues alone. It has to follow the drawing, which supplies the colours to be shaded.
    TextureGen::Multiply(img, TextureGen::GolfBallSkin(w, Color::White()));
    return img;
  };
}

// A country ball: the flag's bands around the equator, with a disc or cross where the flag has one.
std::function<Image(int)> CountryDisc(unsigned field, unsigned disc) {
  return [field, disc](int w) {
    Image img = TextureGen::FlagDisc(w, w / 2, H(field), H(disc));
    TextureGen::Multiply(img, TextureGen::GolfBallSkin(w, Color::White()));
    return img;
  };
}
std::function<Image(int)> CountryCross(unsigned field, unsigned cross, unsigned inner) {
  return [field, cross, inner](int w) {
    // An inner value of 0 means no inner cross and is passed on as a clear colour: Sweden uses 0,
    // Norway 0x00205B. A pure black inner cross can therefore not be asked for with 0x000000.
    Image img = TextureGen::FlagCross(w, w / 2, H(field), H(cross), inner ? H(inner) : Color::Clear());
    TextureGen::Multiply(img, TextureGen::GolfBallSkin(w, Color::White()));
    return img;
  };
}

// Spots scattered over a base colour (deterministic), for animal and nature skins.
std::function<Image(int)> Spots(unsigned base, unsigned spot, int count, float size, uint32_t seed, bool rings = false) {
  // All settings are captured by value, and the random state is set up again from seed inside each
  // call, so painting the same skin twice at one width gives the same spots.
  return [=](int w) {
    int h = w / 2;
    // Both noise colours are the base colour, so the contrast of the picture comes from the spots
    // drawn next.
    Image img = TextureGen::Noise(w, h, H(base), H(base) , 4, 2, seed);
    Color sc = H(spot);
    uint32_t s = seed * 2654435761u + 12345u;
    auto next = [&s] {
      // Unsigned arithmetic wraps at 32 bits, which this generator relies on; a signed or wider
      // type would change the sequence and with it every spotted skin.
      s = s * 1664525u + 1013904223u;
      // Dropping the low 8 bits leaves a 24-bit number, which a float holds exactly. Dividing by 2
      // to the 24th gives a value from 0 up to but not including 1.
      return (s >> 8) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i) {
      // Each spot takes three numbers in the order x, y, radius, so swapping them rearranges the
      // picture, while a larger count keeps the earlier spots and adds new ones on top. The radius
      // is 0.6 to 1.4 times size * w: Ladybug's 0.035 at width 256 gives about 5.4 to 12.5 pixels.
      // Position and radius both scale with w, so the layout is the same at other widths.
      float x = next() * w, y = next() * h, r = size * w * (0.6f + 0.8f * next());
      if (rings)
        TextureGen::Ring(img, x, y, r, r * 0.35f, sc, 1.5f);
      else
        TextureGen::Disc(img, x, y, r, sc, 1.5f);
    }
    return img;
  };
}

std::function<Image(int)> NoiseBall(unsigned a, unsigned b, int cells, uint32_t seed) {
  // No golf shading is multiplied in, so these skins show the bare noise even on the golf mesh, as
  // with Leafy and Camo.
  return [=](int w) { return TextureGen::Noise(w, w / 2, H(a), H(b), cells, 4, seed); };
}

std::function<Image(int)> StripedBall(unsigned stripe, unsigned base) {
  return [=](int w) { return TextureGen::StripedBallSkin(w, H(stripe), H(base)); };
}

std::function<Image(int)> DiagonalStripes(unsigned a, unsigned b, int count) {
  // The last two arguments are shared by the skins made here; Candy Cane, Tiger and Zebra differ
  // in colours and count alone.
  return [=](int w) { return TextureGen::Stripes(w, w / 2, H(a), H(b), count, 35.0f, 2.0f); };
}

std::function<Image(int)> Gradient(unsigned from, unsigned to) {
  return [=](int w) {
    // The gradient is drawn first and then shaded with dimples, in the same two steps as the flag
    // balls.
    Image img = TextureGen::LinearGradient(w, w / 2, H(from), H(to), 90.0f);
    TextureGen::Multiply(img, TextureGen::GolfBallSkin(w, Color::White()));
    return img;
  };
}

}  // namespace

// Row order is part of the saved data: a player's selected ball is stored as row index plus one,
// and the bare index is sent to the opponent. France is row 11 and is saved as 12; a row inserted
// above Charcoal would turn that saved 12 into Charcoal. New skins therefore belong at the end,
// and both phones in a match need the same order.
const std::vector<BallSkinDef>& BallSkinCatalog() {
  // Being a function-local static, the table is built on the first call and lives until the
  // program ends, so callers may keep the reference. Building it stores closures and string
  // literals and paints no picture.
  static const std::vector<BallSkinDef> catalog = {
      // Ball 1 is the classic white golf ball every player owns.
      {"Classic", Cat::Colors, Mesh::MeshGofl, Plain(0xF4F4F0)},
      {"Sunny Yellow", Cat::Colors, Mesh::MeshGofl, Plain(0xFFD23F)},
      {"Tangerine", Cat::Colors, Mesh::MeshGofl, Plain(0xFF8C2E)},
      {"Cherry", Cat::Colors, Mesh::MeshGofl, Plain(0xE23B4A)},
      {"Bubblegum", Cat::Colors, Mesh::MeshGofl, Plain(0xFF7EB6)},
      {"Lagoon", Cat::Colors, Mesh::MeshGofl, Plain(0x2EC4B6)},
      {"Sky", Cat::Colors, Mesh::MeshGofl, Plain(0x4EA8FF)},
      {"Royal", Cat::Colors, Mesh::MeshGofl, Plain(0x3A4FD8)},
      {"Grape", Cat::Colors, Mesh::MeshGofl, Plain(0x8E4FD8)},
      {"Lime", Cat::Colors, Mesh::MeshGofl, Plain(0x9BE23B)},
      {"Charcoal", Cat::Colors, Mesh::MeshGofl, Plain(0x33363D)},

      {"France", Cat::Country, Mesh::MeshGofl, Bands({0x1F3FA8, 0xFFFFFF, 0xE0283C}, true)},
      {"Italy", Cat::Country, Mesh::MeshGofl, Bands({0x159447, 0xFFFFFF, 0xD8283A}, true)},
      {"Germany", Cat::Country, Mesh::MeshGofl, Bands({0x222222, 0xDD1F26, 0xFFCE00}, false)},
      {"Netherlands", Cat::Country, Mesh::MeshGofl, Bands({0xB0202E, 0xFFFFFF, 0x21468B}, false)},
      {"Japan", Cat::Country, Mesh::MeshGofl, CountryDisc(0xFFFFFF, 0xC8102E)},
      {"Sweden", Cat::Country, Mesh::MeshGofl, CountryCross(0x1F5AA6, 0xFECC02, 0)},
      {"Norway", Cat::Country, Mesh::MeshGofl, CountryCross(0xBA0C2F, 0xFFFFFF, 0x00205B)},
      {"Ireland", Cat::Country, Mesh::MeshGofl, Bands({0x169B62, 0xFFFFFF, 0xFF883E}, true)},
      {"Ukraine", Cat::Country, Mesh::MeshGofl, Bands({0x0057B7, 0xFFD700}, false)},

      {"Gold Rush", Cat::Special, Mesh::MeshGofl, Gradient(0xFFE27A, 0xC98A1B)},
      {"Silver Lining", Cat::Special, Mesh::MeshGofl, Gradient(0xF2F4F7, 0x8E96A3)},
      {"Rainbow", Cat::Special, Mesh::MeshGofl, Bands({0xE23B4A, 0xFF8C2E, 0xFFD23F, 0x5BC85B, 0x4EA8FF, 0x8E4FD8}, false)},
      {"Candy Cane", Cat::Special, Mesh::MeshGofl, DiagonalStripes(0xE8283C, 0xFFFFFF, 8)},
      {"Galaxy", Cat::Special, Mesh::MeshGofl, Spots(0x1B1440, 0xFFF6C8, 60, 0.006f, 7)},
      {"Neon", Cat::Special, Mesh::MeshGofl, StripedBall(0x39FF14, 0x111111)},

      {"Football", Cat::Sports, Mesh::MeshSports, [](int w) { return TextureGen::FootballSkin(w); }},
      {"Basketball", Cat::Sports, Mesh::MeshSports, [](int w) { return TextureGen::BasketballSkin(w); }},
      {"Tennis", Cat::Sports, Mesh::MeshSports, [](int w) { return TextureGen::TennisSkin(w); }},
      {"Pool Nine", Cat::Sports, Mesh::MeshSports, StripedBall(0xFFC21A, 0xFFFFFF)},
      {"Pool Eleven", Cat::Sports, Mesh::MeshSports, StripedBall(0xB3202A, 0xFFFFFF)},
      {"Beach Ball", Cat::Sports, Mesh::MeshSports,
       Bands({0xE23B4A, 0xFFFFFF, 0x4EA8FF, 0xFFFFFF, 0xFFD23F, 0xFFFFFF}, true)},

      {"Earth", Cat::Nature, Mesh::MeshSports, NoiseBall(0x1E6FD9, 0x3FA34D, 5, 11)},
      {"Moon", Cat::Nature, Mesh::MeshSports, Spots(0xBFC3C9, 0x8A8F98, 26, 0.02f, 13, true)},
      {"Sun", Cat::Nature, Mesh::MeshSports, NoiseBall(0xFFB300, 0xFF5A1F, 6, 17)},
      {"Leafy", Cat::Nature, Mesh::MeshGofl, NoiseBall(0x2F8F3A, 0x9BD46A, 8, 19)},
      {"Lava", Cat::Nature, Mesh::MeshSports, NoiseBall(0x2B0B05, 0xFF4B12, 7, 23)},
      {"Ocean", Cat::Nature, Mesh::MeshGofl, NoiseBall(0x0B3D91, 0x4FC3F7, 6, 29)},

      {"Tiger", Cat::Animal, Mesh::MeshSports, DiagonalStripes(0xF08A1C, 0x1C1C1C, 14)},
      {"Zebra", Cat::Animal, Mesh::MeshSports, DiagonalStripes(0xFAFAFA, 0x151515, 16)},
      {"Leopard", Cat::Animal, Mesh::MeshSports, Spots(0xE5B769, 0x3A2614, 40, 0.018f, 31, true)},
      {"Ladybug", Cat::Animal, Mesh::MeshSports, Spots(0xD8202A, 0x151515, 14, 0.035f, 37)},
      {"Dalmatian", Cat::Animal, Mesh::MeshSports, Spots(0xFAFAFA, 0x1A1A1A, 30, 0.02f, 41)},

      {"Checkmate", Cat::Others, Mesh::MeshGofl, [](int w) {
         // The 12 and 6 follow the picture's 2 to 1 proportion, so change them together.
         return TextureGen::Checks(w, w / 2, Color::Hex(0x111111), Color::Hex(0xF4F4F4), 12, 6);
       }},
      {"Racing", Cat::Others, Mesh::MeshGofl, [](int w) { return TextureGen::FlagChequered(w, w / 2, 10); }},
      {"Peppermint", Cat::Others, Mesh::MeshGofl, StripedBall(0x2EC4B6, 0xFFFFFF)},
      {"Bumblebee", Cat::Others, Mesh::MeshGofl, Bands({0xFFC21A, 0x1C1C1C, 0xFFC21A, 0x1C1C1C, 0xFFC21A}, false)},
      {"Camo", Cat::Others, Mesh::MeshGofl, NoiseBall(0x4B5320, 0x8F9779, 6, 43)},
  };
  return catalog;
}

}  // namespace game
