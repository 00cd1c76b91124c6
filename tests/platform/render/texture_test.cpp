// Texture loading (damaged files give nullptr, never a crash) and the procedural toolkit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/render/texture.h"
#include "platform/render/texture_gen.h"

using namespace qf;
namespace TG = qf::TextureGen;

namespace {

std::string Temp(const std::string& name) { return ::testing::TempDir() + name; }

// Binary mode keeps the bytes as given, with no newline translation that would alter a PNG.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives an empty vector when the file can't be opened, so a missing file shows up as missing bytes
// and not as an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextureTest, PngRoundTripKeepsPixels) {
  // The second colour is half transparent, so the round trip covers the alpha channel too and
  // hasAlpha() must come back true.
  TG::Image img = TG::Checks(8, 4, Color::Hex(0xFF0000), Color(0, 0, 1, 0.5f), 2, 2);
  std::string path = Temp("qf_checks.png");
  std::string why;
  ASSERT_TRUE(TG::SavePng(img, path, &why)) << why;
  auto tex = Texture::FromPng(path, &why);
  ASSERT_NE(tex, nullptr) << why;
  EXPECT_EQ(tex->width(), 8);
  EXPECT_EQ(tex->height(), 4);
  EXPECT_EQ(tex->pixels(), img.rgba);
  EXPECT_TRUE(tex->hasAlpha());
  std::remove(path.c_str());
}

TEST(TextureTest, DamagedFilesGiveNullWithAReason) {
  TG::Image img = TG::Noise(32, 32, Color::Black(), Color::White(), 4, 2, 1);
  std::string good = Temp("qf_good.png");
  ASSERT_TRUE(TG::SavePng(img, good));
  std::vector<uint8_t> png = ReadBytes(good);
  // Half the file: the start is intact, but the data stops early.
  std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
  std::vector<uint8_t> flipped = png;
  // The signature (8 bytes) and the IHDR chunk (25 bytes) end at byte 33. Starting at 40 leaves
  // them whole, so the reader gets past the header before it meets the damage.
  for (size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;  // corrupt the image data
  // The first 8 bytes are the PNG signature, with no chunk after it.
  std::vector<uint8_t> headerOnly(png.begin(), png.begin() + 8);
  std::vector<uint8_t> huge = png;  // IHDR claims 100000 x 100000
  // Width sits at bytes 16 to 19 and height at 20 to 23, highest byte first: 0x000186A0 = 65536 +
  // 34304 + 160 = 100000.
  huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
  huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}}, {"truncated", truncated},
               {"corrupt data", flipped}, {"signature only", headerOnly}, {"absurd size", huge}};
  // Each damaged file must give both a null texture and a reason, so a caller always has something
  // to report.
  for (const Case& c : cases) {
    std::string path = Temp(std::string("qf_bad_") + c.name + ".png");
    WriteBytes(path, c.bytes);
    std::string why;
    EXPECT_EQ(Texture::FromPng(path, &why), nullptr) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
    std::remove(path.c_str());
  }
  std::string why;
  EXPECT_EQ(Texture::FromPng(Temp("qf_missing.png"), &why), nullptr);
  // A file that isn't there has to be told apart from a damaged one by its reason.
  EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
  std::remove(good.c_str());
}

TEST(TextureTest, FromPixelsChecksTheSize) {
  // 2 x 2 pixels at 4 bytes each need 16 bytes, so 15 is one short. The next line has a matching
  // size of 0 but no width, and is refused as well.
  EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
  EXPECT_EQ(Texture::FromPixels(0, 4, {}), nullptr);
  auto t = Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  ASSERT_NE(t, nullptr);
  // Both pixels have alpha 255, so the texture counts as opaque although it stores an alpha
  // channel.
  EXPECT_FALSE(t->hasAlpha());
  EXPECT_EQ(t->GetPixel(1, 0), Color(0, 1, 0, 1));
  // Taken before any change, so the later comparison covers the accepted SetPixels together with
  // Apply.
  uint64_t rev = t->revision();
  EXPECT_FALSE(t->SetPixels(std::vector<uint8_t>(4)));
  // Fills all 8 bytes with 100, alpha included. That is below 255, so hasAlpha() must change to
  // true with the new pixels.
  EXPECT_TRUE(t->SetPixels(std::vector<uint8_t>(8, 100)));
  t->Apply();
  EXPECT_GT(t->revision(), rev);
  EXPECT_TRUE(t->hasAlpha());
}

TEST(TextureGenTest, NoiseTilesAcrossItsPeriod) {
  // Repeating textures must not show a seam: noise at x and x + period match.
  for (bool perlin : {false, true})
    for (float x : {0.0f, 0.3f, 2.7f})
      for (float y : {0.0f, 1.5f}) {
        float a = perlin ? TG::PerlinNoise(x, y, 4, 9) : TG::ValueNoise(x, y, 4, 9);
        // One period further in x and two in y, so the pattern must repeat in both directions and
        // over more than one period.
        float b = perlin ? TG::PerlinNoise(x + 4, y + 8, 4, 9) : TG::ValueNoise(x + 4, y + 8, 4, 9);
        EXPECT_NEAR(a, b, 1e-5f);
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 1.0f);
      }
  TG::Image felt = TG::Felt(64, Color::Hex(0x40A040));
  // Left and right edge columns differ no more than neighbouring columns do.
  float edge = 0, inner = 0;
  for (int y = 0; y < 64; ++y) {
    // Columns 63 and 0 become neighbours once the texture repeats. Columns 31 and 32 serve as the
    // measure of normal variation.
    edge += std::fabs(felt.Get(63, y).g - felt.Get(0, y).g);
    inner += std::fabs(felt.Get(31, y).g - felt.Get(32, y).g);
  }
  // The sums run over 64 rows. The fixed 0.5 allows about 0.008 per row, so the test doesn't fail
  // merely because the inner columns happen to be almost equal.
  EXPECT_LT(edge, inner * 2.5f + 0.5f);
}

TEST(TextureGenTest, ShapesLandWhereAsked) {
  TG::Image img(64, 32, Color::White());
  TG::Disc(img, 16, 16, 6, Color::Hex(0xFF0000));
  TG::Rect(img, 40, 4, 60, 12, Color::Hex(0x0000FF));
  TG::Ring(img, 48, 22, 6, 2, Color::Hex(0x00FF00));
  // The samples follow from the shapes: (16, 16) is the disc's centre, (16, 28) lies 12 from it
  // and so outside radius 6, and (50, 8) is inside the rectangle.
  EXPECT_EQ(img.Get(16, 16), Color(1, 0, 0, 1));
  EXPECT_EQ(img.Get(16, 28), Color::White());
  EXPECT_EQ(img.Get(50, 8), Color(0, 0, 1, 1));
  EXPECT_GT(img.Get(54, 22).g, 0.9f);   // on the ring
  EXPECT_EQ(img.Get(48, 22), Color::White());  // its hole

  TG::Image stripes = TG::Stripes(40, 4, Color::Black(), Color::White(), 4);
  EXPECT_LT(stripes.Get(2, 1).r, 0.05f);
  EXPECT_GT(stripes.Get(7, 1).r, 0.95f);
  TG::Image grad = TG::LinearGradient(4, 64, Color::Black(), Color::White(), 90.0f);
  EXPECT_GT(grad.Get(1, 0).r, grad.Get(1, 63).r) << "90 degrees runs from the bottom row up";
  TG::Image shadow = TG::SoftDisc(32);
  // Opaque in the middle and clear in the corner, so the square image shows no visible border.
  EXPECT_GT(shadow.Get(16, 16).a, 0.95f);
  EXPECT_LT(shadow.Get(0, 0).a, 0.01f);
}

TEST(TextureGenTest, BlendOnlyWhenSizesMatch) {
  TG::Image dst(4, 4, Color::White()), src(4, 4, Color(0, 0, 0, 0.5f)), other(2, 2, Color::Black());
  // A source of another size is ignored, not scaled or cropped. The target stays white, which the
  // next step starts from.
  TG::Blend(dst, other);
  EXPECT_EQ(dst.Get(1, 1), Color::White());
  TG::Blend(dst, src);
  // Black at alpha 0.5 over white leaves 0.5 * 0 + 0.5 * 1 = 0.5.
  EXPECT_NEAR(dst.Get(1, 1).r, 0.5f, 0.01f);
  TG::Multiply(dst, TG::Image(4, 4, Color::Black()));
  EXPECT_EQ(dst.Get(1, 1).r, 0.0f);
}

}  // namespace
