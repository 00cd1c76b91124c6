/*
 * Simulates touches on real canvases and checks which widget receives the press, drag, release and
 * click. The EventsTest fixture builds buttons whose clicks add to a counter owned by the test;
 * the tests then run a frame, send touches and read the counters. Stacking, blocking, cancelling
 * and multi-touch are covered with plain buttons, and dragging with a slider, a scroll view and a
 * custom handler. ScrollTest adds a long grid of buttons on top of that fixture, so taps and
 * scrolling compete for the same finger.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_test_util.h"

namespace qf::test {
namespace {

class EventsTest : public UiTest {
 protected:
  // The listener keeps the raw clicks pointer, so the counter must outlive every click on the
  // button. With the default pos, buttons under full-size parents land on the same centre, which
  // the stacking tests rely on to make one tap hit several buttons.
  Button* MakeButton(Transform* parent, const std::string& name, int* clicks, Vector2 pos = {0, 0}) {
    Button* b = UiFactory::CreateButton(name, parent, name, UiTheme::Accent());
    b->rectTransform()->anchoredPosition = pos;
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(EventsTest, TapClicksAButtonOnce) {
  int clicks = 0;
  Button* b = MakeButton(UiFactory::CreateCanvas("C")->transform(), "B", &clicks);
  engine.RunFrames(1);
  Tap(Center(b));
  EXPECT_EQ(clicks, 1);
  Tap({5, 5});  // empty screen
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, BlockedClicksDoNothing) {
  struct Case {
    const char* name;
    // Receives all three objects so that each case can switch off a different link between the
    // finger and the button.
    std::function<void(Canvas*, CanvasGroup*, Button*)> block;
  };
  const Case cases[] = {
      {"group not interactable", [](Canvas*, CanvasGroup* g, Button*) { g->interactable = false; }},
      {"raycaster off", [](Canvas* c, CanvasGroup*, Button*) { c->GetComponent<GraphicRaycaster>()->SetEnabled(false); }},
      {"button not interactable", [](Canvas*, CanvasGroup*, Button* b) { b->interactable = false; }},
      {"group passes rays through", [](Canvas*, CanvasGroup* g, Button*) { g->blocksRaycasts = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas* canvas = UiFactory::CreateCanvas("C");
    RectTransform* holder = UiFactory::CreateRect("Holder", canvas->transform());
    CanvasGroup* group = holder->gameObject()->AddComponent<CanvasGroup>();
    int clicks = 0, downs = 0;
    Button* b = MakeButton(holder->transform(), "B", &clicks);
    // Counting presses as well as clicks shows that a blocked button does not even see the finger
    // go down.
    b->onPointerDown.AddListener([&downs] { ++downs; });
    c.block(canvas, group, b);
    engine.RunFrames(1);
    Tap(Center(b));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs, 0);
    // Each case puts its button on the same spot, so the old canvas has to be gone before the next
    // case, or its button could take or hide the next tap.
    Destroy(canvas->gameObject());
    engine.RunFrames(1);
  }
}

// Both buttons sit at the centre, with the disabled one on the canvas of order 5. It must swallow
// the tap, so neither counter moves; turning off blocksRaycasts on a group is the way to let
// touches through.
TEST_F(EventsTest, NonInteractableButtonStillShieldsWhatIsBehindIt) {
  Canvas* low = UiFactory::CreateCanvas("Low", 0);
  Canvas* high = UiFactory::CreateCanvas("High", 5);
  int lowClicks = 0, highClicks = 0;
  Button* behind = MakeButton(low->transform(), "Behind", &lowClicks);
  MakeButton(high->transform(), "Front", &highClicks)->interactable = false;
  engine.RunFrames(1);
  Tap(Center(behind));
  EXPECT_EQ(lowClicks, 0);
  EXPECT_EQ(highClicks, 0);
}

TEST_F(EventsTest, HigherSortOrderTakesThePressWhateverTheCreationOrder) {
  // Canvas A is always created first and only the orders swap: with 3 against 1 the click belongs
  // to A, with 1 against 3 to B. A rule based on creation order would fail one of the two passes.
  for (bool highFirst : {true, false}) {
    SCOPED_TRACE(highFirst ? "high canvas made first" : "high canvas made last");
    Canvas* a = UiFactory::CreateCanvas("A", highFirst ? 3 : 1);
    Canvas* b = UiFactory::CreateCanvas("B", highFirst ? 1 : 3);
    int ca = 0, cb = 0;
    MakeButton(a->transform(), "A", &ca);
    Button* bb = MakeButton(b->transform(), "B", &cb);
    engine.RunFrames(1);
    Tap(Center(bb));
    EXPECT_EQ(ca, highFirst ? 1 : 0);
    EXPECT_EQ(cb, highFirst ? 0 : 1);
    // Asked after the click has been counted, so pointer 0 still counts as over the UI once its
    // tap is done.
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
    Destroy(a->gameObject());
    Destroy(b->gameObject());
    engine.RunFrames(1);
  }
}

// Both buttons share a canvas and a position, so the sort order cannot decide and only the sibling
// order is left.
TEST_F(EventsTest, LaterSiblingIsOnTopWithinACanvas) {
  Canvas* c = UiFactory::CreateCanvas("C");
  int first = 0, second = 0;
  MakeButton(c->transform(), "First", &first);
  Button* top = MakeButton(c->transform(), "Second", &second);
  engine.RunFrames(1);
  Tap(Center(top));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(EventsTest, TwoFingersHoldTwoButtons) {
  Canvas* c = UiFactory::CreateCanvas("C");
  int unused = 0, ups = 0;
  Button* left = MakeButton(c->transform(), "Left", &unused, {-300, 0});
  Button* right = MakeButton(c->transform(), "Right", &unused, {300, 0});
  left->onPointerUp.AddListener([&ups] { ++ups; });
  engine.RunFrames(1);
  Input::SimulateTouchBegin(0, Center(left));
  engine.RunFrames(1);
  Input::SimulateTouchBegin(1, Center(right));
  // Several frames without new input: a held touch has to keep its button pressed by itself.
  engine.RunFrames(5);
  EXPECT_TRUE(left->isPressed());
  EXPECT_TRUE(right->isPressed());
  EXPECT_TRUE(left->IsPressedBy(0));
  EXPECT_TRUE(right->IsPressedBy(1));
  // The second finger lifts first. Only its own button may let go, and the left button's release
  // count stays 0 until finger 0 ends.
  Input::SimulateTouchEnd(1);
  engine.RunFrames(1);
  EXPECT_TRUE(left->isPressed());
  EXPECT_FALSE(right->isPressed());
  EXPECT_EQ(ups, 0);
  Input::SimulateTouchEnd(0);
  engine.RunFrames(1);
  EXPECT_FALSE(left->isPressed());
  EXPECT_EQ(ups, 1);
}

TEST_F(EventsTest, LiftingAwayFromTheButtonDoesNotClick) {
  int clicks = 0, ups = 0;
  Button* b = MakeButton(UiFactory::CreateCanvas("C")->transform(), "B", &clicks);
  b->onPointerUp.AddListener([&ups] { ++ups; });
  engine.RunFrames(1);
  // The finger goes down on the button's centre and lifts 400 units to the right, outside it, so
  // the press ends in a release but no click.
  Drag(Center(b), {400, 0});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ups, 1);  // a held control always hears the release
}

TEST_F(EventsTest, CanceledTouchReleasesWithoutClick) {
  int clicks = 0;
  Button* b = MakeButton(UiFactory::CreateCanvas("C")->transform(), "B", &clicks);
  engine.RunFrames(1);
  Input::SimulateTouchBegin(0, Center(b));
  engine.RunFrames(1);
  // The finger is still on the button's centre, where an ordinary lift would click, so the missing
  // click is due to the cancel alone.
  Input::SimulateTouchCancel(0);
  engine.RunFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->isPressed());
}

TEST_F(EventsTest, SliderDragChangesValueAndReportsRelease) {
  Slider* s = UiFactory::CreateSlider("S", UiFactory::CreateCanvas("C")->transform(), UiTheme::Accent());
  s->rectTransform()->sizeDelta = {400, 44};
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  // Value 0 puts the handle at the left end of the track, which spans x 440 to 840, so the press
  // at x 441 lands on the handle.
  s->SetValueWithoutNotify(0);
  // Keeps the reported values in order. Several drag steps can round to the same whole number, and
  // those in between must not be reported again.
  std::vector<float> changes;
  int releases = 0;
  s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  s->onPointerUp.AddListener([&] { ++releases; });
  engine.RunFrames(1);
  // Press at the left end (on the handle: no jump), drag three quarters of the track right.
  Drag({640 - 200 + 1, 360}, {300, 0});
  EXPECT_EQ(s->value(), 8.0f);  // whole numbers: 0.75 of 10 rounds up to 8
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), 8.0f);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_NE(changes[i], changes[i - 1]);  // only real changes
  EXPECT_EQ(releases, 1);
  // The handle follows: its centre sits at 80% of the track.
  EXPECT_NEAR(Center(s->handleRect.get()).x, 640 - 200 + 0.8f * 400, 0.5f);
  // A press elsewhere on the track jumps there at once: 230 of 400 is 5.75.
  Tap({640 + 30, 360});
  EXPECT_EQ(s->value(), 6.0f);
  EXPECT_EQ(releases, 2);
}

TEST_F(EventsTest, SliderClampsAndIgnoresPressesWhenNotInteractable) {
  Slider* s = UiFactory::CreateSlider("S", UiFactory::CreateCanvas("C")->transform(), UiTheme::Accent());
  s->SetValue(7.0f);
  EXPECT_EQ(s->value(), 1.0f);
  // NaN needs handling of its own, since every ordered comparison with it is false and a plain
  // clamp would let it through. It ends up as the minimum, 0, while 7 above was cut to the default
  // maximum, 1.
  s->SetValue(std::nanf(""));
  EXPECT_EQ(s->value(), 0.0f);
  s->interactable = false;
  // The listener is added after the SetValue calls, so the counter sees only what the drag does.
  int changes = 0;
  s->onValueChanged.AddListener([&](float) { ++changes; });
  engine.RunFrames(1);
  Drag(Center(s), {150, 0});
  EXPECT_EQ(changes, 0);
}

// Fixture with 205 buttons in 5 columns, which makes 41 rows. The content is 41 * 120 + 40 * 16 =
// 5560 units high behind a 500-unit viewport, leaving 5060 units to scroll.
class ScrollTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    Canvas* c = UiFactory::CreateCanvas("C");
    scroll = UiFactory::CreateScrollView("Levels", c->transform());
    scroll->rectTransform()->sizeDelta = {800, 500};
    auto* grid = scroll->content->GetComponent<GridLayoutGroup>();
    grid->cellSize = {120, 120};
    grid->spacing = {16, 16};
    grid->columns = 5;
    for (int i = 0; i < 205; ++i) {
      // The listeners hold addresses inside the clicks array, which is a fixed-size member and so
      // never moves while the fixture lives.
      Button* b = MakeButton(scroll->content->transform(), "Level" + std::to_string(i + 1), &clicks[i]);
      levels.push_back(b);
    }
    engine.RunFrames(1);
  }
  // Level numbers start at 1, so level(205) is levels[204]. The number is not range-checked.
  Button* level(int number) { return levels[number - 1]; }

  ScrollRect* scroll = nullptr;
  std::vector<Button*> levels;
  // Indexed by level number minus one; its size has to match the number of buttons made in SetUp.
  int clicks[205] = {};
};

TEST_F(ScrollTest, DragStartingOnAButtonScrollsAndDoesNotClick) {
  scroll->inertia = false;  // measure the drag alone
  // Level 7 is in the second row, centred at y 610 - 136 - 60 = 414. The finger therefore ends at
  // y 714, above the viewport's top edge at 610, and the content must keep following it there.
  Vector2 start = Center(level(7));
  float before = scroll->content->anchoredPosition.y;
  Drag(start, {0, 300});
  // Follows the finger from where the drag began (the first step, 30 units, is the threshold).
  EXPECT_NEAR(scroll->content->anchoredPosition.y - before, 270.0f, 1.0f);
  for (int i = 0; i < 205; ++i) EXPECT_EQ(clicks[i], 0) << "level " << i + 1;
  EXPECT_FALSE(level(7)->isPressed());
}

TEST_F(ScrollTest, ClampsAtBothEnds) {
  Drag({640, 360}, {0, -400});  // pull down at the top
  engine.RunSeconds(1.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3);
  // Twelve drags move the finger 7200 units, more than the 5060 there are to scroll, so the
  // content is sure to reach the end.
  for (int i = 0; i < 12; ++i) Drag({640, 200}, {0, 600}, 4);  // fling up, again and again
  engine.RunSeconds(3.0f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3);
  // Exact comparison on purpose: the velocity has to become zero, not just fade towards it.
  EXPECT_EQ(scroll->velocity(), Vector2(0.0f));
}

TEST_F(ScrollTest, FlingGlidesOnThenStops) {
  Drag({640, 300}, {0, 200}, 4);
  // Read after the finger has lifted, so all movement from here on comes from inertia.
  float atRelease = scroll->content->anchoredPosition.y;
  engine.RunSeconds(0.3f);
  float later = scroll->content->anchoredPosition.y;
  EXPECT_GT(later, atRelease + 20.0f);
  engine.RunSeconds(5.0f);
  EXPECT_EQ(scroll->velocity().y, 0.0f);
}

TEST_F(ScrollTest, EveryLevelCanBeReachedAndTapped) {
  // The last row: scroll to the end, then tap level 205 through the viewport.
  scroll->SetVerticalNormalizedPosition(0.0f);
  engine.RunFrames(2);
  Tap(Center(level(205)));
  EXPECT_EQ(clicks[204], 1);
  // A button scrolled just out of the viewport (still on screen) is clipped: nothing there.
  Button* hidden = nullptr;
  // The viewport's top edge is at 360 + 250 = 610 and the screen ends at 720. With the last row
  // centred at y 170 and rows 136 apart, the row at 714 falls in the gap; its buttons start at
  // 654, wholly outside the viewport. The loop keeps the last match, level 185.
  for (Button* b : levels)
    if (Center(b).y > 360 + 250 + 10 && Center(b).y < 720) hidden = b;
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(ui->Raycast(Center(hidden)), nullptr);
  Tap(Center(hidden));
  // Stops before index 204, because level 205 was clicked above.
  for (int i = 0; i < 204; ++i) EXPECT_EQ(clicks[i], 0) << "level " << i + 1;
}

// A minimal custom handler that counts presses and drag ends and adds up the drag distance.
class SwipeArea : public PointerHandler {
 public:
  // The mask names the events this component wants; overriding a handler is only half of the
  // contract.
  unsigned handledPointerEvents() const override { return kBeginDrag | kDrag | kEndDrag | kPointerDown; }
  void OnPointerDown(PointerEventData&) override { ++downs; }
  // Summing the deltas must give the whole finger path, (200, -50) in the test below, so the
  // movement made before the drag was recognised may not be lost.
  void OnDrag(PointerEventData& e) override { moved += e.delta; }
  void OnEndDrag(PointerEventData&) override { ++ends; }
  int downs = 0, ends = 0;
  Vector2 moved{0.0f};
};

TEST_F(EventsTest, PointerHandlerSubclassReceivesItsEvents) {
  Canvas* c = UiFactory::CreateCanvas("C");
  // The image has no sprite and a clear colour, yet it is what the touch hits: being invisible
  // does not stop it from receiving rays.
  Image* area = UiFactory::CreateImage("Swipe", c->transform(), nullptr, Color::Clear());
  area->rectTransform()->Stretch();
  auto* swipe = area->gameObject()->AddComponent<SwipeArea>();
  engine.RunFrames(1);
  Drag({300, 300}, {200, -50});
  EXPECT_EQ(swipe->downs, 1);
  EXPECT_EQ(swipe->ends, 1);
  EXPECT_NEAR(swipe->moved.x, 200.0f, 1e-3);
  EXPECT_NEAR(swipe->moved.y, -50.0f, 1e-3);
}

TEST_F(EventsTest, ListenerMayDestroyItsButton) {
  Canvas* c = UiFactory::CreateCanvas("C");
  int clicks = 0;
  Button* b = MakeButton(c->transform(), "B", &clicks);
  // The Ref turns false once its object is destroyed, which a raw pointer could not show. After
  // the tap, b itself must not be used.
  Ref<GameObject> obj = b->gameObject();
  b->onPointerDown.AddListener([obj] { Destroy(obj.get()); });
  engine.RunFrames(1);
  Tap(Center(b));
  EXPECT_FALSE(obj);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace qf::test
