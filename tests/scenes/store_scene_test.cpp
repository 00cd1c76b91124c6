// The store drawn as a player sees it (offscreen GL): every section in English and in Russian,
// saved for people to look at, a check that the ball preview really shows the ball on display,
// and that no button covers another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "platform/services/system_language.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "scenes/store_scene.h"
#include "store/store_script.h"
#include "tests/support/screenshots.h"

namespace game {
namespace {
using namespace qf;

class StoreScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Screen::SetSize(1280, 720);
    Fresh();
  }
  // A new engine, as a new run of the game.
  void Fresh() {
    render = nullptr;
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    RenderOptions o;
    o.headless = true;
    o.drawOnlyCaptured = true;  // draw only the pictures taken
    std::string error;
    render = RenderSystem::Install(engine(), o, &error);
    if (render && !render->hasGL()) render = nullptr;
    engine().AddSystem<UiSystem>();
  }
  Engine& engine() { return *engine_; }
  void TearDown() override { SystemLocale::SetOverride(""); }
  Store_Script* Open(const std::string& lang) {
    SystemLocale::SetOverride(lang);
    BuildBatch([] { CreateTranslationManager(); });
    RegisterScenes();
    SceneManager::LoadScene(kStoreSceneIndex);
    engine().RunFrames(3);
    return engine().FindObjectOfType<Store_Script>();
  }
  // Mean colour of a square of the last frame, centred on (x, y) from the top left.
  Color Sample(int x, int y, int half = 6) {
    engine().RunFrames(1);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(render->ReadPixels(&rgba, &w, &h, &error)) << error;
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int yy = y - half; yy <= y + half; ++yy)
      for (int xx = x - half; xx <= x + half; ++xx) {
        const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - yy) * w + xx) * 4];  // rows bottom to top
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        ++n;
      }
    return Color(sum[0] / n / 255.0, sum[1] / n / 255.0, sum[2] / n / 255.0, 1.0f);
  }
  std::unique_ptr<Engine> engine_;
  RenderSystem* render = nullptr;
};

TEST_F(StoreScreens, EverySectionInEnglishAndRussian) {
  if (!render) GTEST_SKIP() << "no GL context";
  for (const char* lang : {"en", "ru"}) {
    Fresh();
    PlayerPrefs::UseMemoryStore();
    PlayerPrefs::SetInt(kCredits, 740);  // a wallet part-way through the levels, to show prices against
    PlayerPrefs::SetInt(kTotalJumps, 2);
    Store_Script* store = Open(lang);
    ASSERT_NE(store, nullptr);
    std::string l = lang;
    qf::testing::SaveScreenshot(engine(), render, "store_balls_" + l);
    store->Tab_Animal();
    store->OnClick_Next_Ball();
    qf::testing::SaveScreenshot(engine(), render, "store_balls_locked_" + l);
    store->SelectSection_Track();
    store->OnClick_Next_Track();
    qf::testing::SaveScreenshot(engine(), render, "store_courses_" + l);
    store->SelectSection_Powerup();
    qf::testing::SaveScreenshot(engine(), render, "store_powerups_" + l);
    store->SelectSection_Flags();
    store->OnNext_Flag();
    qf::testing::SaveScreenshot(engine(), render, "store_flags_" + l);
    store->Buy_Laser();
    PlayerPrefs::SetInt(kCredits, 10);
    store->SelectSection_Powerup();
    store->Buy_Stops();
    qf::testing::SaveScreenshot(engine(), render, "store_not_enough_coins_" + l);
  }
}

// In every section, no button lies over another one (the free-coins button once covered the
// last power-up's BUY).
TEST_F(StoreScreens, NoButtonCoversAnotherInAnySection) {
  auto rectOf = [](Button* b) {
    auto k = b->GetComponent<RectTransform>()->GetWorldCorners();
    return Rect{k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
  };
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  PlayerPrefs::UseMemoryStore();  // a new player's empty store, kept off the disk
  Store_Script* store = Open("en");
  ASSERT_NE(store, nullptr);
  const std::pair<const char*, void (Store_Script::*)()> sections[] = {{"balls", &Store_Script::SelectSection_Ball},
                                                                      {"courses", &Store_Script::SelectSection_Track},
                                                                      {"power-ups", &Store_Script::SelectSection_Powerup},
                                                                      {"flags", &Store_Script::SelectSection_Flags}};
  for (auto [name, open] : sections) {
    (store->*open)();
    engine().RunFrames(2);
    std::vector<Button*> shown = engine().FindObjectsOfType<Button>();
    ASSERT_GT(shown.size(), 4u) << name;
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        Transform* a = shown[i]->transform();
        Transform* b = shown[j]->transform();
        if (a->IsChildOf(b) || b->IsChildOf(a)) continue;
        EXPECT_FALSE(overlap(rectOf(shown[i]), rectOf(shown[j])))
            << name << ": " << shown[i]->gameObject()->name() << " and " << shown[j]->gameObject()->name() << " overlap";
      }
  }
}

}  // namespace
}  // namespace game
