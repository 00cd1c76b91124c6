/*
 * Builds, once per run, the canvas that carries the multiplayer manager together with its
 * matchmaking screen, busy overlays and popups. Small builders make the labels, buttons, dimmed
 * backgrounds and cards; CreateMultiplayerManager arranges them, stores pointers to them in the
 * manager's public fields and connects the buttons to its member functions. The canvas object
 * stays inactive during that wiring and is activated as the last step. The two round pictures come
 * from the Pictures store under fixed keys, whether they were drawn ahead in the background or are
 * asked for here first.
 */
#include "scenes/matchmaking_screen.h"

#include "flow/loading_circle.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "multiplayer/unlock_multiplayer.h"
#include "platform/ui/ui.h"
#include "scenes/main_menu_scene.h"

namespace game {
using namespace qf;
using scene_kit::TextOf;

namespace {

// Under the loading screen (100), above every scene's own screens and popups.
constexpr int kSortOrder = 90;

// The screens' pictures, drawn once per run (in the background during the splash).
SpritePtr DrawSlotCircle() { return UiSprites::Circle(200); }
SpritePtr DrawSearchRing() { return UiSprites::Ring(200, 8); }
// The key must stay equal to the one in MakeMatchmakingPicturesInBackground, or the picture drawn
// ahead is not the one looked up here.
SpritePtr SlotCircle() { return Pictures::Get("matchmaking/slot_circle", DrawSlotCircle); }
SpritePtr SearchRing() { return Pictures::Get("matchmaking/search_ring", DrawSearchRing); }

// Best fit works between 14 and `size`, so text shrinks in a tight box but does not grow past the
// requested size. A `size` below 14 would turn that range upside down.
Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Color color, Vector2 anchor, Vector2 pos,
            Vector2 box, bool bold = true) {
  Text* t = UiFactory::CreateText(name, parent, text, size, color, TextAnchor::MiddleCenter, bold);
  t->rectTransform()->Place(anchor, pos, box);
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 14;
  t->resizeTextMaxSize = size;
  return t;
}

Button* MakeButton(const std::string& name, Transform* parent, const std::string& label, Color color, Vector2 anchor, Vector2 pos,
                   Vector2 size) {
  Button* b = UiFactory::CreateButton(name, parent, label, color);
  b->GetComponent<RectTransform>()->Place(anchor, pos, size);
  if (Text* t = b->GetComponentInChildren<Text>()) {
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    // The font size the factory chose becomes the upper limit, so a long translation shrinks and a
    // short one keeps the normal button size.
    t->resizeTextMaxSize = t->fontSize;
  }
  return b;
}

// A white sprite tinted dark blue and stretched over the parent; `alpha` decides how much shows
// through, from 0.6 for the busy overlays to 0.78 for the matchmaking screen. Unlike the
// decorative images, it keeps the default raycastTarget.
GameObject* Dim(const std::string& name, Transform* parent, float alpha) {
  Image* dim = UiFactory::CreateImage(name, parent, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, alpha));
  dim->rectTransform()->Stretch();
  return dim->gameObject();
}

// A full-screen busy overlay: a turning ring and "Please wait".
GameObject* Busy(const std::string& name, Transform* parent) {
  GameObject* dim = Dim(name, parent, 0.6f);
  Image* spinner = UiFactory::CreateImage("Spinner", dim->transform(), scene_kit::BusyRing(), UiTheme::Gold(), Image::Type::Filled);
  spinner->fillMethod = Image::FillMethod::Radial360;
  // 0.72 of a full turn is an arc of about 259 degrees; the gap is what makes the turning visible.
  spinner->fillAmount = 0.72f;
  spinner->rectTransform()->Place({0.5f, 0.5f}, {0, 30}, {84, 84});
  spinner->raycastTarget = false;
  spinner->gameObject()->AddComponent<LoadingCircle>()->Speed = 320.0f;
  Label("Text", dim->transform(), TextOf(75, "Please wait"), 30, UiTheme::TextLight(), {0.5f, 0.5f}, {0, -50}, {600, 44});
  dim->SetActive(false);
  return dim;
}

// A popup card: title, message and one or two buttons.
struct Popup {
  GameObject* root = nullptr;
  Text* title = nullptr;
  Text* message = nullptr;
  Button* ok = nullptr;
  // Null when the popup was made without a second label.
  Button* second = nullptr;
};

// The dimmed background is the root and the card its child, so switching the root on or off shows
// or hides the whole popup. It starts hidden.
Popup MakePopup(const std::string& name, Transform* parent, const std::string& title, const std::string& message,
                const std::string& okLabel, const std::string& secondLabel = {}) {
  Popup p;
  p.root = Dim(name, parent, 0.7f);
  RectTransform* card = UiFactory::CreatePanel("Card", p.root->transform(), Color::Hex(0x22365A));
  card->Place({0.5f, 0.5f}, {0, 0}, {680, 380});
  p.title = Label("Title", card->transform(), title, 40, UiTheme::Gold(), {0.5f, 1}, {0, -50}, {620, 56});
  p.title->shadow = true;
  p.message = Label("Message", card->transform(), message, 28, UiTheme::TextLight(), {0.5f, 0.5f}, {0, 20}, {600, 140}, false);
  // Raises the minimum that Label sets from 14 to 16, so body text stays a little larger at its
  // smallest.
  p.message->resizeTextMinSize = 16;
  bool two = !secondLabel.empty();
  // A single button sits in the middle. With two, the centres are at 150 and -150 and each is 260
  // wide, so they cover 20 to 280 and -280 to -20: a gap of 40, inside the card's half width of
  // 340.
  p.ok = MakeButton("OK", card->transform(), okLabel, UiTheme::Accent(), {0.5f, 0}, {two ? 150.0f : 0.0f, 70}, {260, 84});
  if (two) p.second = MakeButton("Quit", card->transform(), secondLabel, UiTheme::Danger(), {0.5f, 0}, {-150, 70}, {260, 84});
  p.root->SetActive(false);
  return p;
}

// One player's side of the matchmaking card: the round picture over a ring, the name under it.
Image* PlayerSlot(Transform* card, float x, const std::string& caption, Text** name) {
  // The 184-wide picture is centred on this 200-wide circle, which leaves a gold rim of 8 all
  // round.
  Image* ring = UiFactory::CreateImage("Ring", card, SlotCircle(), UiTheme::Gold());
  ring->rectTransform()->Place({0.5f, 0.5f}, {x, 30}, {200, 200});
  ring->raycastTarget = false;
  // Starts without a sprite; the caller keeps the returned image so that a portrait can be set
  // later. The name label goes back through `name`, which must not be null.
  Image* pic = UiFactory::CreateImage("Picture", ring->transform(), nullptr, Color::White());
  pic->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {184, 184});
  pic->raycastTarget = false;
  Label("Caption", card, caption, 24, UiTheme::TextMuted(), {0.5f, 0.5f}, {x, 156}, {300, 32});
  *name = Label("Name", card, "", 32, UiTheme::TextLight(), {0.5f, 0.5f}, {x, -100}, {320, 44});
  return pic;
}

// The listener holds the manager weakly, so a click that arrives after the manager is destroyed
// does nothing.
void Bind(Button* b, PhotonMultiplayerManager* pmm, void (PhotonMultiplayerManager::*fn)()) {
  b->onClick.AddListener([ref = Ref<PhotonMultiplayerManager>(pmm), fn] {
    if (ref) (ref.get()->*fn)();
  });
}

}  // namespace

void MakeMatchmakingPicturesInBackground() {
  Pictures::MakeInBackground({{"matchmaking/slot_circle", DrawSlotCircle},
                              {"matchmaking/search_ring", DrawSearchRing}});
}

PhotonMultiplayerManager* CreateMultiplayerManager() {
  // A later call stops here, before anything is created, so there is no second canvas or second
  // set of listeners.
  if (auto* existing = PhotonMultiplayerManager::Instance()) return existing;
  Canvas* canvas = UiFactory::CreateCanvas("MultiplayerCanvas", kSortOrder);
  // The manager sits on the canvas's own object and the screens are its children, so one
  // DontDestroyOnLoad keeps them all together.
  GameObject* go = canvas->gameObject();
  DontDestroyOnLoad(go);
  Transform* root = canvas->transform();
  // The screens are set up before the manager wakes, so it finds them.
  go->SetActive(false);
  auto* pmm = go->AddComponent<PhotonMultiplayerManager>();
  pmm->DisconnectTime = 20.0f;
  pmm->SequenceDelay = 0.15f;
  pmm->N_Default = TextOf(91, "Opponent");

  // The matchmaking screen: you, VS, the opponent (or the searching pictures), status, Back.
  GameObject* screen = Dim("ScreenMatchMaking", root, 0.78f);
  // Solid: the menu's bright buttons and title would show through a see-through card.
  RectTransform* card = UiFactory::CreatePanel("Card", screen->transform(), UiTheme::PanelSolid(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, 0}, {940, 560});
  RectTransform* ribbon = UiFactory::CreatePanel("Ribbon", card->transform(), UiTheme::Accent(), UiTheme::kPanelRadius, true);
  // The ribbon is 36 wider than the card, so it overhangs by 18 on both sides. Its centre lies 8
  // above the card's top edge, so of its height of 84, 50 is above the edge and 34 below.
  ribbon->Place({0.5f, 1.0f}, {0, 8}, {976, 84}, {0.5f, 0.5f});
  Text* title = Label("Title", ribbon->transform(), TextOf(1, "MULTIPLAYER"), UiTheme::kTitleSize, UiTheme::TextLight(), {0.5f, 0.5f}, {0, 0},
                      {900, 70});
  title->shadow = true;
  Text* playerName = nullptr;
  Text* opponentName = nullptr;
  // The circles are centred at -260 and 260 with a radius of 100, so their inner edges are at -160
  // and 160. The VS box reaches from -80 to 80 and leaves 80 free on either side.
  pmm->Im_Player = PlayerSlot(card->transform(), -260, TextOf(92, "You"), &playerName);
  pmm->Im_Opponent = PlayerSlot(card->transform(), 260, TextOf(91, "Opponent"), &opponentName);
  pmm->T_PlayerName = playerName;
  pmm->T_OpponentName = opponentName;
  Label("VS", card->transform(), TextOf(93, "VS"), 64, UiTheme::Gold(), {0.5f, 0.5f}, {0, 30}, {160, 90})->shadow = true;
  // The searching animation sits over the opponent's picture and cycles the portraits.
  Image* search = UiFactory::CreateImage("ImMatchMaking", pmm->Im_Opponent->transform(), nullptr, Color::White());
  search->rectTransform()->Stretch();
  search->raycastTarget = false;
  Image* searchRing = UiFactory::CreateImage("Searching", search->transform(), SearchRing(), UiTheme::TextLight(), Image::Type::Filled);
  searchRing->fillMethod = Image::FillMethod::Radial360;
  searchRing->fillAmount = 0.3f;
  // Negative insets push the ring outwards: 184 plus 12 on both sides is 208, so it reaches 4
  // beyond the gold circle.
  searchRing->rectTransform()->Stretch(-12, -12, -12, -12);
  searchRing->raycastTarget = false;
  searchRing->gameObject()->AddComponent<LoadingCircle>()->Speed = 240.0f;
  // The manager gets the same object twice: as a GameObject to switch on and off, and as an Image
  // whose sprite can change. The ring is its child and disappears with it.
  pmm->ImMatchMaking = search->gameObject();
  pmm->ImMatchMakingPicture = search;
  pmm->T_Status = Label("Status", card->transform(), "", 28, UiTheme::TextLight(), {0.5f, 0}, {0, 108}, {860, 40}, false);
  Button* back = MakeButton("ButtonBack", card->transform(), TextOf(8, "BACK"), UiTheme::Secondary(), {0.5f, 0}, {0, 22}, {260, 72});
  Bind(back, pmm, &PhotonMultiplayerManager::OnClickBack);
  pmm->ButtonBack = back->gameObject();
  pmm->ScreenMatchMaking = screen;
  // Opening multiplayer for the first time pays the welcome bonus.
  screen->AddComponent<UnlockMultiplayer>();
  // Hidden while the canvas is still inactive, so UnlockMultiplayer does not wake until the screen
  // is first opened. Left active, it would wake as soon as the canvas is switched on.
  screen->SetActive(false);

  pmm->LoadingOverlay = Busy("LoadingOverlay", root);
  pmm->Loading_2 = Busy("Loading_2", root);
  pmm->LoadingBack = Busy("LoadingBack", root);

  Popup noNet = MakePopup("PopupConnection", root, TextOf(88, "Connection lost"), TextOf(87, "Could not connect."), TextOf(168, "OK"));
  // This OK button is handled here, without the manager: it closes the popup and the matchmaking
  // screen behind it. Both are held weakly, since either may be gone by the time of the click.
  noNet.ok->onClick.AddListener([popup = Ref<GameObject>(noNet.root), screenRef = Ref<GameObject>(screen)] {
    if (popup) popup->SetActive(false);
    if (screenRef) screenRef->SetActive(false);
  });
  pmm->PopupConnection = noNet.root;

  Popup left = MakePopup("PopupPlayerDis", root, TextOf(101, "Opponent left"), TextOf(104, "Your opponent has disconnected."), TextOf(168, "OK"));
  // The listener just calls the manager and does not hide the popup itself.
  Bind(left.ok, pmm, &PhotonMultiplayerManager::PlayerDisconnectPopupOK);
  pmm->PopupPlayerDis = left.root;

  // Title and message start empty, and the manager receives both texts and both buttons. The
  // second label must not be empty: MakePopup would then leave `second` null, and it is
  // dereferenced below.
  Popup overlay = MakePopup("OverlayRematch", root, "", "", TextOf(168, "OK"), TextOf(21, "MAIN MENU"));
  Bind(overlay.ok, pmm, &PhotonMultiplayerManager::OnClickOK);
  Bind(overlay.second, pmm, &PhotonMultiplayerManager::QuitFromNoInternet);
  pmm->OverlayRematch = overlay.root;
  pmm->T_Title = overlay.title;
  pmm->T_Rematch = overlay.message;
  pmm->ButtonOK = overlay.ok->gameObject();
  pmm->ButtonQuit = overlay.second->gameObject();

  // The manager's fields are filled by now, so it can wake. The screens and popups were switched
  // off one by one and stay hidden.
  go->SetActive(true);
  return pmm;
}

}  // namespace game
