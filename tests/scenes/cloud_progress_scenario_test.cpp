// Progress survives a wiped data folder through sign-in, as a player goes: sign in from the
// settings screen (typing the account into the popup), play levels 1 and 2 (the course bot
// holes them), delete the data folder, start the game again, sign in again: the progress is back.
// The cloud is the local backend's folder, which lives outside the data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "flow/ui_manager.h"
#include "tools/bot/course_bot.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "platform/services/cloud_session_file.h"
#include "platform/services/local_game_services.h"
#include "platform/ui/ui.h"
#include "playerdata/gpgs_manager.h"
#include "playerdata/player_keys.h"
#include "scenes/scenes.h"
#include "settings/achievements_screen.h"
#include "settings/settings_canvas.h"
#include "settings/sign_in_popup.h"
#include "tests/support/screenshots.h"
#include "tests/support/temp_dir.h"

using namespace qf;
using namespace game;

namespace {

class CloudProgressScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    previousData_ = DataDir::Path();
    Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    if (engine_) Time::SetTimeScale(1.0f);
    engine_.reset();
    DataDir::Set(previousData_);
  }

  // A new start of the game on the data folder dir, the cloud folder shared by every start.
  void StartGame(const std::string& dir) {
    engine_.reset();
    DataDir::Set(dir);
    Application::ResetQuit();
    engine_ = std::make_unique<Engine>();
    engine_->AddSystem<InputSystem>();
    render_ = qf::testing::InstallScreenshotRenderer(*engine_);
    engine_->AddSystem<UiSystem>();
    engine_->AddSystem<PhysicsWorld>();
    AudioSystem::Install(*engine_, true);
    engine_->AddSystem<LocalGameServices>(cloud_.Path(), DataDir::File(CloudSessionFile::kFileName), "");
    RegisterScenes();
    SceneManager::LoadScene(0);
    ASSERT_TRUE(engine_->RunUntil(
        [&] { return Active() == 2 && GameObject::Find("Panel_Main_Menu") && !GameObject::Find("Loading_Screen"); }, 15.0f));
    engine_->RunSeconds(1.5f);  // the automatic sign-in has had its turn
  }
  int Active() const { return SceneManager::GetActiveScene().buildIndex; }
  static Vector2 Center(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
  }
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    Input::SimulateTouchBegin(0, Center(go));
    engine_->RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine_->RunFrames(1);
  }
  GPGS_Manager* Gpgs() { return engine_->FindObjectOfType<GPGS_Manager>(); }
  SettingsCanvas* Settings() { return engine_->FindObjectOfType<SettingsCanvas>(true); }
  UI_Manager* Manager() {
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    return camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
  }
  void Shot(const std::string& name) { qf::testing::SaveScreenshot(*engine_, render_, name); }

  // From the main menu: settings, the sign-in button, the account typed into the popup, sign in.
  void SignInFromSettings(const std::string& account) {
    Tap(GameObject::Find("Settings"));
    SettingsCanvas* sc = Settings();
    ASSERT_TRUE(sc && sc->isOpen());
    ASSERT_TRUE(sc->ButtonLogin->activeSelf());
    Tap(sc->ButtonLogin.get());
    engine_->RunFrames(3);
    ASSERT_TRUE(sc->SignIn && sc->SignIn->isOpen()) << "nothing remembered: the popup asks for the account";
    Tap(sc->SignIn->F_Account->gameObject());
    Input::SimulateText(account);
    engine_->RunFrames(2);
    EXPECT_EQ(sc->SignIn->F_Account->text(), account);
    Shot("sign_in_popup");
    Tap(sc->SignIn->Root->transform()->Find("Card/ButtonSignIn")->gameObject());
    ASSERT_TRUE(engine_->RunUntil([&] { return Gpgs()->IsLoggedIn; }, 3.0f));
    engine_->RunFrames(5);
    EXPECT_FALSE(sc->SignIn->isOpen());
    EXPECT_EQ(sc->T_Name->text, account);
    EXPECT_FALSE(sc->ButtonLogin->activeSelf());
    EXPECT_TRUE(sc->ButtonAchievements->activeSelf());
  }

  void PlayLevel(int level) {
    ASSERT_TRUE(engine_->RunUntil([&] { return Active() == 4 && Manager() && Manager()->Selected_Level == level; }, 15.0f));
    BuildBatch([] { GameObject::Create("Course_Bot")->AddComponent<Course_Bot>()->Print = false; });
    UI_Manager* um = Manager();
    ASSERT_TRUE(engine_->RunUntil([&] { return um->Panel_Level_Completed && um->Panel_Level_Completed->activeSelf(); }, 120.0f))
        << "the bot holes level " << level;
    engine_->RunSeconds(0.5f);
  }

  qf::testing::TempDir cloud_{"qf-scenario-cloud"};
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  std::string previousData_;
};

TEST_F(CloudProgressScenario, TwoLevelsSignedInThenAWipedDataFolderGetsThemBack) {
  auto data = std::make_unique<qf::testing::TempDir>("qf-scenario-data");
  PlayerPrefs::UseMemoryStore();
  // A player who has been through the first tips (they are part of the save too).
  for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV,
                        kInstructionsShoot, kPowerUpInstructions})
    PlayerPrefs::SetInt(k, 1);
  StartGame(data->Path());
  ASSERT_FALSE(Gpgs()->IsLoggedIn) << "a new player is a guest";
  SignInFromSettings("player_one");
  Settings()->CloseSettings();
  engine_->RunFrames(2);

  Tap(GameObject::Find("Play"));
  engine_->RunSeconds(0.3f);
  Tap(GameObject::Find("Level_1"));
  PlayLevel(1);
  Tap(Manager()->Panel_Level_Completed->transform()->Find("Card/NextLevel")->gameObject());
  engine_->RunFrames(5);
  PlayLevel(2);
  engine_->RunFrames(10);
  const int credits = PlayerPrefs::GetInt(kCredits);
  const int best1 = PlayerPrefs::GetInt(BestShotsKey(1));
  const int best2 = PlayerPrefs::GetInt(BestShotsKey(2));
  ASSERT_EQ(PlayerPrefs::GetInt(kLevelsPlayed), 2);
  ASSERT_GT(credits, 0);

  // The data folder goes (a reinstall): the store, the session file, everything.
  engine_.reset();
  PlayerPrefs::UseMemoryStore();
  data = std::make_unique<qf::testing::TempDir>("qf-scenario-data");
  StartGame(data->Path());
  ASSERT_FALSE(Gpgs()->IsLoggedIn);
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed), 0);
  SignInFromSettings("player_one");
  ASSERT_TRUE(engine_->RunUntil([&] { return PlayerPrefs::GetInt(kAutoLoadedData) == 1; }, 3.0f));
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits), credits);
  EXPECT_EQ(PlayerPrefs::GetInt(BestShotsKey(1)), best1);
  EXPECT_EQ(PlayerPrefs::GetInt(BestShotsKey(2)), best2);
  EXPECT_EQ(PlayerPrefs::GetInt(IsBestFixedShotsKey(1), -1), 0) << "no celebration for restored records";

  // A visit to the store unlocks its achievement; the list in the settings screen shows it.
  Settings()->CloseSettings();
  engine_->RunFrames(2);
  Tap(GameObject::Find("Store"));
  ASSERT_TRUE(engine_->RunUntil([&] { return Active() == 3 && GameObject::Find("Back") && !GameObject::Find("Loading_Screen"); }, 15.0f));
  engine_->RunSeconds(0.5f);
  Tap(GameObject::Find("Back"));
  ASSERT_TRUE(engine_->RunUntil([&] { return Active() == 2 && !GameObject::Find("Loading_Screen"); }, 15.0f));
  engine_->RunSeconds(0.5f);
  Tap(GameObject::Find("Settings"));
  SettingsCanvas* sc = Settings();
  Tap(sc->ButtonAchievements.get());
  ASSERT_TRUE(engine_->RunUntil([&] { return sc->Achievements->rowsShown() > 0; }, 2.0f));
  EXPECT_EQ(sc->Achievements->rowsShown(), 56);
  EXPECT_GE(sc->Achievements->unlockedShown(), 1);
  GameObject* row = sc->Achievements->Content->transform()->Find("Row_FirstOpen_Store")->gameObject();
  EXPECT_EQ(row->transform()->Find("State")->gameObject()->GetComponent<Text>()->text, "Unlocked!");
  engine_->RunFrames(3);
  Shot("achievements");
}

}  // namespace
