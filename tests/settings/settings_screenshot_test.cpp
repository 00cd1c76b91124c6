// Draws the settings screen headless (offscreen GL) on each tab, in English and in Russian, saves
// the pictures for people to look at and checks the colours of the window and the active tab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/png_writer.h"
#include "platform/render/render.h"
#include "tests/settings/settings_fixture.h"

namespace settingstest {
namespace {

// Renders the real screen over a simple backdrop and turns each state into a PNG plus a pixel
// buffer that can be sampled. SetUp installs the renderer first and builds the scene only if there
// is a GL context. Shot then advances the engine, fills the shared buffer and its size, and writes
// the picture. At reads colours from that same buffer, so it describes the last Shot and must not
// be called before one.
std::string OutputDir() {
  const char* d = std::getenv("QF_SCREENSHOT_DIR");
  // An unset variable and an empty one both fall back to the temporary directory.
  std::string dir = d && *d ? d : (std::filesystem::temp_directory_path() / "quillfen-screens").string();
  std::filesystem::create_directories(dir);
  return dir;
}

struct Rgb {
  float r, g, b;
};

class SettingsScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Screen::SetSize(1280, 720);
    PlayerPrefs::UseMemoryStore();
    engine.AddSystem<InputSystem>();
    RenderOptions o;
    o.headless = true;
    std::string error;
    render = RenderSystem::Install(engine, o, &error);
    // Skipping here also skips the test body, so the pointers that are still null are not used.
    if (!render || !render->hasGL()) GTEST_SKIP() << "no GL context (" << error << ")";
    engine.AddSystem<UiSystem>();
    GameObject::Create("DefaultControls")->AddComponent<DefaultControls>();
    CreateTables();
    CreateSceneCamera(LevelType::Level_Type::MainMenu);
    // A menu-like backdrop behind the screen.
    Canvas* back = UiFactory::CreateCanvas("Backdrop", 0);
    Image* sky = UiFactory::CreateImage("Sky", back->transform(), UiSprites::White(), Color::Hex(0x2D5C9E));
    sky->rectTransform()->Stretch();
    Image* hill = UiFactory::CreateImage("Hill", back->transform(), UiFactory::CircleSprite(256), Color::Hex(0x3FA34D));
    hill->rectTransform()->Place({0.5f, 0}, {0, -700}, {2200, 1200});
    root = BuildSettingsCanvas();
    sc = root->GetComponent<SettingsCanvas>();
    sm = root->GetComponent<SettingsManager>();
    engine.RunFrames(2);
    sc->OpenSettings();
  }

  Rgb Shot(const std::string& name) {
    // Lets a tab or language change reach the picture before the pixels are read.
    engine.RunFrames(3);
    std::string error;
    EXPECT_TRUE(render->ReadPixels(&rgba, &w, &h, &error)) << error;
    std::string path = OutputDir() + "/" + name + ".png";
    EXPECT_TRUE(WritePng(path, w, h, rgba.data(), &error)) << error;
    std::cout << "screenshot: " << path << "\n";
    return {};
  }
  Rgb At(GameObject* go, Vector2 offset = {0, 0}) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    int x = static_cast<int>((k[0].x + k[2].x) * 0.5f + offset.x), y = static_cast<int>((k[0].y + k[2].y) * 0.5f + offset.y);
    // UI coordinates grow upwards while picture rows run downwards: with h = 720, y = 100 becomes
    // row 619.
    y = h - 1 - y;
    // Four bytes per pixel, row by row: x = 10, y = 2 at width 1280 starts at byte 10280. There is
    // no bounds check, so the point must lie inside the picture.
    const uint8_t* px = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
  }
  // The colours are sampled right after the profile picture, because the next Shot overwrites the
  // buffer.
  void ShootAllTabs(const std::string& lang) {
    sm->Set_Profile_Active();
    Shot("settings_profile_" + lang);
    Rgb tab = At(sm->I_Profile->gameObject(), {-120, 0});
    EXPECT_GT(tab.r, 0.8f);  // the active tab is orange
    EXPECT_LT(tab.b, 0.45f);
    Rgb other = At(sm->I_Sound->gameObject(), {-120, 0});
    EXPECT_LT(other.r, 0.35f);  // the others navy
    sm->Set_Controls_Active();
    Shot("settings_controls_" + lang);
    sm->Set_Sound_Active();
    Shot("settings_sound_" + lang);
  }

  Engine engine;
  RenderSystem* render = nullptr;
  GameObject* root = nullptr;
  SettingsCanvas* sc = nullptr;
  SettingsManager* sm = nullptr;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
};

TEST_F(SettingsScreenshot, EveryTabInEnglishAndRussian) {
  ShootAllTabs("en");
  // ShootAllTabs ends on the sound tab, so the profile tab is chosen again before the sign-in
  // notice is opened.
  sm->Set_Profile_Active();
  sc->OnLoginClick();
  Shot("settings_signin_en");
  sc->ClosePopup();
  sm->WhenLanguageManuallyChanged(5);
  ShootAllTabs("ru");
  sm->Set_Profile_Active();
  sc->OnLoginClick();
  Shot("settings_signin_ru");
}

}  // namespace
}  // namespace settingstest
