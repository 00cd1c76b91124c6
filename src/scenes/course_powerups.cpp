/*
 * Builds a tray on the play screen, a popup with three cards on its own canvas and a toast on a
 * canvas above that, then wires them together. The PowerUp_Controller on the tray is the hub: the
 * selections, the in-play components and the open and close buttons hold a reference to it. Parts
 * are made before wires, because a selection needs its card, the toast and the controller to
 * exist. The UI_Manager's PopupNotCoins and ET are read once while building, so they have to be
 * set before the call.
 */
#include "scenes/course_powerups.h"

#include <string>
#include <tuple>

#include "flow/back_key.h"
#include "flow/button_blink.h"
#include "flow/ui_manager.h"
#include "localization/dynamic_translation.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "powerups/powerup_controller.h"
#include "powerups/powerup_jump_inuse.h"
#include "powerups/powerup_laser_inuse.h"
#include "powerups/powerup_selection.h"
#include "powerups/powerup_stop_inuse.h"
#include "services/notification_manager_pp.h"
#include "store/purchase_powerups.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;
using Powerups = PowerUp_Controller::Powerups;

namespace {

// Above the play screen and its tips, below the result screens (and their coins popup).
constexpr int kPopupSortOrder = 8;
// One step above the popup, so a message is drawn over the popup while it is open.
constexpr int kToastSortOrder = 9;

// Seconds each kind runs, and its price in coins.
constexpr int kLaserTime = 30, kJumpTime = 30, kStopTime = 30;
// A price is used twice: printed on the card's buy button and set as Price on the matching
// selection. Taking both from one constant keeps the label and the value equal.
constexpr int kLaserPrice = 100, kJumpPrice = 100, kStopPrice = 100;

// An id whose translation comes back empty yields the English wording, so a label is not left
// blank for want of a table entry.
std::string Tr(int id, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(id);
  return t.empty() ? english : t;
}

// One Look serves both the tray icon and the popup card of a kind, so the two stay recognisable as
// the same thing. The glyph points at a string literal, which lives as long as the program.
struct Look {
  Color colour;
  const char* glyph;
};
const Look kLaser{Color::Hex(0xE5484D), "\u2192"};
const Look kJump{Color::Hex(0x5CC46B), "\u2191"};
const Look kStop{Color::Hex(0x3A7BD5), "II"};

// The glyph's font size is half the disc size passed in: 46 gives 23 and 120 gives 60. It is fixed
// at creation, so a caller that resizes the disc afterwards does not change it. The glyph lets the
// pointer through, which leaves the disc itself as the thing that is pressed.
Image* Disc(const std::string& name, Transform* parent, const Look& look, float size) {
  Image* disc = UiFactory::CreateImage(name, parent, UiFactory::CircleSprite(size), look.colour);
  disc->rectTransform()->sizeDelta = {size, size};
  Text* g = UiFactory::CreateText("Glyph", disc->transform(), look.glyph, static_cast<int>(size * 0.5f), UiTheme::TextLight(),
                                  TextAnchor::MiddleCenter, true);
  g->rectTransform()->Stretch();
  g->raycastTarget = false;
  return disc;
}

// A marker with no graphic: its position is what counts, and the 1 by 1 size is nominal.
RectTransform* Anchor(const std::string& name, Transform* parent, Vector2 at) {
  RectTransform* rt = UiFactory::CreateRect(name, parent);
  rt->anchoredPosition = at;
  rt->sizeDelta = {1, 1};
  return rt;
}

// A tray icon with the outline behind it that drains with the time left.
Image* TrayIcon(const std::string& name, Transform* parent, const Look& look, RectTransform** rect) {
  RectTransform* root = UiFactory::CreateRect(name, parent);
  root->sizeDelta = {46, 46};
  Image* ring = UiFactory::CreateImage("Outline", root->transform(), UiFactory::CircleSprite(56), UiTheme::Gold(), Image::Type::Filled);
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillOrigin = 2;
  // The root is 46 across and the insets add 5 on each side, so the ring is 56 across. The disc is
  // created after it and covers the middle, which leaves a band 5 wide visible.
  ring->rectTransform()->Stretch(-5, -5, -5, -5);
  ring->raycastTarget = false;
  Image* disc = Disc("Icon", root->transform(), look, 46);
  disc->rectTransform()->Stretch();
  disc->raycastTarget = false;
  *rect = root;
  return ring;
}

// The pieces of a card that still need wiring once the selections exist. These are plain pointers
// into the UI tree, passed around by value; the struct owns nothing.
struct KindCard {
  CanvasGroup* group = nullptr;
  Button* pick = nullptr;
  Text* counter = nullptr;
  GameObject* tick = nullptr;
  PurchasePowerups* buy = nullptr;
};

// Builds the look and the buy button of one kind, but leaves the pick button without a handler:
// the selection it has to call is a different class for each kind and is added later by
// BuildCoursePowerups. Cards are 250 wide and x is their centre offset, so -280, 0 and 280 leave
// gaps of 30 and span 810 of the popup's 880.
KindCard BuildKindCard(Transform* parent, const std::string& id, float x, const Look& look, int nameId, const char* name, int price,
                       Powerups kind) {
  KindCard k;
  RectTransform* card = UiFactory::CreatePanel("Kind_" + id, parent, UiTheme::PanelLight(), 22, false);
  card->Place({0.5f, 0.5f}, {x, 8}, {250, 268});
  k.group = card->gameObject()->AddComponent<CanvasGroup>();
  Image* disc = Disc("Pick_" + id, card->transform(), look, 120);
  disc->rectTransform()->Place({0.5f, 1.0f}, {0, -72}, {116, 116}, {0.5f, 0.5f});
  // The button goes on the disc itself, so the disc is the press area. It is not made by
  // CreateButton, hence the target graphic is named by hand.
  k.pick = disc->gameObject()->AddComponent<Button>();
  k.pick->targetGraphic = disc;
  k.pick->pressedScale = 0.9f;
  Image* badge = UiFactory::CreateImage("Count", disc->transform(), UiFactory::CircleSprite(48), UiTheme::Gold());
  badge->rectTransform()->Place({1.0f, 1.0f}, {-8, -8}, {46, 46}, {0.5f, 0.5f});
  badge->raycastTarget = false;
  k.counter = UiFactory::CreateText("Text", badge->transform(), "0", 24, UiTheme::TextDark(), TextAnchor::MiddleCenter, true);
  k.counter->rectTransform()->Stretch();
  // The tick while selected or running: a green ring around the button.
  Image* ring = UiFactory::CreateImage("ImRight", disc->transform(), UiFactory::RoundedSprite(66, 7), UiTheme::Success(),
                                       Image::Type::Sliced);
  ring->rectTransform()->Stretch(-9, -9, -9, -9);
  ring->raycastTarget = false;
  Image* tick = UiFactory::CreateImage("Tick", ring->transform(), UiFactory::CircleSprite(40), UiTheme::Success());
  tick->rectTransform()->Place({0.0f, 1.0f}, {10, -10}, {40, 40}, {0.5f, 0.5f});
  Text* mark = UiFactory::CreateText("Mark", tick->transform(), "\u2713", 26, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  mark->rectTransform()->Stretch();
  // What is handed out as the tick is the ring; the check mark is its child, so switching the ring
  // on or off takes the mark with it.
  k.tick = ring->gameObject();
  k.tick->SetActive(false);
  badge->transform()->SetAsLastSibling();  // the count stays readable over the ring
  Text* label = UiFactory::CreateText("Name", card->transform(), Tr(nameId, name), 24, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  label->rectTransform()->Place({0.5f, 1.0f}, {0, -140}, {230, 36});
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 12;
  label->resizeTextMaxSize = 24;
  label->shadow = true;

  // Buy one more: the coin, the price and "+1".
  Button* buy = UiFactory::CreateButton("Buy_" + id, card->transform(), "", UiTheme::Accent());
  buy->rectTransform()->Place({0.5f, 0.0f}, {0, 18}, {200, 60});
  buy->pressedScale = 0.93f;
  Image* coin = UiFactory::CreateImage("Coin", buy->transform(), UiFactory::CircleSprite(36), UiTheme::Gold());
  coin->rectTransform()->Place({0.0f, 0.5f}, {14, 0}, {34, 34});
  coin->raycastTarget = false;
  Text* p = UiFactory::CreateText("Price", buy->transform(), std::to_string(price) + "  +1", 26, UiTheme::TextLight(),
                                  TextAnchor::MiddleCenter, true);
  p->rectTransform()->Stretch(56, 2, 10, 2);  // clear of the coin at the left end
  p->shadow = true;
  k.buy = buy->gameObject()->AddComponent<PurchasePowerups>();
  k.buy->PowerUp = k.buy->DefaultPowerup = kind;
  k.buy->CG = buy->gameObject()->AddComponent<CanvasGroup>();
  buy->onClick.AddListener([ref = Ref<PurchasePowerups>(k.buy)] {
    if (ref) ref->OnClickMe();
  });
  return k;
}

// The three selection classes are used through nothing but OnClickMe, so a template binds any of
// them without a common base class.
template <class Sel>
void BindPick(Button* b, Sel* sel) {
  b->onClick.AddListener([ref = Ref<Sel>(sel)] {
    if (ref) ref->OnClickMe();
  });
}

}  // namespace

// um, pli, pji and psi are written to without a test, so they must not be null. The
// Instruction_Manager is optional, but if there is one it must already be on um's object when this
// runs.
void BuildCoursePowerups(UI_Manager* um, Transform* trayParent, Powerup_Laser_InUse* pli, Powerup_Jump_InUse* pji,
                         Powerup_Stop_InUse* psi) {
  // --- the tray, top centre, under the level readouts ---
  RectTransform* area = UiFactory::CreateRect("PowerUpsTray", trayParent);
  area->Place({0.5f, 1.0f}, {0, -128}, {400, 60});
  // The scale applies to all children of the area, so the sizes and offsets below are values
  // before scaling: the 200 by 50 tray shows at 270 by 67.5.
  area->transform()->localScale = Vector3(1.35f, 1.35f, 1.0f);
  auto* pc = area->gameObject()->AddComponent<PowerUp_Controller>();
  // The anchors share a parent with the tray and the icons, so their positions can be compared
  // directly. The two on the left are 50 apart, which leaves 4 between icons 46 wide.
  pc->PosLeft_2 = Anchor("PosLeft_2", area->transform(), {-75, 0});
  pc->PosLeft_1 = Anchor("PosLeft_1", area->transform(), {-25, 0});
  pc->PosCenter = Anchor("PosCenter", area->transform(), {0, 0});
  pc->PosRight_1 = Anchor("PosRight_1", area->transform(), {72, 0});
  pc->PosRight_2 = Anchor("PosRight_2", area->transform(), {72, 0});
  RectTransform* tray = UiFactory::CreateRect("PowerupController", area->transform());
  tray->sizeDelta = {200, 50};
  pc->PowerupController = tray;
  RectTransform* back = UiFactory::CreatePanel("PowerupTry", tray->transform(), UiTheme::Panel(), 25, true);
  back->sizeDelta = {200, 50};
  pc->PowerupTry = back;
  Button* open = UiFactory::CreateButton("PowerupButton", back->transform(), Tr(148, "Power-ups"), UiTheme::Accent());
  open->rectTransform()->Place({0.0f, 0.5f}, {4, 0}, {184, 42}, {0.0f, 0.5f});
  if (Text* t = open->GetComponentInChildren<Text>()) {
    t->fontSize = 20;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 20;
  }
  open->pressedScale = 0.93f;
  pc->PowerupButton = open->gameObject();
  RectTransform* laserIcon = nullptr;
  RectTransform* jumpIcon = nullptr;
  RectTransform* stopIcon = nullptr;
  // TrayIcon gives two things to two users: the ring it returns goes to the in-play component, and
  // the icon's root, passed back through the last argument, goes to the controller.
  pli->ImOutline = TrayIcon("PowerupLaser", area->transform(), kLaser, &laserIcon);
  pji->ImOutline = TrayIcon("PowerupJump", area->transform(), kJump, &jumpIcon);
  psi->ImOutline = TrayIcon("PowerupStop", area->transform(), kStop, &stopIcon);
  pc->PowerupLaser = laserIcon;
  pc->PowerupJump = jumpIcon;
  pc->PowerupStop = stopIcon;
  pc->PLI = pli;
  pc->PJI = pji;
  pc->PSI = psi;
  pc->PopupCoins = um->PopupNotCoins;
  um->PowerUpsTray = area->gameObject();

  // The tap hint while a jump or a stop would act.
  for (auto [name, text, id] : {std::tuple{"Hint_Jump", "Tap Jump to hop your ball over trouble.", 152},
                               std::tuple{"Hint_Stop", "Tap Stop to halt your rolling ball.", 151}}) {
    // The hints hang from trayParent and not from the area, so the tray's scale does not touch
    // them and they can sit at the bottom of the screen.
    RectTransform* hint = UiFactory::CreatePanel(name, trayParent, Color(0.06f, 0.1f, 0.18f, 0.7f), 22, false);
    hint->Place({0.5f, 0.0f}, {0, 150}, {520, 46});
    Text* t = UiFactory::CreateText("Text", hint->transform(), "\u261D  " + Tr(id, text), 22, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
    t->rectTransform()->Stretch(10, 2, 10, 2);
    t->raycastTarget = false;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 12;
    t->resizeTextMaxSize = 22;
    // The next line picks the receiver by name, so the name is part of the wiring. Were
    // "Hint_Jump" renamed in the list alone, both hints would go to the stop component and the
    // second would replace the first.
    hint->gameObject()->SetActive(false);
    (std::string(name) == "Hint_Jump" ? pji->HandAnimation : psi->HandAnimation) = hint->gameObject();
  }

  // --- the popup ---
  Canvas* canvas = UiFactory::CreateCanvas("Canvas_Powerups", kPopupSortOrder);
  // Unlike the decorations, this full-screen image is not taken out of pointer hits, so a touch
  // beside the card stops here instead of reaching the play screen.
  Image* dim = UiFactory::CreateImage("PowerUpPopup", canvas->transform(), UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.6f));
  dim->rectTransform()->Stretch();
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, 10}, {880, 500});
  RectTransform* ribbon = UiFactory::CreatePanel("Ribbon", card->transform(), UiTheme::Accent(), UiTheme::kPanelRadius, true);
  ribbon->Place({0.5f, 1.0f}, {0, 8}, {916, 80}, {0.5f, 0.5f});
  Text* title = UiFactory::CreateText("Title", ribbon->transform(), Tr(148, "Power-ups"), UiTheme::kTitleSize, UiTheme::TextLight(),
                                      TextAnchor::MiddleCenter, true);
  title->rectTransform()->Stretch();
  title->shadow = true;
  auto tip = [&](const char* name, int id, const char* english) {
    Text* t = UiFactory::CreateText(name, card->transform(), Tr(id, english), 24, UiTheme::TextMuted(), TextAnchor::MiddleCenter, false);
    t->rectTransform()->Place({0.5f, 1.0f}, {0, -64}, {820, 40});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 12;
    t->resizeTextMaxSize = 24;
    return t->gameObject();
  };
  // The three tips share one place on the card, so one at a time may be active: the first starts
  // on, the other two off.
  pc->Tip1 = tip("Tip1", 149, "Tap a power-up to use it during your shot.");
  pc->Tip2 = tip("Tip2", 150, "Use the Aim Laser to see your path.");
  GameObject* tip3 = tip("Tip3", 145, "Great! You're ready to play.");
  pc->Tip2->SetActive(false);
  tip3->SetActive(false);

  KindCard laser = BuildKindCard(card->transform(), "Laser", -280, kLaser, 36, "Aim Laser", kLaserPrice, Powerups::Laser);
  KindCard jump = BuildKindCard(card->transform(), "Jump", 0, kJump, 40, "Jump Ball", kJumpPrice, Powerups::Jump);
  KindCard stop = BuildKindCard(card->transform(), "Stop", 280, kStop, 38, "Stop Ball", kStopPrice, Powerups::Stop);

  Button* close = UiFactory::CreateButton("CloseButton", card->transform(), Tr(168, "OK"), UiTheme::Secondary());
  close->rectTransform()->Place({0.5f, 0.0f}, {0, 26}, {240, 70});
  close->pressedScale = 0.93f;
  pc->CloseButton = close->gameObject();

  // The toast, over the popup.
  Canvas* toastCanvas = UiFactory::CreateCanvas("Canvas_Toast", kToastSortOrder);
  // The manager component goes on this root and the panel it handles is a child, so hiding or
  // fading the panel leaves the component's own object alone.
  RectTransform* toastRoot = UiFactory::CreateRect("Toast", toastCanvas->transform());
  toastRoot->Stretch();
  RectTransform* toast = UiFactory::CreatePanel("NotificationObj", toastRoot->transform(), Color::Hex(0x101A2C, 0.94f), 26, true);
  toast->Place({0.5f, 0.5f}, {0, -420}, {760, 56});
  Text* toastText = UiFactory::CreateText("Tex", toast->transform(), "", 24, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  toastText->rectTransform()->Stretch(16, 2, 16, 2);
  toastText->resizeTextForBestFit = true;
  toastText->resizeTextMinSize = 12;
  toastText->resizeTextMaxSize = 24;
  toastText->raycastTarget = false;
  auto* nm = toastRoot->gameObject()->AddComponent<NotificationManager_PP>();
  nm->Tex = toastText;
  nm->NotificationObj = toast;
  nm->CG = toast->gameObject()->AddComponent<CanvasGroup>();
  // The toast lies over the popup, so it has to let touches through to the buttons beneath it.
  nm->CG->blocksRaycasts = false;
  // The same position the panel was placed at above; keep the two in step.
  nm->Pos_Bottom = {0, -420};
  nm->Pos_up = {0, -300};
  nm->Speed_Up = 500.0f;
  nm->Delay_Fade = 1.6f;
  nm->Speed_Fade = 2.0f;

  // The three selections.
  auto* pls = laser.pick->gameObject()->AddComponent<Powerup_Laser_Selection>();
  auto* pjs = jump.pick->gameObject()->AddComponent<Powerup_Jump_Selection>();
  auto* pss = stop.pick->gameObject()->AddComponent<Powerup_Stop_Selection>();
  pls->Price = kLaserPrice;
  pjs->Price = kJumpPrice;
  pss->Price = kStopPrice;
  pls->MaxTime = kLaserTime;
  pjs->MaxTime = kJumpTime;
  pss->MaxTime = kStopTime;
  pls->T_Counter = laser.counter;
  pjs->T_Counter = jump.counter;
  pss->T_Counter = stop.counter;
  pls->ImRight = laser.tick;
  pjs->ImRight = jump.tick;
  pss->ImRight = stop.tick;
  pls->PC = pjs->PC = pss->PC = pc;
  pls->NM = pjs->NM = pss->NM = nm;
  // ET is copied from the manager at this moment. If it were set on the manager after this call,
  // the selections would not see it.
  pls->ET = pjs->ET = pss->ET = um->ET;
  // The laser selection alone gets the lesson's pieces: the two later tips, the close button and
  // the blink.
  pls->Tip2 = pc->Tip2;
  pls->Tip3 = tip3;
  pls->CloseButton = pc->CloseButton;
  pls->BB = laser.pick->gameObject()->AddComponent<Button_Blink>();
  BindPick(laser.pick, pls);
  BindPick(jump.pick, pjs);
  BindPick(stop.pick, pss);
  // A buy button sells one kind, named by its PowerUp, yet it is given all three selections, so it
  // can reach whichever belongs to that kind.
  for (PurchasePowerups* b : {laser.buy, jump.buy, stop.buy}) {
    b->PLS = pls;
    b->PJS = pjs;
    b->PSS = pss;
  }
  pli->PC = pji->PC = psi->PC = pc;
  pli->PLS = pls;
  pji->PJS = pjs;
  // The stop component's field is called PJS like the one on the jump component, but here it holds
  // the stop selection.
  psi->PJS = pss;

  // Opening and closing; the first opening from level 4 on is the power-up lesson.
  GameObject* popup = dim->gameObject();
  um->PowerUpPopup = popup;
  // The lookup is on the manager's own object. With none found, the lesson's wiring is skipped and
  // the handlers below pass over it.
  Instruction_Manager* im = um->GetComponent<Instruction_Manager>();
  if (im) {
    im->PopupPowerUps = popup;
    im->C_PopupPowerUps = canvas;
    im->Tip3 = tip3;
    im->PowerupButton = pc->PowerupButton;
    // The numbering runs jump, stop, laser, which differs from the cards' order on screen. PP_1
    // and CG1 describe the same card, and so on, so reorder them in pairs.
    im->PP_1 = jump.buy;
    im->PP_2 = stop.buy;
    im->PP_3 = laser.buy;
    im->CG1 = jump.group;
    im->CG2 = stop.group;
    im->CG3 = laser.group;
    im->BB = pls->BB;
  }
  // A press while the popup is already open is ignored. Otherwise the popup is switched on first,
  // so the controller and then the lesson check run with it active.
  open->onClick.AddListener([pcRef = Ref<PowerUp_Controller>(pc), popupRef = Ref<GameObject>(popup), imRef = Ref<Instruction_Manager>(im)] {
    if (!pcRef || !popupRef || pcRef->PopupEnabled) return;
    popupRef->SetActive(true);
    pcRef->OnPopup_Enabled();
    if (imRef) imRef->CheckForPowerUpInstructions();
  });
  // Each reference is tested by itself, so a missing one does not stop the others from being told.
  // The popup is hidden before the toast, the controller and the lesson hear of it.
  close->onClick.AddListener([pcRef = Ref<PowerUp_Controller>(pc), popupRef = Ref<GameObject>(popup), nmRef = Ref<NotificationManager_PP>(nm),
                              imRef = Ref<Instruction_Manager>(im)] {
    if (popupRef) popupRef->SetActive(false);
    if (nmRef) nmRef->OnPowerupPopup_Closed();
    if (pcRef) pcRef->OnPopup_Disabled();
    if (imRef) imRef->OnPowerUpInstructionShown();
  });
  // Back closes the popup as OK does; during the lesson, while OK is hidden, it keeps it open
  // rather than pausing over it.
  Back_Key::Make(popup, [closeRef = Ref<Button>(close)] {
    // Invoking the button's own event keeps a single closing path: whatever is added to OK's
    // handler also happens on Back.
    if (closeRef && closeRef->gameObject()->activeSelf()) closeRef->onClick.Invoke();
  });
  popup->SetActive(false);
}

}  // namespace game
