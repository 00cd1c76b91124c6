/*
 * Builds the store screen from code: a camera that draws the 3D previews, a Store_Script that
 * holds the state of the screen, and a canvas of buttons and texts laid over the picture. Small
 * helpers make the recurring widgets, and the section builders put them in place, store their
 * handles in fields of Store_Script and wire clicks to its methods through member pointers. Data
 * thus flows one way while building, from widgets and previews into the store object, and control
 * flows back through the click listeners. The store object and the previews must exist before the
 * sections are built, since those take pointers to both.
 */
#include "scenes/store_scene.h"

#include "flow/back_key.h"
#include "flow/show_coins.h"
#include "gameplay/flags_container.h"
#include "gameplay/skins_container.h"
#include "platform/render/render.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/save_game_manager.h"
#include "rewards/ad_rewarded.h"
#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"
#include "scenes/main_menu_scene.h"
#include "scenes/store_scene_preview.h"
#include "settings/settings_builder.h"
#include "settings/settings_canvas.h"
#include "store/store_script.h"
#include "store/turntable.h"

namespace game {
using namespace qf;
using namespace scene_kit;

namespace {

// Text ids of the store's own words in the language tables.
enum StoreText {
  kTextPlay = 0,
  kTextStore = 2,
  kTextSettings = 3,
  kTextBack = 8,
  kTextNotEnoughCoins = 25,
  kTextNeedMoreCoins = 26,
  kTextBalls = 28,
  kTextCourses = 29,
  kTextPowerups = 30,
  kTextFlags = 31,
  kTextBuy = 32,
  kTextSelect = 33,
  kTextSelected = 34,
  kTextOwned = 35,
  kTextAimLaser = 36,
  kTextAimLaserAbout = 37,
  kTextStopBall = 38,
  kTextStopBallAbout = 39,
  kTextJumpBall = 40,
  kTextJumpBallAbout = 41,
  // The category tabs add their index 0 to 6 to this id, so ids 42 to 48 must stay consecutive and
  // in the order of the arrays in BuildBallSection.
  kTextCountry = 42,  // then Special, Colours, Others, Sports, Nature, Animals
  kTextFree = 49,
  kTextOk = 168,
};

using StoreAction = void (Store_Script::*)();

// Wires a click to a Store_Script method given as a member pointer, so that one helper serves
// every such button. The listener keeps a Ref and tests it at the time of the click, so a click
// does nothing once the Ref no longer holds a store.
void On(Button* b, Store_Script* store, StoreAction fn) {
  b->onClick.AddListener([ref = Ref<Store_Script>(store), fn] {
    if (ref) (ref.get()->*fn)();
  });
}

// Takes the text's present size as the upper limit, so the wanted fontSize must be set before the
// call; best fit then shrinks long words down to minSize but does not grow short ones. Returns its
// argument so it can wrap the call that creates the text. A text whose own size is near or below
// 14 needs a smaller minSize, as the size 18 "owned" tag does with 10.
Text* Fit(Text* t, int minSize = 14) {
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = minSize;
  t->resizeTextMaxSize = t->fontSize;
  return t;
}

// Makes the standard text button from a text id and places it by anchor. Callers that need a
// corner as pivot call Place again on the result, and that second call decides the final
// rectangle.
Button* ButtonOf(const std::string& name, Transform* parent, int textId, Color colour, Vector2 anchor, Vector2 pos, Vector2 size,
                 int fontSize = UiTheme::kButtonTextSize) {
  Button* b = CreateTextButton(name, parent, textId, colour);
  b->rectTransform()->Place(anchor, pos, size);
  if (Text* t = b->GetComponentInChildren<Text>()) {
    t->fontSize = fontSize;
    // Comes after fontSize, because Fit copies that value as its cap: a tab made with 26 may
    // shrink to 14 but not exceed 26.
    Fit(t);
    t->shadow = true;
  }
  b->pressedScale = 0.93f;
  return b;
}

// Makes a previous or next button for a section, anchored at the centre of its parent. The glyph
// is a plain character and not a text id, so it does not go through the language tables.
Button* RoundArrow(const std::string& name, Transform* parent, const char* glyph, Vector2 pos) {
  Button* b = UiFactory::CreateButton(name, parent, glyph, UiTheme::PanelLight());
  b->rectTransform()->Place({0.5f, 0.5f}, pos, {84, 84});
  if (auto* img = b->GetComponent<Image>()) img->sprite = UiFactory::CircleSprite(84);
  // Sets the size and the best-fit cap together, so a cap left over from the factory cannot
  // disagree with the new size.
  if (Text* t = b->GetComponentInChildren<Text>()) t->fontSize = t->resizeTextMaxSize = 44;
  b->pressedScale = 0.88f;
  return b;
}

// Draws a coin as two nested discs with a letter, scaled from one size. The discs are taken out of
// raycasts because the mark also sits on buttons, where it must not catch the pointer.
Image* CoinMark(Transform* parent, Vector2 anchor, Vector2 pos, float size) {
  Image* coin = UiFactory::CreateImage("Coin", parent, UiFactory::CircleSprite(size), UiTheme::Gold());
  coin->rectTransform()->Place(anchor, pos, {size, size});
  coin->raycastTarget = false;
  Image* rim = UiFactory::CreateImage("CoinRim", coin->transform(), UiFactory::CircleSprite(size), Color::Hex(0xE9A91F));
  // The inner disc is inset by 16% on each side and so covers 68% of the width: for a coin of 96
  // the inset is 15.36 and the inner disc is about 65 across.
  rim->rectTransform()->Stretch(size * 0.16f, size * 0.16f, size * 0.16f, size * 0.16f);
  rim->raycastTarget = false;
  Text* q = UiFactory::CreateText("CoinMark", rim->transform(), "Q", static_cast<int>(size * 0.42f), Color::Hex(0xFFF1B8),
                                  TextAnchor::MiddleCenter, true);
  q->rectTransform()->Stretch();
  return coin;
}

// A padlock: a gold shackle over a dark body with a keyhole.
GameObject* Padlock(Transform* parent, Vector2 pos, float size) {
  // Every measure derives from size. The root is 1.2 times as high as wide, the pale shackle hangs
  // 0.7 down from the top and the gold body rises 0.72 from the bottom, so they overlap by 0.22.
  // At size 70 that is a root 84 high with an overlap of about 15, and the body, created later,
  // hides the lower ends of the shackle. The root object is returned so that a single handle
  // covers the whole lock.
  RectTransform* root = UiFactory::CreateRect("Lock", parent);
  root->Place({0.5f, 0.5f}, pos, {size, size * 1.2f});
  Image* shackle = UiFactory::CreateImage("Shackle", root->transform(), UiFactory::RoundedSprite(size * 0.3f, size * 0.11f),
                                          Color::Hex(0xD8DEE8), Image::Type::Sliced);
  shackle->rectTransform()->Place({0.5f, 1.0f}, {0, 0}, {size * 0.62f, size * 0.7f}, {0.5f, 1.0f});
  shackle->raycastTarget = false;
  Image* body = UiFactory::CreateImage("Body", root->transform(), UiFactory::RoundedSprite(size * 0.16f), UiTheme::Gold(),
                                       Image::Type::Sliced);
  body->rectTransform()->Place({0.5f, 0.0f}, {0, 0}, {size, size * 0.72f}, {0.5f, 0.0f});
  body->raycastTarget = false;
  Image* hole = UiFactory::CreateImage("Keyhole", body->transform(), UiFactory::CircleSprite(size * 0.2f), Color::Hex(0x5A3A0A));
  hole->rectTransform()->Place({0.5f, 0.5f}, {0, size * 0.04f}, {size * 0.2f, size * 0.2f});
  hole->raycastTarget = false;
  return root->gameObject();
}

// The green "selected" badge: a tick and the word.
GameObject* SelectedBadge(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
  // The height drives the layout: at 72 the corner radius is 36, which gives fully round ends, the
  // tick disc is 48 across, and the label starts 72 from the left, leaving the tick its own
  // square.
  RectTransform* pill = UiFactory::CreatePanel(name, parent, UiTheme::Success(), size.y * 0.5f, true);
  pill->Place({0.5f, 0.5f}, pos, size);
  Image* tick = UiFactory::CreateImage("Tick", pill->transform(), UiFactory::CircleSprite(48), Color::White());
  tick->rectTransform()->Place({0.0f, 0.5f}, {size.y * 0.5f + 6, 0}, {size.y - 24, size.y - 24});
  Text* mark = UiFactory::CreateText("Mark", tick->transform(), "\u2713", static_cast<int>(size.y * 0.4f), UiTheme::Success(),
                                     TextAnchor::MiddleCenter, true);
  mark->rectTransform()->Stretch();
  Text* t = Fit(CreateLabel("Label", pill->transform(), kTextSelected, 30, UiTheme::TextLight(), TextAnchor::MiddleCenter, true));
  t->rectTransform()->Stretch(size.y, 4, 16, 4);
  t->shadow = true;
  return pill->gameObject();
}

// A buy button: the coin and the price on the left, the word on the right.
Button* BuyButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Text** price) {
  // Returns the button and hands the price text back through the price pointer, which is written
  // without a test and so must not be null. The price starts as "0", and the caller or the store
  // fills in the real one.
  Button* b = ButtonOf(name, parent, kTextBuy, UiTheme::Accent(), anchor, pos, size);
  Text* label = b->GetComponentInChildren<Text>();
  label->alignment = TextAnchor::MiddleRight;
  label->rectTransform()->Stretch(size.x * 0.52f, 4, 20, 4);
  RectTransform* pill = UiFactory::CreatePanel("PricePill", b->transform(), Color(0.0f, 0.0f, 0.0f, 0.22f), (size.y - 16) * 0.5f, false);
  // The pill takes half of the button's width and leaves 8 above and below. For a 320 by 76 button
  // it is 160 by 60 with round ends, and the price inside has 68 kept free on the left for the
  // coin and 10 on the right, so 82 remain and Fit shrinks longer numbers.
  pill->Place({0.0f, 0.5f}, {8, 0}, {size.x * 0.5f, size.y - 16}, {0.0f, 0.5f});
  CoinMark(pill->transform(), {0.0f, 0.5f}, {8, 0}, size.y - 28);  // at the pill's left end, clear of the price
  *price = Fit(UiFactory::CreateText("Price", pill->transform(), "0", static_cast<int>(size.y * 0.42f), UiTheme::TextLight(),
                                     TextAnchor::MiddleCenter, true));
  (*price)->rectTransform()->Stretch(size.y - 8, 2, 10, 2);
  (*price)->shadow = true;
  return b;
}

// Carries the handles of one chooser row back to the section builder, which copies them into its
// own set of store fields; this lets balls and courses share the same row code.
struct Chooser {
  GameObject* selected = nullptr;
  GameObject* select = nullptr;
  GameObject* purchase = nullptr;
  Text* price = nullptr;
  Text* name = nullptr;
};

// The name of the item on display and the row under it: selected badge, select or buy.
Chooser ChooserRow(Transform* section, Store_Script* store, StoreAction select, StoreAction purchase, float x) {
  // The badge, the select button and the buy button are placed on the same spot, and all of them
  // are left active here. Whoever holds the returned handles must show one at a time, or they
  // cover each other.
  Chooser c;
  RectTransform* plate = UiFactory::CreatePanel("NamePlate", section, UiTheme::Panel(), 26, false);
  plate->Place({0.5f, 0.5f}, {x, -222}, {360, 52});
  c.name = Fit(UiFactory::CreateText("Name", plate->transform(), "", 30, UiTheme::TextLight(), TextAnchor::MiddleCenter, true));
  c.name->rectTransform()->Stretch(12, 2, 12, 2);
  c.name->shadow = true;
  c.selected = SelectedBadge("Selected", section, {x, -292}, {300, 72});
  Button* sel = ButtonOf("Select", section, kTextSelect, UiTheme::Secondary(), {0.5f, 0.5f}, {x, -292}, {300, 72});
  On(sel, store, select);
  // Owned but not in use: a small "owned" tag above the button.
  RectTransform* tag = UiFactory::CreatePanel("OwnedTag", sel->transform(), UiTheme::Gold(), 14, false);
  // As a child of the select button the tag appears and disappears with it. The pivot at the
  // middle of its right side makes it straddle the button's top edge: with a height of 30 and an
  // offset of 8 it reaches 23 above the edge and 7 below.
  tag->Place({1.0f, 1.0f}, {-10, 8}, {120, 30}, {1.0f, 0.5f});
  Text* tt = Fit(CreateLabel("Label", tag->transform(), kTextOwned, 18, UiTheme::TextDark(), TextAnchor::MiddleCenter, true), 10);
  tt->rectTransform()->Stretch(6, 2, 6, 2);
  c.select = sel->gameObject();
  Button* buy = BuyButton("Purchase", section, {0.5f, 0.5f}, {x, -292}, {320, 76}, &c.price);
  On(buy, store, purchase);
  c.purchase = buy->gameObject();
  return c;
}

// Makes an empty rectangle as large as its parent. Widgets inside can then be placed as if they
// were on the canvas itself, while one active flag on the section switches them together.
RectTransform* Section(const std::string& name, Transform* root) {
  RectTransform* s = UiFactory::CreateRect(name, root);
  s->Stretch();
  return s;
}

// Builds the ball page and hands the store both the renderer and the mesh filter of the preview
// ball, so that look and shape can each be changed. The preview is not a child of the canvas, and
// a follower on keeper ties its visibility to the section.
void BuildBallSection(Store_Script* store, Transform* root, const StorePreviews& pv, GameObject* keeper) {
  RectTransform* s = Section("SectionBall", root);
  store->SectionBall = s->gameObject();
  // The category column.
  RectTransform* column = UiFactory::CreatePanel("Categories", s->transform(), UiTheme::Panel(), 24, true);
  column->Place({0.0f, 1.0f}, {20, -214}, {226, 476}, {0.0f, 1.0f});
  // The arrays of images, texts and actions run in parallel with the text ids from kTextCountry
  // on. Index 2, for example, joins Im_Colors, T_Colors, Tab_Colors and text id 44, so a category
  // must be added or moved in all of them at once.
  Ref<Image>* images[] = {&store->Im_Country, &store->Im_Special, &store->Im_Colors, &store->Im_Others,
                          &store->Im_Sports, &store->Im_Nature, &store->Im_Animal};
  Ref<Text>* texts[] = {&store->T_Country, &store->T_Special, &store->T_Colors, &store->T_Others,
                        &store->T_Sports, &store->T_Nature, &store->T_Animal};
  StoreAction tabs[] = {&Store_Script::Tab_Country, &Store_Script::Tab_Special, &Store_Script::Tab_Colors, &Store_Script::Tab_Others,
                        &Store_Script::Tab_Sports, &Store_Script::Tab_Nature, &Store_Script::Tab_Animal};
  for (int i = 0; i < 7; ++i) {
    // Rows are 66 apart and 56 high, which leaves gaps of 10. The seventh row has an offset of
    // -434 in a column 476 high, so another row would not fit without a taller column.
    Button* b = ButtonOf("Tab_" + std::to_string(i), column->transform(), kTextCountry + i, UiTheme::PanelLight(), {0.5f, 1.0f},
                         {0, -38.0f - 66.0f * i}, {200, 56}, 26);
    On(b, store, tabs[i]);
    *images[i] = b->GetComponent<Image>();
    *texts[i] = b->GetComponentInChildren<Text>();
  }
  // The arrows stand at equal distances of 260 from x = 33, the same centre that the chooser row
  // uses. It matches the preview, which stands 0.25 units to the right at about 130 pixels per
  // unit, so 32.5 pixels. Move the preview and these numbers must move too.
  On(RoundArrow("Previous", s->transform(), "<", {-227, -7}), store, &Store_Script::OnClick_Previous_Ball);
  On(RoundArrow("Next", s->transform(), ">", {293, -7}), store, &Store_Script::OnClick_Next_Ball);
  store->LockBall = Padlock(s->transform(), {150, -95}, 70);
  Chooser c = ChooserRow(s->transform(), store, &Store_Script::OnClick_Select_Ball, &Store_Script::OnClick_Purchase_Ball, 33);
  store->TextBallName = c.name;
  store->Button_BallSelected = c.selected;
  store->Button_BallSelect = c.select;
  store->Button_BallPurchase = c.purchase;
  store->TextStatus_Ball = c.price;
  store->Ball_Renderer = pv.ballRenderer;
  store->BallMesh = pv.ballMesh;
  // The follower is added to keeper, which is neither the section it reads nor the preview it
  // switches. Turning either of those off therefore does not turn off the follower that must bring
  // the preview back.
  auto* follow = keeper->AddComponent<Follow_Active>();
  follow->Source = s->gameObject();
  follow->Target = pv.ballRoot;
}

// Follows the ball page without categories. The arrows are 293 from the centre at 33 instead of
// 260, which leaves room for the wider course model.
void BuildTrackSection(Store_Script* store, Transform* root, const StorePreviews& pv, GameObject* keeper) {
  RectTransform* s = Section("SectionTrack", root);
  store->SectionTrack = s->gameObject();
  On(RoundArrow("Previous", s->transform(), "<", {-260, -7}), store, &Store_Script::OnClick_Previous_Track);
  On(RoundArrow("Next", s->transform(), ">", {326, -7}), store, &Store_Script::OnClick_Next_Track);
  store->LockTrack = Padlock(s->transform(), {200, -110}, 70);
  Chooser c = ChooserRow(s->transform(), store, &Store_Script::OnClick_Select_Track, &Store_Script::OnClick_Purchase_Track, 33);
  store->TextTrackName = c.name;
  store->Button_TrackSelected = c.selected;
  store->Button_TrackSelect = c.select;
  store->Button_TrackPurchase = c.purchase;
  store->TextStatus_Track = c.price;
  // The four tiles are handed over in the order in which the preview creates them: three in a row
  // from left to right, then the one that forms the short arm of the L.
  store->R1 = pv.tiles[0];
  store->R2 = pv.tiles[1];
  store->R3 = pv.tiles[2];
  store->R4 = pv.tiles[3];
  auto* follow = keeper->AddComponent<Follow_Active>();
  follow->Source = s->gameObject();
  follow->Target = pv.trackRoot;
}

// Holds the parts of a card that change with the stock. The buy button is missing because its
// click is already wired while the card is built.
struct PowerupCard {
  GameObject* counter = nullptr;
  GameObject* plus = nullptr;
  Text* count = nullptr;
};

// Builds one card and returns its stock markers. Counter and plus share the same corner of the
// icon and both start active, so the store has to hide one of them according to the number owned.
PowerupCard BuildPowerupCard(const std::string& kind, Transform* section, Store_Script* store, float x, int nameId, int aboutId, Color colour,
                             const char* glyph, int price, StoreAction buy) {
  PowerupCard pc;
  RectTransform* card = UiFactory::CreatePanel("Card_" + kind, section, UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {x, -50}, {300, 372});
  Image* disc = UiFactory::CreateImage("Icon", card->transform(), UiFactory::CircleSprite(130), colour);
  disc->rectTransform()->Place({0.5f, 1.0f}, {0, -78}, {120, 120}, {0.5f, 0.5f});
  Text* g = UiFactory::CreateText("Glyph", disc->transform(), glyph, 64, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  g->rectTransform()->Stretch();
  g->shadow = true;
  // The stock: a gold counter when some are owned, a green plus when none are.
  Image* counter = UiFactory::CreateImage("Counter", disc->transform(), UiFactory::CircleSprite(56), UiTheme::Gold());
  counter->rectTransform()->Place({1.0f, 1.0f}, {-10, -10}, {56, 56}, {0.5f, 0.5f});
  pc.count = UiFactory::CreateText("Count", counter->transform(), "0", 28, UiTheme::TextDark(), TextAnchor::MiddleCenter, true);
  pc.count->rectTransform()->Stretch();
  pc.counter = counter->gameObject();
  Image* plus = UiFactory::CreateImage("Plus", disc->transform(), UiFactory::CircleSprite(56), UiTheme::Success());
  plus->rectTransform()->Place({1.0f, 1.0f}, {-10, -10}, {56, 56}, {0.5f, 0.5f});
  Text* pt = UiFactory::CreateText("Mark", plus->transform(), "+", 36, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  pt->rectTransform()->Stretch();
  pc.plus = plus->gameObject();
  Text* name = Fit(CreateLabel("Name", card->transform(), nameId, 32, UiTheme::TextLight(), TextAnchor::MiddleCenter, true));
  name->rectTransform()->Place({0.5f, 1.0f}, {0, -146}, {280, 42});
  name->shadow = true;
  Text* about = CreateLabel("About", card->transform(), aboutId, 21, UiTheme::TextMuted(), TextAnchor::UpperCenter, false);
  about->rectTransform()->Place({0.5f, 1.0f}, {0, -192}, {270, 80}, {0.5f, 1.0f});
  Fit(about, 12);
  Text* priceText = nullptr;
  Button* b = BuyButton("Buy_" + kind, card->transform(), {0.5f, 0.0f}, {0, 22}, {264, 72}, &priceText);
  // The price is written once, while the scene is built, and its text is not returned to the
  // caller. A later change of the store's price field would not show on the card.
  priceText->text = std::to_string(price);
  On(b, store, buy);
  return pc;
}

void BuildPowerupSection(Store_Script* store, Transform* root) {
  RectTransform* s = Section("SectionPowerups", root);
  store->SectionPowerups = s->gameObject();
  // Three cards left of the column that holds PLAY and the free coins, clear of both.
  constexpr float kLeft = -450, kStep = 320;
  // The card centres fall at -450, -130 and 190. With cards 300 wide this leaves gaps of 20 and
  // puts the last right edge at 340. The prices are read from the store here, so they must have
  // their values before this section is built.
  PowerupCard laser = BuildPowerupCard("Laser", s->transform(), store, kLeft, kTextAimLaser, kTextAimLaserAbout, Color::Hex(0xE5484D), "\u2192",
                                       store->PriceLaser, &Store_Script::Buy_Laser);
  PowerupCard stop = BuildPowerupCard("Stops", s->transform(), store, kLeft + kStep, kTextStopBall, kTextStopBallAbout, Color::Hex(0x3A7BD5), "II",
                                      store->PriceStops, &Store_Script::Buy_Stops);
  PowerupCard jump = BuildPowerupCard("Jump", s->transform(), store, kLeft + 2 * kStep, kTextJumpBall, kTextJumpBallAbout, Color::Hex(0x5CC46B), "\u2191",
                                      store->PriceJump, &Store_Script::Buy_Jump);
  store->ImCounterLaser = laser.counter;
  store->ImPlusLaser = laser.plus;
  store->TextCounterLaser = laser.count;
  store->ImCounterStops = stop.counter;
  store->ImPlusStops = stop.plus;
  store->TextCounterStops = stop.count;
  store->ImCounterJump = jump.counter;
  store->ImPlusJump = jump.plus;
  store->TextCounterJump = jump.count;
}

// Flags have no lock, price or buy button. A "free" tag takes the place where the other pages show
// the item's name, and below it there is just the badge or the select button.
void BuildFlagSection(Store_Script* store, Transform* root, const StorePreviews& pv, GameObject* keeper) {
  RectTransform* s = Section("SectionFlag", root);
  store->SectionFlag = s->gameObject();
  On(RoundArrow("Previous", s->transform(), "<", {-227, -7}), store, &Store_Script::OnPrevious_Flag);
  On(RoundArrow("Next", s->transform(), ">", {293, -7}), store, &Store_Script::OnNext_Flag);
  RectTransform* plate = UiFactory::CreatePanel("FreeTag", s->transform(), UiTheme::Success(), 20, false);
  plate->Place({0.5f, 0.5f}, {33, -222}, {160, 44});
  Text* free = Fit(CreateLabel("Label", plate->transform(), kTextFree, 26, UiTheme::TextLight(), TextAnchor::MiddleCenter, true));
  free->rectTransform()->Stretch(8, 2, 8, 2);
  // The badge and the select button lie on the same rectangle, so the store needs both handles to
  // show one and hide the other.
  store->TextSelected = SelectedBadge("Selected", s->transform(), {33, -292}, {300, 72});
  Button* sel = ButtonOf("Select", s->transform(), kTextSelect, UiTheme::Secondary(), {0.5f, 0.5f}, {33, -292}, {300, 72});
  On(sel, store, &Store_Script::OnSelect_Flag);
  store->ButtonSelectFlag = sel->gameObject();
  store->R_Flag = pv.flag;
  auto* follow = keeper->AddComponent<Follow_Active>();
  follow->Source = s->gameObject();
  follow->Target = pv.flagRoot;
}

// Builds the "not enough coins" message as a full-screen dim sheet with a card on it, and returns
// the sheet. Showing or hiding that one object handles the card as well.
GameObject* BuildCoinsPopup(Transform* root) {
  Image* dim = UiFactory::CreateImage("Popup_Coins", root, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.7f));
  dim->rectTransform()->Stretch();
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), Color::Hex(0x22365A));
  card->Place({0.5f, 0.5f}, {0, -20}, {660, 380});
  CoinMark(card->transform(), {0.5f, 1.0f}, {0, 0}, 96);
  Text* title = Fit(CreateLabel("Title", card->transform(), kTextNotEnoughCoins, 40, UiTheme::Gold(), TextAnchor::MiddleCenter, true));
  title->rectTransform()->Place({0.5f, 1}, {0, -64}, {600, 56}, {0.5f, 1});
  title->shadow = true;
  Text* body = Fit(CreateLabel("Message", card->transform(), kTextNeedMoreCoins, 26, UiTheme::TextLight()));
  body->rectTransform()->Place({0.5f, 0.5f}, {0, 10}, {580, 110});
  Button* ok = ButtonOf("Ok", card->transform(), kTextOk, UiTheme::Accent(), {0.5f, 0}, {0, 62}, {260, 80});
  // Replaces the rectangle given to ButtonOf in the line above: the button ends up 260 by 76 with
  // its lower edge 36 above the card's. Changes to the position or size in the earlier call have
  // no effect.
  ok->rectTransform()->Place({0.5f, 0}, {0, 36}, {260, 76});
  // OK merely deactivates the sheet, so the same popup can be opened again without being rebuilt.
  ok->onClick.AddListener([ref = Ref<GameObject>(dim->gameObject())] {
    if (ref) ref->SetActive(false);
  });
  // The popup starts hidden, and the store opens it through the handle returned here.
  dim->gameObject()->SetActive(false);
  return dim->gameObject();
}

// Free coins for a video: a play mark, "+50" and a coin, grey while no video is ready.
void BuildFreeCoins(Transform* root, ShowCoins* counter) {
  // One constant feeds both the label and the reward given to the ad handler, so the number on the
  // button and the number paid out stay equal.
  constexpr int kFreeCoins = 50;
  Button* b = UiFactory::CreateButton("FreeCoins", root, "", UiTheme::Success());
  // Sits right above PLAY with the same right margin and width: PLAY starts 22 from the bottom and
  // is 96 high, so it ends at 118, and this button begins 16 higher at 134.
  b->rectTransform()->Place({1, 0}, {-24, 134}, {240, 76}, {1, 0});
  b->pressedScale = 0.93f;
  // The factory's own label is empty and is switched off, because the amount, the play mark and
  // the coin are separate children.
  if (Text* t = b->GetComponentInChildren<Text>()) t->gameObject()->SetActive(false);
  Image* play = UiFactory::CreateImage("Play", b->transform(), UiSprites::Arrow(34, 0.0f), UiTheme::TextLight());
  play->rectTransform()->Place({0.0f, 0.5f}, {38, 0}, {34, 34});
  play->raycastTarget = false;
  Text* amount = UiFactory::CreateText("Amount", b->transform(), "+" + std::to_string(kFreeCoins), 34, UiTheme::TextLight(),
                                       TextAnchor::MiddleCenter, true);
  // The insets leave 240 - 78 - 74 = 88 for the amount. This text does not go through Fit, so
  // check the width before raising the number of digits.
  amount->rectTransform()->Stretch(78, 4, 74, 4);  // between the play mark and the coin
  amount->shadow = true;
  amount->raycastTarget = false;
  CoinMark(b->transform(), {1.0f, 0.5f}, {-20, 0}, 44);
  auto* h = b->gameObject()->AddComponent<VideoAd_For_ExtraCredits>();
  h->RewardCredits = kFreeCoins;
  h->SC = counter;
  h->ParticlePos = b->transform();
  b->gameObject()->AddComponent<Check_RewardedVideo>();
  b->onClick.AddListener([ref = Ref<VideoAd_For_ExtraCredits>(h)] {
    if (ref) ref->ShowVideoAd();
  });
}

}  // namespace

// Sets up the scene in order of dependency: camera and containers, previews, the store object,
// then the canvas whose widgets refer to it. The popup and the settings canvas are connected last.
void BuildStoreScene() {
  GameObject* camGo = CreateSceneCamera(LevelType::Level_Type::Store, Music_Manager::Scene_Type::Menu);
  Camera* cam = camGo->GetComponent<Camera>();
  cam->clearFlags = CameraClearFlags::Skybox;
  // Tied to the placement of the previews: at a depth of 10, a vertical angle of 30 degrees shows
  // 2 * 10 * tan(15°), about 5.36 units. Another angle would change the pixels per unit and pull
  // the models out of line with the arrows and plates.
  cam->fieldOfView = 30.0f;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 50.0f;
  // The mask has a single bit set, so this camera draws nothing but the preview layer. A new model
  // has to be put on that layer with all its children, or it stays invisible.
  cam->cullingMask = 1u << kStorePreviewLayer;
  camGo->AddComponent<Skins_Container>();
  camGo->AddComponent<FlagsContainer>();
  // Besides creating the models, this call resets the render settings and sets the sky colours and
  // the light, so the skybox background chosen above depends on it.
  StorePreviews previews = BuildStorePreviews();

  GameObject* storeGo = GameObject::Create("Store");
  Store_Script* store = storeGo->AddComponent<Store_Script>();
  // Both containers are looked up on the camera object, so they must have been added to it before
  // this point.
  store->SC = camGo->GetComponent<Skins_Container>();
  store->FC = camGo->GetComponent<FlagsContainer>();
  // Both states get the same shape, so the colours that follow are what sets a chosen tab apart
  // from the others.
  store->S_Selected = UiFactory::RoundedSprite(UiTheme::kButtonRadius);
  store->S_NotSelected = UiFactory::RoundedSprite(UiTheme::kButtonRadius);
  store->ColIm_Selected = UiTheme::Accent();
  store->ColIm_NotSelected = UiTheme::PanelLight();
  store->ColText_Selected = UiTheme::TextLight();
  store->ColText_NotSelected = UiTheme::TextMuted();

  Canvas* canvas = UiFactory::CreateCanvas("StoreCanvas", 0);
  Transform* root = canvas->transform();

  // Header: back, title, settings, the coin balance.
  RectTransform* header = UiFactory::CreatePanel("Header", root, UiTheme::Panel(), 0, false);
  // The anchors span the full width and sizeDelta.x is 0, so the bar follows the width of the
  // canvas at a fixed height of 100.
  header->anchorMin = {0, 1};
  header->anchorMax = {1, 1};
  header->pivot = {0.5f, 1};
  header->sizeDelta = {0, 100};
  header->anchoredPosition = {0, 0};
  Button* back = ButtonOf("Back", root, kTextBack, UiTheme::Secondary(), {0, 1}, {0, 0}, {180, 68});
  // Placed again with the top left corner as pivot, so the offsets measure from edge to edge. 16
  // above, 68 of button and 16 below fill the header's 100.
  back->rectTransform()->Place({0, 1}, {24, -16}, {180, 68}, {0, 1});
  On(back, store, &Store_Script::OnClick_MainMenu);
  // The back key: an open popup first (the settings screen), then back to the menu.
  root->gameObject()->AddComponent<Back_Key>()->RootAction = [s = Ref<Store_Script>(store)] { if (s) s->OnClick_MainMenu(); };
  RectTransform* coins = CreateCoinCounter(root);
  Button* settingsButton = ButtonOf("Settings", root, kTextSettings, UiTheme::PanelLight(), {1, 1}, {0, 0}, {210, 64}, 26);
  settingsButton->rectTransform()->Place({1, 1}, {-276, -18}, {210, 64}, {1, 1});
  On(settingsButton, store, &Store_Script::OnClick_Settings);
  Text* title = CreateLabel("Title", root, kTextStore, 50, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  // Takes the rectangles of the Back and Settings buttons as its bounds, so it has to follow their
  // final Place calls.
  FitBetween(title->rectTransform(), back->rectTransform(), settingsButton->rectTransform(), -14, 72);
  title->shadow = true;
  title->outline = true;
  title->outlineColor = Color::Hex(0x7A3B12, 0.9f);
  title->outlineWidth = 2.0f;

  // The four section tabs.
  Ref<Image>* headImages[] = {&store->ImHeader_Balls, &store->ImHeader_Tracks, &store->ImHeader_Powerups, &store->ImHeader_Flags};
  // Images, texts, actions and text ids share the index i, so all four arrays must keep the order
  // balls, courses, power-ups, flags.
  Ref<Text>* headTexts[] = {&store->TextHeader_Balls, &store->TextHeader_Tracks, &store->TextHeader_Powerups, &store->TextHeader_Flags};
  StoreAction sections[] = {&Store_Script::SelectSection_Ball, &Store_Script::SelectSection_Track, &Store_Script::SelectSection_Powerup,
                            &Store_Script::SelectSection_Flags};
  const int sectionText[] = {kTextBalls, kTextCourses, kTextPowerups, kTextFlags};
  for (int i = 0; i < 4; ++i) {
    // The tabs fall at -375, -125, 125 and 375, symmetrical about the centre, and a width of 234
    // in steps of 250 leaves gaps of 16.
    Button* b = ButtonOf("Section_" + std::to_string(i), root, sectionText[i], UiTheme::PanelLight(), {0.5f, 1.0f},
                         {-375.0f + 250.0f * i, -146}, {234, 62}, 28);
    On(b, store, sections[i]);
    *headImages[i] = b->GetComponent<Image>();
    *headTexts[i] = b->GetComponentInChildren<Text>();
  }

  // All four sections fill the same area and none is hidden here; choosing the visible one is left
  // to the store. The object that carries the store also serves as keeper for the followers, and
  // power-ups need none because they have no 3D preview.
  BuildBallSection(store, root, previews, storeGo);
  BuildTrackSection(store, root, previews, storeGo);
  BuildPowerupSection(store, root);
  BuildFlagSection(store, root, previews, storeGo);

  Button* play = ButtonOf("Play", root, kTextPlay, UiTheme::Accent(), {1, 0}, {0, 0}, {240, 96}, 40);
  play->rectTransform()->Place({1, 0}, {-24, 22}, {240, 96}, {1, 0});
  On(play, store, &Store_Script::OnClick_Play);

  // The rewarded-video service of the store (the free coins).
  GameObject::Create("Ad_Rewarded")->AddComponent<Ad_Rewarded>();
  // Passes on the counter from the header, so the ad handler works with the same coin display that
  // the player sees.
  BuildFreeCoins(root, coins->GetComponent<ShowCoins>());

  // Created after the other widgets on this canvas, so the dim sheet lies over them when it is
  // shown.
  store->Popup_Coins = BuildCoinsPopup(root);

  GameObject* settingsRoot = BuildSettingsCanvas();
  // Settings ends up null both when no canvas was built and when its root carries no
  // SettingsCanvas, so code that uses the field must allow for null.
  store->Settings = settingsRoot ? settingsRoot->GetComponent<SettingsCanvas>() : nullptr;
}

}  // namespace game
