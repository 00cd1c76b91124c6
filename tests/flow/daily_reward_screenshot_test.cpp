// Draws the daily-reward popup and the waiting menu button headless (offscreen GL), in English
// and in Russian, and saves the pictures for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "flow/daily_reward_builder.h"
#include "flow/daily_reward_manager.h"
#include "platform/render/png_writer.h"
#include "platform/render/render.h"
#include "playerdata/player_keys.h"
#include "tests/flow/flow_fixture.h"

namespace flowtest {
namespace {

// Renders one menu scene offscreen and writes three pictures for each language: the popup on day
// three, the popup on the laser day, and the menu button after a collection. The pictures go to
// the folder named by the environment variable, or to one under the system's temporary directory
// when it is unset or empty. The stored reward values drive what is drawn, so they are set before
// each popup opens and put back at the end of a language pass.
std::string ShotDir() {
  const char* d = std::getenv("QF_SCREENSHOT_DIR");
  std::string dir = d && *d ? d : (std::filesystem::temp_directory_path() / "quillfen-screens").string();
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(DailyRewardScreenshot, PopupAndWaitingButtonInEnglishAndRussian) {
  // The final 0 keeps a driver already chosen in the environment. The call comes before the render
  // system is installed so that the choice is in place by then.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Screen::SetSize(1280, 720);
  PlayerPrefs::UseMemoryStore();
  Engine engine;
  RenderOptions o;
  o.headless = true;
  std::string error;
  RenderSystem* render = RenderSystem::Install(engine, o, &error);
  // Without a GL context there is nothing to draw, so the test is skipped with the reported reason
  // instead of failing.
  if (!render || !render->hasGL()) GTEST_SKIP() << "no GL context (" << error << ")";
  engine.AddSystem<UiSystem>();
  CreateEnglishTable();
  auto* tm = engine.FindObjectOfType<Translation_Manager>(true);
  auto* ru = tm->gameObject()->AddComponent<PreTranslated_Russian>();
  tm->PTR = ru;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* tel = cam->AddComponent<TranslationElementsList>();
  Canvas* back = UiFactory::CreateCanvas("Backdrop", 0);
  Image* sky = UiFactory::CreateImage("Sky", back->transform(), UiSprites::White(), Color::Hex(0x2D5C9E));
  sky->rectTransform()->Stretch();

  PlayerPrefs::SetInt(kCollectedRewards, 2);
  // A fixed time keeps the countdown in the waiting picture the same from run to run.
  LocalDateTime now{2024, 6, 15, 10, 0, 0};
  GameObject* root = BuildDailyRewardPopup();
  auto* m = root->GetComponent<DailyRewardManager>();
  m->Clock = [&] { return now; };
  engine.RunFrames(2);

  auto shot = [&](const std::string& name) {
    engine.RunFrames(3);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // A failed assertion here returns from the lambda alone, so the loop below carries on with the
    // remaining pictures.
    ASSERT_TRUE(render->ReadPixels(&rgba, &w, &h, &error)) << error;
    std::string path = ShotDir() + "/" + name + ".png";
    ASSERT_TRUE(WritePng(path, w, h, rgba.data(), &error)) << error;
    std::cout << "screenshot: " << path << "\n";
  };
  for (const char* lang : {"en", "ru"}) {
    if (std::string(lang) == "ru") tm->OnLanguageManuallyChanged(5);
    tel->TranslateAllTexts();
    m->ShowPopup();
    shot(std::string("daily_reward_popup_") + lang);
    // The fifth-day card with its laser, today.
    PlayerPrefs::SetInt(kCollectedRewards, 4);
    m->ShowPopup();
    shot(std::string("daily_reward_day5_") + lang);
    // With four rewards stored this collects day five and stores today's date, which closes the
    // popup and puts the button into its waiting state.
    m->CollectDailyReward(false);
    engine.RunFrames(6);
    shot(std::string("daily_reward_waiting_") + lang);
    EXPECT_FALSE(m->CG->interactable);
    // Undoes the collection: the count returns to 2 and the stored date goes away. CompareDates
    // then makes the button judge the date again, otherwise the second language would begin with a
    // button still waiting for tomorrow.
    PlayerPrefs::SetInt(kCollectedRewards, 2);
    PlayerPrefs::DeleteKey(kRewardDay);
    PlayerPrefs::DeleteKey(kRewardMonth);
    PlayerPrefs::DeleteKey(kRewardYear);
    m->CompareDates();
  }
}

}  // namespace
}  // namespace flowtest
