// The scene loader: timing of loads with and without a tip, the tip rotation, the progress bar
// and how the screens close on arrival.
#include <gtest/gtest.h>

#include "localization/dynamic_translation.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    RegisterBareScenes();
    SceneManager::LoadScene(1);
    engine.RunFrames(2);
    CreateEnglishTable();
    parts = CreateLoader();
    engine.RunFrames(1);
  }
  int Active() const { return SceneManager::GetActiveScene().buildIndex; }
  // Runs a load to its arrival and returns the tip text it showed.
  std::string LoadAndTip(int level, bool tip) {
    parts.loader->Load_Level(level, 0.1f, false, tip);
    engine.RunSeconds(0.05f);
    std::string shown = parts.tip->text;
    EXPECT_TRUE(engine.RunUntil([&] { return Active() == level + 1; }, 6.0f));
    engine.RunFrames(2);
    return shown;
  }
  Engine engine;
  LoaderParts parts;
};

TEST_F(LoaderTest, TipLoadStartsAfterExtraWaitPlusDelay) {
  EXPECT_FLOAT_EQ(parts.loader->ExtraWaitingTime, 3.5f);
  parts.loader->Load_Level(3, 0.1f, true, true);
  EXPECT_EQ(parts.loader->levelToLoad(), 4);
  EXPECT_TRUE(parts.screen->activeSelf());
  engine.RunSeconds(1.0f);
  // The waiting phase fills toward PreLoadingBarFill at 0.5 / 3.6 per second.
  EXPECT_NEAR(parts.bar->fillAmount, 0.5f / 3.6f, 0.02f);
  engine.RunSeconds(2.5f);
  EXPECT_TRUE(parts.loader->isPreLoading()) << "still waiting at 3.5 s";
  engine.RunSeconds(0.15f);
  EXPECT_FALSE(parts.loader->isPreLoading()) << "load running at 3.65 s";
  EXPECT_GE(parts.bar->fillAmount, 0.5f);
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 4; }, 2.0f));
  engine.RunFrames(1);
  // A single-player course arrival closes the loading screen and the black overlay.
  EXPECT_FALSE(parts.screen->activeSelf());
  EXPECT_FALSE(parts.black->activeSelf());
}

TEST_F(LoaderTest, LoadWithoutTipStartsAfterTheDelayAndShowsNoTip) {
  parts.loader->Load_Level(1, 0.1f, false, false);
  engine.RunSeconds(0.2f);
  EXPECT_FALSE(parts.loader->isPreLoading());
  EXPECT_EQ(parts.tip->text, "");
  EXPECT_FALSE(parts.loader->MakeTipIn);
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 2; }, 2.0f));
  engine.RunFrames(1);
  EXPECT_FALSE(parts.screen->activeSelf()) << "menu reached: loading screen hidden at once";
}

TEST_F(LoaderTest, FirstTwoTipLoadsShowTheFirstTipThenTheyRotate) {
  std::string first = DynamicTranslation::TranslateTextOnIndex(78);
  std::string second = DynamicTranslation::TranslateTextOnIndex(79);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(LoadAndTip(1, true), first);
  EXPECT_EQ(LoadAndTip(2, true), first);
  EXPECT_EQ(LoadAndTip(1, true), second);
  // store → menu shows no tip and does not advance the rotation
  EXPECT_EQ(LoadAndTip(1, false), "");
  EXPECT_EQ(LoadAndTip(2, true), DynamicTranslation::TranslateTextOnIndex(80));
}

TEST_F(LoaderTest, TipRotationWrapsAtTheTipCount) {
  parts.loader->List_Tips.resize(2);
  parts.loader->Awake();  // re-reads the tip count
  for (int i = 0; i < 4; ++i) parts.loader->ShowTipNow();
  // 78, 78, 79, then back to 78
  EXPECT_EQ(parts.loader->currentTip(), 1);
  parts.loader->ShowTipNow();
  EXPECT_EQ(parts.loader->currentTip(), 0);
}

TEST_F(LoaderTest, TipSlidesInAndOutWithItsCard) {
  parts.loader->Load_Level(2, 0.1f, false, true);
  engine.RunSeconds(1.0f);
  EXPECT_TRUE(parts.loader->MakeTipIn);
  EXPECT_NEAR(parts.tip->rectTransform()->anchoredPosition.y, 0.0f, 0.01f);
  EXPECT_NEAR(parts.loader->TipObj->alpha, 1.0f, 0.01f);
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 3; }, 5.0f));
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(parts.loader->MakeTipIn);
  EXPECT_NEAR(parts.tip->rectTransform()->anchoredPosition.y, -100.0f, 0.01f);
  EXPECT_NEAR(parts.loader->TipObj->alpha, 0.0f, 0.01f);
}

TEST_F(LoaderTest, LoaderSurvivesLoadsAndANewRequestReplacesAPendingOne) {
  parts.loader->Load_Level(3, 0.1f, true, true);
  engine.RunSeconds(0.5f);
  parts.loader->Load_Level(2, 0.1f, false, false);  // the player changed their mind
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 3; }, 2.0f));
  engine.RunSeconds(4.0f);
  EXPECT_EQ(Active(), 3) << "the earlier course load must not fire later";
  EXPECT_EQ(Loading_Manager::Instance(), parts.loader);
}

}  // namespace
}  // namespace flowtest
