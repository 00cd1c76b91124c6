// The small menu components: the layout check for levels at the same spot, the update button
// and the exit button that appears once the menu has been visited.
#include <gtest/gtest.h>

#include "flow/detect_exit_button.h"
#include "flow/find_similar_levels.h"
#include "flow/update_button.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

TEST(FindSimilarLevelsTest, ReportsEachLevelAtTheSameSpotAsAnEarlierOne) {
  Engine engine;
  std::vector<GameObject*> levels;
  // Levels 1, 3 and 6 share the origin, levels 2 and 4 share x = 5, and level 5 stands alone. The
  // checker should therefore report 1 = 3, 1 = 6 and 2 = 4. The pair 3 = 6 is left out because
  // level 3 has already been matched to level 1.
  const Vector3 spots[] = {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {0, 0, 0}};
  for (size_t i = 0; i < std::size(spots); ++i) {
    levels.push_back(GameObject::Create("Level_" + std::to_string(i + 1)));
    levels.back()->transform()->SetPosition(spots[i]);
  }
  GameObject* checker = GameObject::Create("Checker");
  // The checker stays inactive while its list is filled, so its check runs on the SetActive(true)
  // below, inside the stderr capture. Activating it earlier would compare an incomplete list and
  // log outside the capture.
  checker->SetActive(false);
  auto* find = checker->AddComponent<FindSimilarLevels>();
  for (GameObject* l : levels) find->Levels205.push_back(l->transform());
  Destroy(levels[4]);  // a freed entry is skipped, not dereferenced
  engine.RunFrames(1);
  testing::internal::CaptureStderr();
  checker->SetActive(true);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Level_1 = Level_3"), std::string::npos) << log;
  EXPECT_NE(log.find("Level_1 = Level_6"), std::string::npos) << log;
  EXPECT_NE(log.find("Level_2 = Level_4"), std::string::npos) << log;
  EXPECT_EQ(log.find("Level_3 = Level_6"), std::string::npos) << "a matched entry is not compared again";
  EXPECT_EQ(log.find("Level_5"), std::string::npos);
  // The check uses up its own input: after a run at most one level is left in the list and Numbers
  // is empty, so a second pass needs a refilled list.
  EXPECT_TRUE(find->Levels205.size() <= 1);
  EXPECT_TRUE(find->Numbers.empty());
}

TEST(UpdateButtonTest, VersionComparisonAndNoCheckerRemovesTheButton) {
  // The first argument is the offered version and the second the installed one. Equal versions do
  // not count as newer, so a current build shows no button.
  EXPECT_TRUE(UpdateButton::IsNewer(1.3, "1.2"));
  EXPECT_FALSE(UpdateButton::IsNewer(1.2, "1.2"));
  EXPECT_FALSE(UpdateButton::IsNewer(0.1, "0.1.0"));
  Engine engine;
  GameObject* go = GameObject::Create("Update");
  auto* b = go->AddComponent<UpdateButton>();
  b->CG = go->AddComponent<CanvasGroup>();
  // UC is left null here, which deactivates the whole object within two frames. With a checker
  // present, the next test expects the object to stay active.
  engine.RunFrames(2);
  EXPECT_FALSE(go->activeSelf());
}

TEST(UpdateButtonTest, StaysHiddenUntilTheAnswerThenShowsForANewerVersion) {
  Engine engine;
  UpdateCheckResult answer{false, 99.0};
  GameObject* go = GameObject::Create("Update");
  auto* b = go->AddComponent<UpdateButton>();
  b->UC = &answer;
  b->CG = go->AddComponent<CanvasGroup>();
  engine.RunFrames(3);
  // While waiting, the button is hidden only through its CanvasGroup (alpha 0, not interactable)
  // and the object stays active, so it can still react once the answer arrives.
  EXPECT_TRUE(go->activeSelf());
  EXPECT_FLOAT_EQ(b->CG->alpha, 0.0f);
  EXPECT_FALSE(b->CG->interactable);
  answer.arrived = true;
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(b->CG->alpha, 1.0f);
  EXPECT_TRUE(b->CG->interactable);
}

TEST(DetectExitButtonTest, ExitShownOnlyAfterTheMenuHasStarted) {
  Engine engine;
  // isVisited is static and outlives both the component and the engine, so the test sets it
  // explicitly instead of relying on what an earlier test left behind.
  Detect_Exit_Button::isVisited = false;
  GameObject* exit = GameObject::Create("Exit");
  exit->AddComponent<Detect_Exit_Button>()->ExitButton = exit;
  engine.RunFrames(1);
  EXPECT_FALSE(exit->activeSelf());
  Detect_Exit_Button::isVisited = true;
  // The first object has already been hidden by its own component, so the visited state is checked
  // on a new button created after the flag was raised.
  GameObject* exit2 = GameObject::Create("Exit2");
  exit2->AddComponent<Detect_Exit_Button>()->ExitButton = exit2;
  engine.RunFrames(1);
  EXPECT_TRUE(exit2->activeSelf());
}

}  // namespace
}  // namespace flowtest
