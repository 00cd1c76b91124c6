/*
 * Checks the geometry that images produce, by reading the mesh the UI system builds and not
 * rendered pixels. Bounds runs a frame and refills the shared mesh, and Area or a direct look at
 * the vertices then reads that same mesh, so Bounds has to come first after every change. The
 * Sprites tests at the end need no engine: they look at the pixel data and borders of sprites made
 * in memory.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_test_util.h"

namespace qf::test {
namespace {

class ImageTest : public UiTest {
 protected:
  // Screen bounds of everything the image draws.
  Rect Bounds(Image* img) {
    // The result covers the whole mesh and not just img, so a test must keep a single image alive
    // when it measures.
    engine.RunFrames(1);
    ui->BuildMesh(mesh);
    // The limits start inside out, so the first vertex replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiVertex& v : mesh.vertices()) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    // With no vertices the limits are still inside out, so an empty Rect is returned instead.
    return mesh.vertices().empty() ? Rect{} : Rect::MinMax(x0, y0, x1, y1);
  }
  // Area covered by the image's triangles.
  float Area() const {
    float a = 0;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Written as i + 2 < size because size() - 2 would wrap around for an empty mesh.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const UiVertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
      // Half the cross product of two edges, made positive so that the winding does not matter.
      // Overlapping triangles count twice, so a mesh that covers some part more than once shows up
      // as too large an area.
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
  }
  Image* MakeImage() {
    Image* img = UiFactory::CreateImage("I", UiFactory::CreateCanvas("C")->transform(), nullptr, Color::White());
    img->rectTransform()->sizeDelta = {200, 100};  // screen 540..740 x 310..410
    return img;
  }
  // Holds the result of the last BuildMesh call; Area measures whatever is in it.
  UiMesh mesh;
};

TEST_F(ImageTest, FillAmountCutsTheImage) {
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    float amount;
    Rect bounds;
    // Checked besides the bounds because a wrongly cut shape can still reach the same edges. A
    // quarter of the 200 x 100 image is 5000, whatever the method.
    float area;
  };
  const Case cases[] = {
      {"horizontal from left", Image::FillMethod::Horizontal, 0, 0.25f, {540, 310, 50, 100}, 5000},
      {"horizontal from right", Image::FillMethod::Horizontal, 1, 0.25f, {690, 310, 50, 100}, 5000},
      {"vertical from bottom", Image::FillMethod::Vertical, 0, 0.5f, {540, 310, 200, 50}, 10000},
      {"vertical from top", Image::FillMethod::Vertical, 1, 0.5f, {540, 360, 200, 50}, 10000},
      // A quarter clockwise from the top: the top-right quadrant of the rect.
      {"radial quarter from top", Image::FillMethod::Radial360, 2, 0.25f, {640, 360, 100, 50}, 5000},
      {"radial half from bottom", Image::FillMethod::Radial360, 0, 0.5f, {540, 310, 100, 100}, 10000},
      {"radial full", Image::FillMethod::Radial360, 0, 1.0f, {540, 310, 200, 100}, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* img = MakeImage();
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    Rect b = Bounds(img);
    EXPECT_NEAR(b.x, c.bounds.x, 0.01f);
    EXPECT_NEAR(b.y, c.bounds.y, 0.01f);
    EXPECT_NEAR(b.width, c.bounds.width, 0.01f);
    EXPECT_NEAR(b.height, c.bounds.height, 0.01f);
    EXPECT_NEAR(Area(), c.area, 1.0f);
    // Removes the whole canvas. The frame that Bounds runs for the next case comes before its mesh
    // is built, so the old image does not add to it.
    Destroy(img->rectTransform()->parentRect()->gameObject());
  }
}

TEST_F(ImageTest, NothingDrawnAtZeroFillOrZeroAlpha) {
  Image* img = MakeImage();
  img->type = Image::Type::Filled;
  img->fillAmount = 0.0f;
  Bounds(img);
  EXPECT_TRUE(mesh.vertices().empty());
  // Back to a full fill, so the group's alpha is the only thing left that can empty the mesh.
  img->fillAmount = 1.0f;
  img->rectTransform()->parentRect()->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f;
  Bounds(img);
  EXPECT_TRUE(mesh.vertices().empty());
}

TEST_F(ImageTest, SlicedKeepsCornersAtTheirSize) {
  Image* img = MakeImage();
  img->sprite = UiSprites::RoundedRect(20);  // 2 texture pixels per unit
  img->type = Image::Type::Sliced;
  Bounds(img);
  // Nine pieces with four vertices each. Within a piece, vertex 0 is the bottom-left corner,
  // vertex 1 lies above it and vertex 3 to its right, which the checks below depend on.
  ASSERT_EQ(mesh.vertices().size(), 9u * 4u);
  // The bottom-left corner piece is as wide as the sprite's border in units, not stretched.
  const UiVertex* v = mesh.vertices().data();
  float border = img->sprite->border.x / img->sprite->pixelsPerUnit;
  EXPECT_NEAR(v[3].x - v[0].x, border, 1e-3);
  EXPECT_NEAR(v[1].y - v[0].y, border, 1e-3);
  // Smaller than its two borders: the corners shrink to meet and nothing is inside out.
  img->rectTransform()->sizeDelta = {10, 10};
  Bounds(img);
  for (size_t q = 0; q < mesh.vertices().size(); q += 4) {
    // Equal is allowed, since a middle piece may shrink to nothing when the corners meet.
    EXPECT_GE(mesh.vertices()[q + 3].x, mesh.vertices()[q].x);
    EXPECT_GE(mesh.vertices()[q + 1].y, mesh.vertices()[q].y);
  }
  EXPECT_NEAR(Bounds(img).width, 10, 1e-3);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInside) {
  Image* img = MakeImage();
  img->sprite = UiSprites::Circle(50);
  img->preserveAspect = true;
  // The sprite is square, so in the 200 x 100 rect the height limits it to 100 x 100, centred with
  // 50 units free on either side.
  Rect b = Bounds(img);
  EXPECT_NEAR(b.width, 100, 1e-3);
  EXPECT_NEAR(b.height, 100, 1e-3);
  EXPECT_NEAR(b.center().x, 640, 1e-3);
}

TEST(Sprites, BadPixelDataIsRefused) {
  // 4 x 4 RGBA pixels need 64 bytes, not 10. The next two need checks of the dimensions
  // themselves: a zero width agrees with empty data, and -2 * 2 * 4 has the same magnitude as the
  // 16 bytes given.
  EXPECT_EQ(Sprite::FromRGBA(4, 4, std::vector<uint8_t>(10)), nullptr);
  EXPECT_EQ(Sprite::FromRGBA(0, 4, {}), nullptr);
  EXPECT_EQ(Sprite::FromRGBA(-2, 2, std::vector<uint8_t>(16)), nullptr);
  ASSERT_NE(Sprite::FromRGBA(2, 2, std::vector<uint8_t>(16)), nullptr);
}

TEST(Sprites, RoundedRectIsSolidInsideAndClearAtTheCorner) {
  SpritePtr s = UiSprites::RoundedRect(10);
  const UiTexture& t = *s->texture;
  // Four bytes per pixel with alpha last, rows stored one after another.
  auto alpha = [&](int x, int y) { return t.pixels[(static_cast<size_t>(y) * t.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(t.width / 2, t.height / 2), 255);
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(1, 1), 0);
  EXPECT_EQ(alpha(t.width / 2, 1), 255);  // straight edge reaches the border
  // The border is in texture pixels and reaches past the corner's radius, so the whole curve stays
  // in the part that slicing does not stretch.
  EXPECT_GT(s->border.x, 10 * s->pixelsPerUnit);
}

}  // namespace
}  // namespace qf::test
