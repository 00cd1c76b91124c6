// The chat panel as drawn over a course: in every language each chat line fits its button and a
// bubble, the bubbles sit under the profiles without covering them or the pause button, and the open
// panel stays on screen. With QF_MENU_SCREENSHOTS set the screen is saved (panel open with both
// bubbles, and closed).
#include <gtest/gtest.h>

#include <cstdlib>

#include "flow/ui_manager.h"
#include "gameplay/input_control.h"
#include "localization/translation_manager.h"
#include "multiplayer/chat_panel.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/render.h"
#include "playerdata/player_keys.h"
#include "scenes/course_scene.h"
#include "scenes/scenes.h"
#include "scenes/startup_scene.h"
#include "tests/support/screenshots.h"

using namespace qf;
using namespace game;

namespace {

// In the order of the language index, so that a failure message can name the language that was
// switched to.
const char* const kCodes[] = {"en", "nl", "es", "fr", "de", "ru", "it", "pt"};

class ChatPanelScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment. This has to happen before
    // the renderer is installed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PlayerPrefs::UseMemoryStore();
    // The course behind the panel is only a backdrop: its first tips are marked seen.
    for (const char* k : {kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV, kInstructionsShoot,
                          kPowerUpInstructions, kFirstControls})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(kSelectedLevel, 1);
    // The test measures against a screen rectangle of the same size, so the two must be changed
    // together.
    Screen::SetSize(1280, 720);
    engine.AddSystem<InputSystem>();
    render = qf::testing::InstallScreenshotRenderer(engine);
    engine.AddSystem<UiSystem>();
    engine.AddSystem<PhysicsWorld>();
    AudioSystem::Install(engine, true);
    // The translation manager is created before the course is loaded, so the texts of the scene
    // find a table when they wake.
    BuildBatch([] { CreateTranslationManager(); });
    tm = engine.FindObjectOfType<Translation_Manager>(true);
    RegisterScenes();
    SceneManager::LoadScene(kCourseSceneIndex);
    // The course takes a number of frames to start. The in-game panel being active is the sign
    // that the pause button and sliders can be measured.
    engine.RunUntil([&] {
      GameObject* camUi = GameObject::FindWithTag("Cam_UI");
      UI_Manager* um = camUi ? camUi->GetComponent<UI_Manager>() : nullptr;
      return um && um->Panel_In_Game_UI && um->Panel_In_Game_UI->activeSelf();
    }, 15.0f);
    engine.RunSeconds(1.2f);
    chat = BuildChatPanel();
    engine.RunFrames(1);
  }

  // Corners 0 and 2 lie diagonally opposite, so their difference is the width and height. This
  // holds for rectangles that are not rotated.
  static Rect ScreenRect(GameObject* go) {
    auto k = go->GetComponent<RectTransform>()->GetWorldCorners();
    return {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
  }
  // The comparisons are strict, so rectangles that only touch do not overlap: one from 0 to 10 and
  // one starting at 10 are apart.
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // Edges count as inside here, so an element may reach exactly to the border of the screen.
  static bool Inside(const Rect& in, const Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width && in.y + in.height <= out.y + out.height;
  }
  // Paths start at the chat manager's object. A missing element gives null, which ScreenRect does
  // not accept.
  GameObject* Find(const std::string& path) {
    Transform* t = chat.manager->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

  Engine engine;
  // While this is null the test skips the pictures at its end; the layout checks do not need it.
  RenderSystem* render = nullptr;
  Translation_Manager* tm = nullptr;
  ChatPanelParts chat;
};

TEST_F(ChatPanelScreens, LinesFitAndNothingCoversTheProfilesOrThePause) {
  const Rect screen{0, 0, 1280, 720};
  chat.manager->OnChatButtonClick();
  // The frame lets the opened panel take its place before its rectangle is read.
  engine.RunFrames(1);
  GameObject* panel = chat.manager->PanelChat.get();
  EXPECT_TRUE(Inside(ScreenRect(panel), screen));
  Rect player = ScreenRect(Find("Profiles/ProfilePlayer")), opponent = ScreenRect(Find("Profiles/ProfileOpponent"));
  // The bubbles are measured by their rectangles, so no message has to be showing.
  for (GameObject* bubble : {Find("ChatWindow/PlayerMessage"), Find("ChatWindow/OpponentMessage")}) {
    ASSERT_NE(bubble, nullptr);
    Rect r = ScreenRect(bubble);
    EXPECT_TRUE(Inside(r, screen)) << bubble->name();
    EXPECT_FALSE(Overlap(r, player)) << bubble->name();
    EXPECT_FALSE(Overlap(r, opponent)) << bubble->name();
    EXPECT_FALSE(Overlap(r, ScreenRect(panel))) << bubble->name() << " under the open panel";
  }
  // What a match keeps on screen: the pause button and the power slider, on whichever side the
  // player's controls put it (the open panel may cover the rest for the moment it is open).
  std::vector<std::pair<std::string, Rect>> keep;
  if (GameObject* pause = GameObject::Find("Pause")) keep.emplace_back("pause", ScreenRect(pause));
  GameObject* camUi = GameObject::FindWithTag("Cam_UI");
  Input_Control* ic = camUi ? camUi->GetComponent<Input_Control>() : nullptr;
  ASSERT_NE(ic, nullptr);
  // Both sliders are checked, whichever side is in use, so the layout has to suit either choice of
  // controls.
  for (Slider* s : {ic->SliderLeft.get(), ic->SliderRight.get()}) {
    ASSERT_NE(s, nullptr);
    // The parent is measured because it holds the whole slider group. The readout is added on its
    // own, as a child's rectangle may reach beyond its parent's.
    Transform* root = s->transform()->parent();
    keep.emplace_back(root->gameObject()->name(), ScreenRect(root->gameObject()));
    if (Transform* readout = root->Find("Readout")) keep.emplace_back("readout", ScreenRect(readout->gameObject()));
  }
  Rect button = ScreenRect(Find("ChatWindow/ButtonChat"));
  for (const auto& [what, r] : keep) {
    for (const Rect& mine : {player, opponent, button, ScreenRect(Find("ChatWindow/PlayerMessage")),
                             ScreenRect(Find("ChatWindow/OpponentMessage"))})
      EXPECT_FALSE(Overlap(mine, r)) << what << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }

  for (int k = 0; k < 8; ++k) {
    tm->OnLanguageManuallyChanged(k);  // from the pause menu's settings
    // The panel is closed and opened again after the switch, and the labels are read only then, as
    // a player coming back from the settings would see them.
    chat.manager->OnChatCloseClick();
    chat.manager->OnChatButtonClick();
    engine.RunFrames(1);
    for (int i = 0; i < static_cast<int>(chat.manager->ChatList.size()); ++i) {
      Text* label = chat.manager->ChatList[i].get();
      // kChatLineTexts gives the table index for chat line i, so the label is compared with the
      // table now in force.
      EXPECT_EQ(label->text, tm->TranslatedText[kChatLineTexts[i]]) << kCodes[k] << ": the line follows the language";
      // Half a pixel is allowed for rounding between the measured text and the laid-out rectangle.
      EXPECT_LE(label->preferredWidth(), ScreenRect(label->gameObject()).width + 0.5f) << kCodes[k] << ": " << label->text;
      // Shown returns its input unchanged only if nothing was cut or dropped, so equality means
      // the bubble can hold the whole line.
      EXPECT_EQ(ChatManager::Shown(label->text, ChatManager::kMaxLineChars), label->text) << kCodes[k] << ": cut in a bubble";
    }
  }

  if (render) {
    // The loop ended in Portuguese, so the pictures first go back to English.
    tm->OnLanguageManuallyChanged(0);
    chat.manager->OnChatButtonClick();
    engine.RunFrames(1);
    // There is no network and no opponent here, so the names and initials a match would supply are
    // filled in by hand.
    chat.manager->T_PlayerName->text = "Ann";
    chat.manager->T_OpponentName->text = "Bob";
    chat.manager->I_AvatarPlayer->transform()->Find("Initial")->GetComponent<Text>()->text = "A";
    chat.manager->I_Avatar_Opponnet->transform()->Find("Initial")->GetComponent<Text>()->text = "B";
    chat.manager->SendMessageToOpponent(1);
    chat.manager->ShowOpponentMessage(2);
    // Picking a line closes the panel, so it is opened once more for the picture that shows it
    // together with both bubbles.
    chat.manager->OnChatButtonClick();
    qf::testing::SaveScreenshot(engine, render, "chat_panel");
    chat.manager->OnChatCloseClick();
    qf::testing::SaveScreenshot(engine, render, "chat_panel_closed");
  }
}

}  // namespace
