// The back key's one rule: the popup opened last closes first, whatever order they were made
// in; with none open the screen's own step runs; a popup with its own close step uses it.
#include <gtest/gtest.h>

#include <string>

#include "flow/back_key.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"

namespace game {
namespace {
using namespace qf;

TEST(BackKey, TopmostPopupFirstThenTheScreensOwnStep) {
  Engine engine;
  engine.AddSystem<InputSystem>();
  std::string log;
  auto* key = GameObject::Create("BackKey")->AddComponent<Back_Key>();
  key->RootAction = [&] { log += "root "; };
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* c = GameObject::Create("C");
  Back_Key::Make(a);
  Back_Key::Make(b);
  Back_Key::Make(c, [&, c] {
    log += "c ";
    c->SetActive(false);
  });
  for (GameObject* o : {a, b, c}) o->SetActive(false);
  engine.RunFrames(1);
  auto back = [&] {
    Input::SimulateKeyDown(KeyCode::Escape);
    engine.RunFrames(1);
    Input::SimulateKeyUp(KeyCode::Escape);
    engine.RunFrames(1);
  };

  // Opened B, then C, then A (not their order of making).
  b->SetActive(true);
  engine.RunFrames(1);
  c->SetActive(true);
  engine.RunFrames(1);
  a->SetActive(true);
  engine.RunFrames(1);
  back();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(b->activeSelf() && c->activeSelf());
  back();
  EXPECT_EQ(log, "c ") << "C's own close step";
  EXPECT_TRUE(b->activeSelf());
  back();
  EXPECT_FALSE(b->activeSelf());
  back();
  EXPECT_EQ(log, "c root ") << "with nothing open the screen's own step";
  // A popup reopened goes back on top.
  c->SetActive(true);
  engine.RunFrames(1);
  b->SetActive(true);
  engine.RunFrames(1);
  c->SetActive(false);
  engine.RunFrames(1);
  c->SetActive(true);
  engine.RunFrames(1);
  back();
  EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(b->activeSelf());
}

}  // namespace
}  // namespace game
