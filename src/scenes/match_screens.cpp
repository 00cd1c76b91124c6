/*
 * Creates the overlay of a two-player match in code: chat and opponent status, pause menu, result
 * card, optional countdown and the opponent's marker in the world. BuildMatchScreens is the entry;
 * it makes one canvas and passes its root to the helpers, whose call order is also the stacking
 * order, later pieces on top. Each canvas helper stores the widgets that change during play in
 * UI_Manager fields, and most buttons are bound back to UI_Manager methods. Panels, headers and
 * the countdown are built first and switched off at the end, so they wait for other code to show
 * them. UI_Manager must already hold its in-game panel when a countdown is built, because the
 * pointer is copied at that moment.
 */
#include "scenes/match_screens.h"

#include "camera/check_cam_path.h"
#include "course/enable_track.h"
#include "flow/canvas_fade.h"
#include "flow/coin_animation.h"
#include "flow/count_down.h"
#include "flow/counter_fade.h"
#include "flow/shine_script.h"
#include "flow/text_animation.h"
#include "flow/ui_manager.h"
#include "gameplay/marker.h"
#include "localization/dynamic_translation.h"
#include "multiplayer/chat_panel.h"
#include "multiplayer/multiplayer_coin_collect.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "multiplayer/rematch_button.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/ui/ui.h"
#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"
#include "scenes/screen_kit.h"

namespace game {
using namespace qf;

using screen_kit::Bind;
using screen_kit::TextButton;
using screen_kit::Tx;

namespace {

// Above the play screen, beside the other course screens (10), below the opening overlay.
constexpr int kMatchOrder = 11;

// Match labels never take touches.
Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box, bool bold = true) {
  // The qualified name matters: a bare Label here would call this same function again. Clearing
  // raycastTarget keeps a label's box, often much wider than its text, from catching touches meant
  // for what lies under it.
  Text* t = screen_kit::Label(name, parent, text, size, color, anchor, pos, box, bold);
  t->raycastTarget = false;
  return t;
}

// Builds a gold disc with the picture inset by 4 on every side, which leaves a gold rim: a size of
// 96 gives a picture of 88. The inner picture is returned, not the disc, so a caller can change
// the portrait and keep the rim. To move or hide the whole thing, go through the picture's parent.
Image* Picture(const std::string& name, Transform* parent, const SpritePtr& sprite, Vector2 anchor, Vector2 pos, float size) {
  Image* ring = UiFactory::CreateImage(name, parent, UiSprites::Circle(size), UiTheme::Gold());
  ring->rectTransform()->Place(anchor, pos, {size, size});
  ring->raycastTarget = false;
  Image* pic = UiFactory::CreateImage("Picture", ring->transform(), sprite, Color::White());
  pic->rectTransform()->Stretch(4, 4, 4, 4);
  pic->raycastTarget = false;
  return pic;
}

// A floating message (coins picked up, the opponent's coins) that rises and fades.
TextAnimation* Floater(const std::string& name, Transform* parent, Vector2 pos, int size, Color color) {
  // The text starts empty and may overflow its 900-wide box, so a long message stays on one line
  // instead of wrapping.
  Text* t = Label(name, parent, "", size, color, {0.5f, 0.5f}, pos, {900, 60});
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  t->outline = true;
  t->outlineColor = Color::Hex(0x10192C, 0.9f);
  t->outlineWidth = 2.0f;
  // Alpha 0 keeps the message unseen until TextAnimation, which is given both the group and the
  // text, brings it up. The outline keeps the words readable over the moving course.
  CanvasGroup* cg = t->gameObject()->AddComponent<CanvasGroup>();
  cg->alpha = 0.0f;
  cg->blocksRaycasts = false;
  auto* anim = t->gameObject()->AddComponent<TextAnimation>();
  anim->CG = cg;
  anim->T = t;
  anim->SpeedUp = 30.0f;
  anim->SpeedFade = 0.4f;
  return anim;
}

// The chat with the two players' profiles (the opponent's dims with a cross while it is away),
// the countdown to the win by disconnection, and the coin messages.
void BuildMatchHud(UI_Manager* um, PhotonMultiplayerManager* pmm, Transform* root) {
  // The chat area fills the canvas root, and BuildChatPanel returns the parts that UI_Manager
  // needs to drive.
  RectTransform* area = UiFactory::CreateRect("Chat", root);
  area->Stretch();
  ChatPanelParts chat = BuildChatPanel(area->transform(), pmm);
  um->ChatWindow = chat.window;
  um->CG_ProfileOpponent = chat.opponentProfile;
  um->CrossSign = chat.crossSign;
  // The chat may come without a cross sign, in which case the UI_Manager field is null too. It
  // starts hidden because the opponent counts as present at first.
  if (chat.crossSign) chat.crossSign->SetActive(false);

  um->T_OD = Label("T_OD", root, "", 26, UiTheme::Danger(), {0.5f, 1.0f}, {0, -226}, {420, 34});
  um->T_OD->outline = true;
  um->T_OD->outlineColor = Color::Hex(0x10192C, 0.9f);
  um->T_OD->gameObject()->SetActive(false);
  Image* track = UiFactory::CreateImage("DisconnectTrack", root, UiFactory::RoundedSprite(8), UiTheme::Track(), Image::Type::Sliced);
  track->rectTransform()->Place({0.5f, 1.0f}, {0, -254}, {300, 12});
  track->raycastTarget = false;
  // A Filled image is cut off by its fill amount instead of being resized, so the countdown can
  // shrink the bar without touching its rectangle. The inset of 3 makes it 294 by 6 inside the 300
  // by 12 track.
  Image* fill = UiFactory::CreateImage("DisconnectBar", track->transform(), UiSprites::White(), UiTheme::Danger(), Image::Type::Filled);
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->rectTransform()->Stretch(3, 3, 3, 3);
  fill->raycastTarget = false;
  um->DisconnectBar = fill;
  // The bar's track comes and goes with the bar.
  fill->gameObject()->SetActive(false);
  track->color.a = 0.0f;  // only the fill shows, while the opponent is away
  // The two messages start 60 apart, the height of their boxes, so a coin message and a text
  // message can show together without covering each other.
  um->TA_Coins = Floater("TA_Coins", root, {0, 120}, 48, UiTheme::Gold());
  um->TA_Text = Floater("TA_Text", root, {0, 60}, 30, UiTheme::TextLight());
}

// Everything hangs under the full-screen dimmer, and that dimmer is what UI_Manager receives.
// Switching this one object therefore shows or hides the card and both buttons together. Nothing
// here stops the game clock, as the note on the card tells the player.
void BuildPauseMenu(UI_Manager* um, Transform* root) {
  Image* dim = UiFactory::CreateImage("PauseMenu_MP", root, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.55f));
  dim->rectTransform()->Stretch();
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, 0}, {480, 370});
  Label("Title", card->transform(), Tx(18, "PAUSED"), UiTheme::kTitleSize, UiTheme::TextLight(), {0.5f, 1.0f}, {0, -46}, {440, 60})->shadow = true;
  Label("Note", card->transform(), "The match goes on while you are here.", 20, UiTheme::TextMuted(), {0.5f, 1.0f}, {0, -112}, {440, 28}, false);
  Button* resume = TextButton("Resume", card->transform(), Tx(19, "RESUME"), UiTheme::Accent(), {0.5f, 1.0f}, {0, -186}, {360, 80}, 34);
  Button* quit = TextButton("MainMenu", card->transform(), Tx(21, "MAIN MENU"), UiTheme::Danger(), {0.5f, 1.0f}, {0, -286}, {360, 70});
  Bind(resume, um, &UI_Manager::On_Click_Resume);
  Bind(quit, um, &UI_Manager::On_Click_Main_Menu_MP_FromPause);
  um->PauseMenu_MP = dim->gameObject();
  dim->gameObject()->SetActive(false);
}

// Builds one card for both outcomes. The texts that depend on the match start empty or at "0", and
// UI_Manager gets pointers to them, to both headers and to the video button, so the same card can
// serve a win or a loss. The CanvasGroup on the dimmer lets CanvasFade fade the whole panel as
// one.
void BuildResult(UI_Manager* um, PhotonMultiplayerManager* pmm, Transform* root) {
  Image* dim = UiFactory::CreateImage("Panel_Result_MP", root, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.6f));
  dim->rectTransform()->Stretch();
  CanvasGroup* cg = dim->gameObject()->AddComponent<CanvasGroup>();
  auto* fade = dim->gameObject()->AddComponent<CanvasFade>();
  fade->CG = cg;
  fade->Speed = 3.0f;
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, -10}, {720, 560});
  Transform* body = card->transform();

  // Makes a ribbon 36 wider than the 720 card, so it sticks out 18 on each side. With its centre 8
  // above the card's top edge and a height of 84, it reaches 50 above the edge and 34 below it.
  auto header = [&](const std::string& name, const std::string& text, Color band) {
    RectTransform* ribbon = UiFactory::CreatePanel(name, body, band, UiTheme::kPanelRadius, true);
    ribbon->Place({0.5f, 1.0f}, {0, 8}, {756, 84}, {0.5f, 0.5f});
    Text* t = Label("Title", ribbon->transform(), text, UiTheme::kTitleSize, UiTheme::TextLight(), {0.5f, 0.5f}, {0, 0}, {700, 70});
    t->shadow = true;
    return ribbon->gameObject();
  };
  // Both headers take the same place, so only one should be active at a time.
  um->HeaderWin = header("HeaderWin", Tx(131, "YOU WIN!"), UiTheme::Success());
  um->HeaderLose = header("HeaderLose", Tx(132, "YOU LOSE"), UiTheme::Danger());

  // Without a multiplayer manager the portrait is built with no sprite.
  um->Im_WinnerAvatar = Picture("WinnerAvatar", body, pmm ? pmm->S_Player : nullptr, {0.5f, 1.0f}, {-250, -120}, 96);
  um->T_WinnerName = Label("T_WinnerName", body, "", 32, UiTheme::TextLight(), {0.5f, 1.0f}, {-250, -190}, {220, 40});
  um->T_Result_Reason = Label("T_Result_Reason", body, "", 30, UiTheme::Gold(), {0.5f, 1.0f}, {90, -104}, {480, 80});

  // Reward, coins picked up on the course, and the wallet.
  RectTransform* reward = UiFactory::CreatePanel("Reward", body, UiTheme::Track(), 34, false);
  reward->Place({0.5f, 1.0f}, {90, -186}, {300, 64});
  Image* coin = UiFactory::CreateImage("Coin", reward->transform(), UiFactory::CircleSprite(48), UiTheme::Gold());
  coin->rectTransform()->Place({0.0f, 0.5f}, {34, 0}, {44, 44});
  coin->raycastTarget = false;
  um->T_Reward = Label("T_Reward", reward->transform(), "", 36, UiTheme::Gold(), {0.5f, 0.5f}, {24, 0}, {220, 56});
  // The coin that rises from the reward on a win.
  Image* flying = UiFactory::CreateImage("CoinAnimation", reward->transform(), UiFactory::CircleSprite(48), UiTheme::Gold());
  // Same place and size as the resting coin and created after it, so it lies exactly on top and
  // seems to lift out of it. It stays at alpha 0 until CoinAnimation uses the group.
  flying->rectTransform()->Place({0.0f, 0.5f}, {34, 0}, {44, 44});
  flying->raycastTarget = false;
  CanvasGroup* flyingCg = flying->gameObject()->AddComponent<CanvasGroup>();
  flyingCg->alpha = 0.0f;
  flyingCg->blocksRaycasts = false;
  auto* ca = flying->gameObject()->AddComponent<CoinAnimation>();
  ca->CG = flyingCg;
  um->CA = ca;
  Text* collectedLabel = Label("CollectedLabel", body, "Coins picked up", 22, UiTheme::TextMuted(), {0.5f, 1.0f}, {-130, -262}, {260, 30}, false);
  (void)collectedLabel;
  um->T_Multi_Collected = Label("T_Multi_Collected", body, "0", 30, UiTheme::TextLight(), {0.5f, 1.0f}, {-130, -296}, {200, 38});
  Label("TotalLabel", body, Tx(205, "Total Coins"), 22, UiTheme::TextMuted(), {0.5f, 1.0f}, {150, -262}, {260, 30}, false);
  um->T_TotalCoins = Label("T_TotalCoins", body, "0", 30, UiTheme::Gold(), {0.5f, 1.0f}, {150, -296}, {200, 38});

  // The doubled reward for a video (wins only).
  Text* note = Label("VideoNotReady", body, Tx(180, "The video is not ready yet."), 18, UiTheme::TextMuted(), {0.5f, 0.0f}, {0, 206}, {560, 24}, false);
  // Hidden at first; the Check_RewardedVideo below holds it as its NotReadyNote.
  note->gameObject()->SetActive(false);
  Button* twice = TextButton("DoubleRewardsM", body, "x2  " + Tx(182, "Double Reward"), UiTheme::Gold(), {0.5f, 0.0f}, {0, 160}, {380, 64});
  // The light caption would be hard to read on gold. The comma joins both assignments under the
  // if, so neither runs when the button has no text.
  if (Text* t = twice->GetComponentInChildren<Text>()) t->color = UiTheme::TextDark(), t->shadow = false;
  // The handler and the readiness check sit on the button itself, so they are switched on and off
  // with it. The handler copies um->T_Reward, so this must stay below the line that creates that
  // label.
  auto* handler = twice->gameObject()->AddComponent<VideoAd_For_DoubleReward_Multi>();
  handler->UM = um;
  handler->RewardText = um->T_Reward;
  auto* check = twice->gameObject()->AddComponent<Check_RewardedVideo>();
  check->NotReadyNote = note->gameObject();
  handler->CRV = check;
  // The listener holds a Ref and tests it, so a click that arrives after the handler is destroyed
  // does nothing.
  twice->onClick.AddListener([ref = Ref<VideoAd_For_DoubleReward_Multi>(handler)] {
    if (ref) ref->ShowVideoAd();
  });
  um->DoubleRewardsM = twice->gameObject();

  // Rematch, next match, main menu.
  Button* rematch = TextButton("Rematch", body, Tx(203, "REMATCH"), UiTheme::Accent(), {0.5f, 0.0f}, {-230, 62}, {210, 80}, 28);
  CanvasGroup* rematchCg = rematch->gameObject()->AddComponent<CanvasGroup>();
  auto* rb = rematch->gameObject()->AddComponent<RematchButton>();
  rb->CG = rematchCg;
  rb->Tex = rematch->GetComponentInChildren<Text>();
  rb->T_Msg = Label("T_Msg", body, "", 20, UiTheme::Gold(), {0.5f, 0.0f}, {-230, 10}, {240, 28}, false);
  {
    // The marks lie 40 outside the button's left and right edges. On a button 210 wide the shine's
    // path runs from -40 to 250, 290 in all, so it enters and leaves beyond the edges.
    RectTransform* rt = rematch->GetComponent<RectTransform>();
    RectTransform* left = UiFactory::CreateRect("ShineLeft", rt->transform());
    left->Place({0.0f, 0.5f}, {-40, 0}, {1, 1});
    RectTransform* right = UiFactory::CreateRect("ShineRight", rt->transform());
    right->Place({1.0f, 0.5f}, {40, 0}, {1, 1});
    Image* shine = UiFactory::CreateImage("Shine", rt->transform(), UiFactory::RoundedSprite(8), Color(1, 1, 1, 0.3f));
    shine->rectTransform()->Place({0.0f, 0.5f}, {-40, 0}, {26, 70});
    shine->transform()->localRotation = Quat::Euler(0, 0, -18);
    shine->raycastTarget = false;
    auto* ss = rematch->gameObject()->AddComponent<ShineScript>();
    ss->PosLeft = left;
    ss->PosRight = right;
    ss->ImShine = shine->rectTransform();
    // The sweep is off at first; RematchButton keeps the script in SS and can start it from there.
    ss->SetEnabled(false);
    rb->SS = ss;
  }
  um->RB = rb;
  Bind(rematch, um, &UI_Manager::OnRematchRequested);
  // The three buttons are 210 wide and 230 apart, which leaves gaps of 20. A wider button needs
  // new positions for its neighbours.
  Button* next = TextButton("NextMatch", body, Tx(94, "Find Match"), UiTheme::Success(), {0.5f, 0.0f}, {0, 62}, {210, 80}, 26);
  Bind(next, um, &UI_Manager::On_Click_NextMatch_Multiplayer);
  Button* menu = TextButton("MainMenu", body, Tx(21, "MAIN MENU"), UiTheme::PanelLight(), {0.5f, 0.0f}, {230, 62}, {210, 80}, 26);
  Bind(menu, um, &UI_Manager::On_Click_Main_Menu_Multiplayer);

  um->Panel_Result_MP = dim->gameObject();
  // Hidden last, once all the fields are filled. To show a result, the panel and one header both
  // have to be switched on.
  um->HeaderWin->SetActive(false);
  um->HeaderLose->SetActive(false);
  dim->gameObject()->SetActive(false);
}

// CountDown is put on the camera path's object, not on the counter, because the counter is
// switched off below and a script on an inactive object would not be updated.
void BuildCountDown(UI_Manager* um, Check_Cam_Path* path, Transform* root) {
  RectTransform* counter = UiFactory::CreateRect("CanvasCounter", root);
  counter->Stretch();
  auto* cd = path->gameObject()->AddComponent<CountDown>();
  // The fields are listed in the order shown, not by number: index 0 is "3" and goes to T3, while
  // index 3 is "GO!" and goes to T4. Keep both arrays in step, since the loop pairs them by index
  // and also picks the colour of the last one by it.
  Ref<Counter_Fade>* items[] = {&cd->T3, &cd->T2, &cd->T1, &cd->T4};
  const char* labels[] = {"3", "2", "1", "GO!"};
  for (int i = 0; i < 4; ++i) {
    Text* t = Label(std::string("Count_") + labels[i], counter->transform(), labels[i], 150, i == 3 ? UiTheme::Success() : UiTheme::Gold(),
                    {0.5f, 0.5f}, {0, 60}, {600, 220});
    t->outline = true;
    t->outlineColor = Color::Hex(0x10192C, 0.9f);
    t->outlineWidth = 5.0f;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    // All four texts share one spot, so each has its own group at alpha 0 and its own Counter_Fade
    // to be shown separately.
    CanvasGroup* g = t->gameObject()->AddComponent<CanvasGroup>();
    g->alpha = 0.0f;
    g->blocksRaycasts = false;
    auto* fade = t->gameObject()->AddComponent<Counter_Fade>();
    fade->CG = g;
    *items[i] = fade;
  }
  cd->CanvasCounter = counter->gameObject();
  cd->InGameUI = um->Panel_In_Game_UI;
  counter->gameObject()->SetActive(false);
  um->CD = cd;
}

// The opponent's portrait over its ball and the ring under it.
void BuildMarker(PhotonMultiplayerManager* pmm) {
  // These are world objects, not canvas widgets, so they need no root. The portrait and the ring
  // are children of the marker and move with it.
  GameObject* go = GameObject::Create("Marker");
  GameObject* avatar = GameObject::Create("Avatar", go->transform());
  avatar->transform()->localPosition = Vector3(0.0f, 0.42f, 0.0f);
  avatar->transform()->localRotation = Quat::Euler(-90.0f, 0.0f, 0.0f);
  avatar->AddComponent<MeshFilter>()->SetMesh(std::make_shared<MeshData>(Primitives::Plane(0.3f, 0.3f)));
  // Unlit keeps the portrait equally bright wherever the ball rolls, and doubleSided keeps it
  // visible from behind.
  auto mat = Material::Make(Color::White(), MaterialMode::Unlit);
  mat->doubleSided = true;
  auto* renderer = avatar->AddComponent<MeshRenderer>();
  renderer->materials = {mat};
  GameObject* shadow = GameObject::Create("BallShadow", go->transform());
  auto* ring = shadow->AddComponent<BlobShadow>();
  ring->radius = 0.12f;
  ring->opacity = 0.35f;
  // Created without a parent, so the marker's own movement and rotation do not carry it along.
  GameObject* vector = GameObject::Create("VectorObj");
  auto* marker = go->AddComponent<Marker>();
  marker->ImAvatar = renderer;
  marker->VectorObj = vector->transform();
  marker->BallShadow = shadow;
  marker->PMM = pmm;
}

}  // namespace

// Pass null for path to leave out the countdown, or null for loader to skip the level range, the
// disconnect callback and Match_Coins. UI_Manager is used without a test and must exist.
void BuildMatchScreens(UI_Manager* um, Check_Cam_Path* path, Enable_Track* loader) {
  PhotonMultiplayerManager* pmm = PhotonMultiplayerManager::Instance();
  um->PMM = pmm;
  Canvas* canvas = UiFactory::CreateCanvas("Canvas_Match", kMatchOrder);
  Transform* root = canvas->transform();
  // The chat and the players first, so the menus lie over them.
  BuildMatchHud(um, pmm, root);
  BuildPauseMenu(um, root);
  BuildResult(um, pmm, root);
  if (path) BuildCountDown(um, path, root);
  BuildMarker(pmm);
  if (loader) {
    loader->MultiplayerMinLevels = PhotonMultiplayerManager::MultiplayerMinLevels;
    loader->MultiplayerMaxLevels = PhotonMultiplayerManager::MultiplayerMaxLevels;
    // The loader keeps this callback, so it holds a Ref: if the manager is gone by the time a
    // player drops out during loading, the call is skipped.
    loader->WhenPlayerDisconnectedWhileLoading = [ref = Ref<PhotonMultiplayerManager>(pmm)] {
      if (ref) ref->WhenPlayerDisconnectedWhileLoading();
    };
    loader->gameObject()->AddComponent<Match_Coins>();
  }
}

}  // namespace game
