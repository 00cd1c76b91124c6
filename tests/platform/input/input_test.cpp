/*
 * Feeds simulated and SDL events into the input system and checks what a game reads back.
 * Simulated events are queued through Input's static calls and show up when the engine runs a
 * frame, while SDL events go straight to HandleSdlEvent and are read from the system's state
 * without a frame in between. Presses, releases and ended touches can be read for one frame, so
 * the number of frames run between two steps is part of what is tested. The last two tests do
 * without the fixture: one has an engine with no input system, the other steps an InputState by
 * hand.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/core.h"
#include "platform/input/input.h"

namespace qf::test {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected position in the SDL test is worked out from this size.
    Screen::SetSize(1280, 720);
    input = engine.AddSystem<InputSystem>();
  }
  // Looks a finger up by id, since an index is just a place in the current list. If it is missing,
  // the failure is recorded and a default Touch lets the caller's remaining checks run.
  Touch Finger(int id) {
    for (int i = 0; i < Input::touchCount(); ++i)
      if (Input::GetTouch(i).fingerId == id) return Input::GetTouch(i);
    ADD_FAILURE() << "no finger " << id;
    return {};
  }
  Engine engine;
  InputSystem* input = nullptr;
};

TEST_F(InputTest, TouchGoesThroughItsPhases) {
  Input::SimulateTouchBegin(3, {100, 100});
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Finger(3).phase, TouchPhase::Began);
  engine.RunFrames(1);
  EXPECT_EQ(Finger(3).phase, TouchPhase::Stationary);
  // The moves are (10, -5) each. The delta of (20, -10) is their sum, measured from where the
  // finger was on the frame before.
  Input::SimulateTouchMove(3, {110, 95});
  Input::SimulateTouchMove(3, {120, 90});
  engine.RunFrames(1);
  EXPECT_EQ(Finger(3).phase, TouchPhase::Moved);
  EXPECT_EQ(Finger(3).deltaPosition, Vector2(20, -10));  // both moves of the frame
  EXPECT_EQ(Finger(3).position, Vector2(120, 90));
  engine.RunFrames(1);
  EXPECT_EQ(Finger(3).phase, TouchPhase::Stationary);
  EXPECT_EQ(Finger(3).deltaPosition, Vector2(0, 0));
  Input::SimulateTouchEnd(3);
  engine.RunFrames(1);
  EXPECT_EQ(Finger(3).phase, TouchPhase::Ended);
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameIsStillSeen) {
  Input::SimulateTouchBegin(0, {5, 5});
  // The release arrives before a frame has shown the press, so it is held back one frame: Began is
  // read first, then Ended.
  Input::SimulateTouchEnd(0);
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  engine.RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SeveralFingersAndMultiTouchOff) {
  Input::SimulateTouchBegin(0, {1, 1});
  Input::SimulateTouchBegin(1, {2, 2});
  Input::SimulateTouchBegin(2, {3, 3});
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 3);
  for (int id : {0, 1, 2}) Input::SimulateTouchEnd(id);
  // The first frame shows the fingers as Ended and the second drops them, so the list is empty
  // before multi-touch is switched off.
  engine.RunFrames(2);

  Input::SetMultiTouchEnabled(false);
  EXPECT_FALSE(Input::multiTouchEnabled());
  Input::SimulateTouchBegin(0, {1, 1});
  Input::SimulateTouchBegin(1, {2, 2});
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 1);
  Input::SimulateTouchMove(1, {50, 50});  // the ignored finger moves nothing
  engine.RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 1));
}

TEST_F(InputTest, KeysReportDownHeldAndUp) {
  Input::SimulateKeyDown(KeyCode::Escape);
  engine.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  engine.RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::SimulateKeyUp(KeyCode::Escape);
  engine.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  engine.RunFrames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, SdlEventsBecomeTouchesKeysAndQuit) {
  // The quit flag is static and outlasts the engine, so it is cleared here and again at the end to
  // keep it from other tests.
  Application::ResetQuit();
  engine.RunFrames(1);
  auto feed = [&](SDL_Event e) { input->HandleSdlEvent(e); };
  SDL_Event e{};
  // A real finger at a quarter across and a quarter down: y is flipped to bottom-left origin.
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  feed(e);
  ASSERT_EQ(input->state().touchCount(), 1);
  // SDL's finger id 42 is mapped to a small id that starts at 0. On the 1280 by 720 screen, x is
  // 0.25 * 1280 = 320 and y is (1 - 0.25) * 720 = 540.
  EXPECT_EQ(input->state().touch(0).fingerId, 0);
  EXPECT_EQ(input->state().touch(0).position, Vector2(320, 540));
  // The same event is reused so that the release carries the ids of the press.
  e.type = SDL_FINGERUP;
  feed(e);
  // SDL's mouse events made from touches are not a second finger.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  feed(m);
  // No frame has run since the release, so the lifted finger still counts as one. A second would
  // have come from the mouse event.
  EXPECT_EQ(input->state().touchCount(), 1);
  // Android's back key is Escape; key repeats are not new presses.
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_AC_BACK;
  feed(k);
  EXPECT_TRUE(input->state().keyDown(KeyCode::Escape));
  SDL_Event q{};
  q.type = SDL_QUIT;
  feed(q);
  EXPECT_TRUE(Application::quitRequested());
  Application::ResetQuit();
}

TEST_F(InputTest, FocusLossCancelsTouches) {
  Input::SimulateTouchBegin(0, {1, 1});
  // The second frame takes the touch past Began, so the focus loss hits a finger that is being
  // held.
  engine.RunFrames(2);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input->HandleSdlEvent(e);
  EXPECT_EQ(input->state().touch(0).phase, TouchPhase::Canceled);
}

TEST(InputWithoutSystem, ReadsNothingPressed) {
  Engine engine;
  EXPECT_EQ(Input::touchCount(), 0);
  // There is no touch at index 0, and a default Touch comes back.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Input::SimulateTouchBegin(0, {1, 1});  // ignored with a warning
  engine.RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputStateMouse, ButtonDownAndUpInOneFrame) {
  InputState s;
  s.BeginFrame();
  s.MouseButton(0, true, {10, 10});
  s.MouseButton(0, false, {10, 10});
  EXPECT_TRUE(s.mouseButtonDown(0));
  EXPECT_TRUE(s.mouseButtonUp(0));
  // Both edges of the frame are kept, although the button is no longer held once the two events
  // are in. The next BeginFrame clears the press.
  EXPECT_FALSE(s.mouseButton(0));
  EXPECT_FALSE(s.mouseButton(7));  // out of range reads as not pressed
  s.BeginFrame();
  EXPECT_FALSE(s.mouseButtonDown(0));
}

}  // namespace
}  // namespace qf::test
