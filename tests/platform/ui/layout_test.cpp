/*
 * Checks where rects end up: from anchors, pivot and size, through parent scale and rotation,
 * through canvas scaling, and through the grid inside a scroll view. Most expectations are worked
 * out by hand for a 1280 x 720 screen with y pointing up. Rects and canvas scales are read
 * straight after the fields are set, while the grid needs a frame before its children are in
 * place.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_test_util.h"

namespace qf::test {
namespace {

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheRect) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    // Written as left, bottom, width, height. For the top-right case the pivot lands at (1270,
    // 710), so the rect starts at (1170, 660). For the stretched one sizeDelta is added to the
    // parent's size: 1280 - 40 = 1240 wide, with 20 left over on each side.
    Rect screen;  // expected corners on the 1280x720 screen
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"top-right, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
      {"stretched horizontally, top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
  };
  Canvas* canvas = UiFactory::CreateCanvas("C");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = UiFactory::CreateRect("R", canvas->transform());
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.size;
    // Corner 0 is the bottom-left and corner 2 the top-right. No frame is run, so the corners have
    // to follow from the fields as they are now.
    auto k = rt->GetWorldCorners();
    EXPECT_NEAR(k[0].x, c.screen.xMin(), 1e-3);
    EXPECT_NEAR(k[0].y, c.screen.yMin(), 1e-3);
    EXPECT_NEAR(k[2].x, c.screen.xMax(), 1e-3);
    EXPECT_NEAR(k[2].y, c.screen.yMax(), 1e-3);
  }
}

TEST_F(LayoutTest, ChildFollowsParentScaleAndRotation) {
  Canvas* canvas = UiFactory::CreateCanvas("C");
  RectTransform* parent = UiFactory::CreateRect("P", canvas->transform());
  parent->sizeDelta = {200, 200};
  parent->transform()->localScale = {2, 2, 1};
  parent->transform()->localRotation = Quat::Euler(0, 0, 90);
  RectTransform* child = UiFactory::CreateRect("C", parent->transform());
  // Anchors are fractions of the parent's own unscaled rect, so this point is (100, 0) from its
  // centre before the parent's scale and rotation apply.
  child->anchorMin = child->anchorMax = {1, 0.5f};  // right middle of the parent
  child->sizeDelta = {10, 10};
  Vector2 c = Center(child);
  // The parent's right edge, 100 units out, scaled x2 and turned a quarter: straight up.
  EXPECT_NEAR(c.x, 640, 1e-2);
  EXPECT_NEAR(c.y, 360 + 200, 1e-2);
  Vector2 local;
  // The way back: the screen point has to be taken through the inverse of the same scale and
  // rotation to land on the child's own origin.
  ASSERT_TRUE(child->ScreenPointToLocal(c, &local));
  EXPECT_NEAR(glm::length(local), 0.0f, 1e-3);
}

TEST_F(LayoutTest, CanvasScalesTheReferenceResolutionToTheWindow) {
  struct Case {
    int w, h;
    Canvas::ScaleMode mode;
    float match;
    float scale;
  };
  // The reference is 1280 x 720. At 2400 x 1080 the ratios are 1.875 for the width and 1.5 for the
  // height; Expand takes the smaller, while match picks the width at 0 and the height at 1.
  const Case cases[] = {
      {1280, 720, Canvas::ScaleMode::Expand, 0, 1.0f},
      {2560, 1440, Canvas::ScaleMode::Expand, 0, 2.0f},
      {2400, 1080, Canvas::ScaleMode::Expand, 0, 1.5f},  // wide phone: height decides
      {1024, 768, Canvas::ScaleMode::Expand, 0, 0.8f},   // 4:3 tablet: width decides, nothing cut off
      {2400, 1080, Canvas::ScaleMode::ScaleWithScreenSize, 1.0f, 1.5f},
      {2400, 1080, Canvas::ScaleMode::ScaleWithScreenSize, 0.0f, 1.875f},
  };
  // One canvas serves all cases, so its scale must follow the current window and mode and not a
  // value kept from the case before.
  Canvas* canvas = UiFactory::CreateCanvas("C");
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    canvas->scaleMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ComputedScale(), c.scale, 1e-4) << c.w << "x" << c.h;
    Rect r = canvas->GetComponent<RectTransform>()->rect();
    // The rect is in canvas units: at scale 1.5 a 2400-pixel window is 1600 units wide, more than
    // the reference width.
    EXPECT_NEAR(r.width * c.scale, c.w, 1e-2);
  }
}

TEST_F(LayoutTest, SetSizeWithCurrentAnchorsOnStretchedAndPointAnchors) {
  Canvas* canvas = UiFactory::CreateCanvas("C");
  RectTransform* rt = UiFactory::CreateRect("R", canvas->transform());
  rt->anchorMin = {0.25f, 0};
  rt->anchorMax = {0.75f, 0};  // half the canvas wide
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 700);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
  EXPECT_NEAR(rt->rect().width, 700, 1e-3);
  // The anchors already span 0.5 * 1280 = 640 units, so sizeDelta holds just the remaining 60.
  // Vertically they coincide, and there sizeDelta is the full height.
  EXPECT_NEAR(rt->sizeDelta.x, 60, 1e-3);
  EXPECT_NEAR(rt->rect().height, 30, 1e-3);
}

TEST_F(LayoutTest, GridPlacesLevelButtonsAndGrowsTheContent) {
  ScrollRect* scroll = UiFactory::CreateScrollView("Levels", UiFactory::CreateCanvas("C")->transform());
  scroll->rectTransform()->sizeDelta = {600, 400};
  auto* grid = scroll->content->GetComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->spacing = {20, 20};
  grid->columns = 5;
  for (int i = 0; i < 12; ++i) UiFactory::CreateRect("L" + std::to_string(i), scroll->content->transform());
  engine.RunFrames(1);
  // Twelve cells in five columns need three rows, the last of them only partly filled, with two
  // gaps between.
  EXPECT_NEAR(scroll->content->rect().height, 3 * 100 + 2 * 20, 1e-3);
  // The 7th: second row, second column; rows are centred in the 600-wide content.
  RectTransform* seventh = scroll->content->transform()->GetChild(6)->gameObject()->GetComponent<RectTransform>();
  Vector2 c = Center(seventh);
  // A row is 5 * 100 + 4 * 20 = 580 wide, which leaves 10 units at each side and starts the row at
  // x 350. The second column is then centred at 350 + 120 + 50 = 520, and the second row at 560 -
  // 120 - 50 = 390.
  float rowLeft = 640 - 300 + (600 - 580) * 0.5f;
  EXPECT_NEAR(c.x, rowLeft + 120 + 50, 1e-2);
  EXPECT_NEAR(c.y, 360 + 200 - 120 - 50, 1e-2);
}

}  // namespace
}  // namespace qf::test
