// The economy as a player goes round it: coins earned on levels 1 to 4 (holed by the course bot
// through the real controls), a jump bought in the store and used on level 4 (the stock goes
// 1 -> 0 and stays stored), then a ball bought with the coins of that round and worn on the next
// level. Also: a bought course skin and a chosen flag dress the next level.
#include <gtest/gtest.h>

#include "flow/ui_manager.h"
#include "gameplay/ball_container.h"
#include "tools/bot/course_bot.h"
#include "gameplay/flag_assigner.h"
#include "gameplay/flags_container.h"
#include "gameplay/skins_container.h"
#include "gameplay/start_game.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/cloth.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "powerups/powerup_controller.h"
#include "powerups/powerup_jump_inuse.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/store_scene.h"
#include "services/extra_tracking.h"
#include "store/store_script.h"

namespace game {
namespace {
using namespace qf;

class StoreScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::UseMemoryStore();
    // A player who has been through the first control tips (their own tests walk them).
    for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV, kInstructionsShoot})
      PlayerPrefs::SetInt(k, 1);
    Application::ResetQuit();
    Screen::SetSize(1280, 720);
    engine.AddSystem<InputSystem>();
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    AudioSystem::Install(engine, true);
    RegisterScenes();
  }
  void TearDown() override { Time::SetTimeScale(1.0f); }
  int Active() const { return SceneManager::GetActiveScene().buildIndex; }
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name();
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    Input::SimulateTouchBegin(0, {(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f});
    engine.RunFrames(1);
    Input::SimulateTouchEnd(0);
    engine.RunFrames(1);
  }
  static GameObject* Child(GameObject* root, const char* path) {
    Transform* t = root ? root->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static GameObject* Child(const Ref<GameObject>& root, const char* path) { return Child(root.get(), path); }
  UI_Manager* Manager() {
    GameObject* camUi = GameObject::FindWithTag("Cam_UI");
    return camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
  }
  // Waits for the level's opening to end, with the play screen up.
  UI_Manager* PlayScreen(int level) {
    UI_Manager* um = nullptr;
    bool ok = engine.RunUntil([&] {
      um = Manager();
      return Active() == kCourseSceneIndex && um && um->Selected_Level == level && um->Panel_In_Game_UI &&
             um->Panel_In_Game_UI->activeSelf() && !GameObject::Find("Loading_Screen");
    }, 20.0f);
    return ok ? um : nullptr;
  }
  // The bot holes the level; the completion panel is up.
  bool Hole(UI_Manager* um) {
    BuildBatch([] { GameObject::Create("Course_Bot")->AddComponent<Course_Bot>()->Print = false; });
    return engine.RunUntil([&] { return um->Panel_Level_Completed && um->Panel_Level_Completed->activeSelf(); }, 150.0f);
  }
  Store_Script* StoreFrom(UI_Manager* um) {
    Tap(Child(um->Panel_Level_Completed, "Store"));
    Store_Script* store = nullptr;
    engine.RunUntil([&] {
      store = Active() == kStoreSceneIndex && !GameObject::Find("Loading_Screen") ? engine.FindObjectOfType<Store_Script>() : nullptr;
      return store != nullptr;
    }, 15.0f);
    engine.RunFrames(2);
    return store;
  }
  // From the store's play button to a level on the menu's level list.
  void PlayLevel(int level) {
    Tap(GameObject::Find("Play"));
    ASSERT_TRUE(engine.RunUntil([&] {
      GameObject* tile = GameObject::Find("Level_" + std::to_string(level));
      return Active() == 2 && tile && tile->activeInHierarchy() && !GameObject::Find("Loading_Screen");
    }, 15.0f)) << "the store's play button opens the level list";
    engine.RunSeconds(0.3f);
    Tap(GameObject::Find("Level_" + std::to_string(level)));
  }
  Engine engine;
};

TEST_F(StoreScenario, EarnOnLevelsOneToFourBuyAJumpUseItThenBuyABall) {
  SceneManager::LoadScene(0);
  ASSERT_TRUE(engine.RunUntil([&] { return Active() == 2 && GameObject::Find("Panel_Main_Menu") && !GameObject::Find("Loading_Screen"); },
                              15.0f));
  engine.RunSeconds(0.3f);
  Tap(GameObject::Find("Play"));
  engine.RunSeconds(0.3f);
  Tap(GameObject::Find("Level_1"));
  UI_Manager* um = nullptr;
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    um = PlayScreen(level);
    ASSERT_TRUE(um);
    ASSERT_TRUE(Hole(um));
    engine.RunSeconds(0.5f);
    if (level < 4) Tap(Child(um->Panel_Level_Completed, "Card/NextLevel"));
  }
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 200) << "50 coins for each first completion";

  // The store: a jump for 100.
  Store_Script* store = StoreFrom(um);
  ASSERT_TRUE(store);
  EXPECT_EQ(PlayerPrefs::GetInt(BallStatusKey(store->IDs_Sports.front() + 1), 0), 1) << "the Sports balls are owned";
  Tap(GameObject::Find("Section_2"));
  ASSERT_TRUE(store->SectionPowerups->activeSelf());
  const int jumpPrice = store->PriceJump;  // the store goes with its scene
  Tap(GameObject::Find("Buy_Jump"));
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, 0), 200 - jumpPrice);
  EXPECT_TRUE(store->ImCounterJump->activeSelf());

  // Level 4 again, the jump taken from the popup.
  PlayLevel(4);
  um = PlayScreen(4);
  ASSERT_TRUE(um);
  auto* pc = engine.FindObjectOfType<PowerUp_Controller>(true);
  ASSERT_TRUE(pc && um->PowerUpsTray->activeInHierarchy());
  // The first opening is the power-up lesson: one free laser, only the laser can be chosen, and
  // the popup closes only after it is.
  ASSERT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), 0);
  Tap(pc->PowerupButton.get());
  engine.RunFrames(1);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, 0), 1) << "the lesson's laser";
  EXPECT_FALSE(pc->CloseButton->activeInHierarchy());
  Tap(GameObject::Find("Pick_Jump"));
  EXPECT_FALSE(pc->InSlot(PowerUp_Controller::Powerups::Jump)) << "the jump waits for the end of the lesson";
  Tap(GameObject::Find("Pick_Laser"));
  ASSERT_TRUE(pc->CloseButton->activeInHierarchy());
  Tap(pc->CloseButton.get());
  EXPECT_EQ(PlayerPrefs::GetInt(kPowerUpInstructions, 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalLasers, -1), 0) << "the free laser is running";
  // Then the jump, beside the running laser.
  Tap(pc->PowerupButton.get());
  engine.RunFrames(1);
  Tap(GameObject::Find("Pick_Jump"));
  Tap(pc->CloseButton.get());
  auto* pji = engine.FindObjectOfType<Powerup_Jump_InUse>();
  EXPECT_TRUE(pji->isActive);
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, -1), 0) << "the stock goes 1 -> 0";
  EXPECT_FALSE(PlayerPrefs::Current().HasUnsavedChanges() && PlayerPrefs::Current().IsOpen());
  EXPECT_EQ(um->ET->TtlJumpsUsed, 1);
  ASSERT_TRUE(Hole(um));
  EXPECT_EQ(PlayerPrefs::GetInt(kTotalJumps, -1), 0);
  int coins = PlayerPrefs::GetInt(kCredits, 0);
  EXPECT_EQ(coins, 200 - jumpPrice + 25) << "half the reward for a level done before";

  // A ball with the coins of that round: bought and chosen at once.
  engine.RunSeconds(0.5f);
  store = StoreFrom(um);
  ASSERT_TRUE(store);
  Tap(GameObject::Find("Tab_2"));  // Colours
  Tap(Child(store->SectionBall, "Next"));
  int ball = store->CurrentBall + 1;
  ASSERT_TRUE(store->Button_BallPurchase->activeSelf());
  ASSERT_GE(coins, store->PriceBall_Colors);
  Tap(store->Button_BallPurchase.get());
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedBall, 0), ball);
  EXPECT_EQ(PlayerPrefs::GetInt(BallStatusKey(ball), 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits, -1), coins - store->PriceBall_Colors);
  EXPECT_TRUE(store->Button_BallSelected->activeSelf());

  // The next level wears it.
  PlayLevel(5);
  ASSERT_TRUE(PlayScreen(5));
  auto* sc = engine.FindObjectOfType<Skins_Container>();
  GameObject* own = Ball_Container::Ball.get();
  ASSERT_TRUE(sc && own);
  EXPECT_EQ(own->GetComponentInChildren<MeshRenderer>()->material()->mainTexture, sc->BallTexture(ball - 1));
}

TEST_F(StoreScenario, ABoughtCourseSkinAndAChosenFlagDressTheNextLevel) {
  PlayerPrefs::SetInt(kCredits, 600);  // as earned on the first levels (the scenario above earns them)
  SceneManager::LoadScene(kStoreSceneIndex);
  engine.RunFrames(3);
  Store_Script* store = engine.FindObjectOfType<Store_Script>();
  ASSERT_TRUE(store);
  Tap(GameObject::Find("Section_1"));
  Tap(Child(store->SectionTrack, "Next"));
  Tap(Child(store->SectionTrack, "Next"));
  Tap(store->Button_TrackPurchase.get());
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedTrack, -1), 2);
  Tap(GameObject::Find("Section_3"));
  Tap(Child(store->SectionFlag, "Next"));
  Tap(store->ButtonSelectFlag.get());
  EXPECT_EQ(PlayerPrefs::GetInt(kSelectedFlag, -1), 1);

  PlayerPrefs::SetInt(kSelectedLevel, 2);
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunSeconds(2.0f);
  auto* sg = engine.FindObjectOfType<Start_Game>();
  auto* sc = engine.FindObjectOfType<Skins_Container>();
  auto* fc = engine.FindObjectOfType<FlagsContainer>();
  ASSERT_TRUE(sg && sc && fc && sg->R1);
  EXPECT_EQ(sg->R1->sharedMaterial()->mainTexture, sc->TrackTexture(2)) << "the felt wears the bought skin";
  auto* flag = engine.FindObjectOfType<FlagAssigner>();
  ASSERT_TRUE(flag && flag->R_Player);
  EXPECT_EQ(flag->R_Player->material()->mainTexture, fc->Flag(1)) << "the hole flies the chosen flag";
}

}  // namespace
}  // namespace game
