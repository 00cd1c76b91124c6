/*
 * Builds the main menu scene in code and supplies scene_kit, the helpers for pictures, labels,
 * buttons and the camera it is made from. Pictures are drawn pixel by pixel into RGBA buffers, and
 * the level tiles and the busy ring are fetched from Pictures by key. BuildMainMenuScene depends
 * on its order: the camera comes first because labels enter themselves in a list on it, and the
 * course count and tile pictures come before the level grid that reads them. Panels and popups
 * follow, and the click handlers are attached last, when the components they call exist.
 */
#include "scenes/main_menu_scene.h"

#include <cmath>

#include "flow/back_key.h"
#include "flow/button_blink.h"
#include "flow/daily_reward_art.h"
#include "flow/daily_reward_builder.h"
#include "rewards/ad_rewarded.h"
#include "flow/detect_exit_button.h"
#include "flow/exit_popup.h"
#include "flow/level_button_detail.h"
#include "flow/level_panel_selection.h"
#include "flow/record_effect.h"
#include "flow/main_menu_ui.h"
#include "flow/maximum_level_manager.h"
#include "flow/ring_animation.h"
#include "flow/show_coins.h"
#include "flow/show_version_control.h"
#include "flow/time_trial_purchase.h"
#include "localization/dynamic_translation.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_manager.h"
#include "platform/render/render.h"
#include "playerdata/achievement_holder.h"
#include "playerdata/save_game_manager.h"
#include "settings/settings_art.h"
#include "settings/settings_builder.h"
#include "settings/settings_canvas.h"

namespace game {
using namespace qf;

namespace scene_kit {

namespace {
// Clamps first, so a value outside 0 to 1 cannot wrap around in the byte, then rounds to the
// nearest step: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// Coverage of a rounded rectangle (pixel units, centre cx/cy, half sizes hw/hh, radius r).
float RoundedCoverage(float x, float y, float cx, float cy, float hw, float hh, float r) {
  // qx and qy tell how far the point lies beyond the inner rectangle, which is the shape shrunk by
  // r on each side. Beyond both, the distance to the corner's centre counts; inside, the larger of
  // the two negative values does. Subtracting r gives the distance to the outline, negative inside
  // the shape. r must not exceed hw or hh.
  float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  // Spreads the outline over one pixel to smooth it: half a pixel outside gives 0, on the outline
  // 0.5, and half a pixel inside 1.
  return Mathf::Clamp01(0.5f - d);
}

// Blends the four channels in a straight line: t = 0 gives `a` and t = 1 gives `b`. t is not
// clamped, so callers keep it within 0 to 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `c` over the pixel whose first byte is at `i`, with `cover` scaling its opacity. The
// buffer holds colour not multiplied by alpha, so the blended colour is divided by the resulting
// alpha. Half opaque over half opaque gives 0.5 + 0.5 * 0.5 = 0.75.
void Over(std::vector<uint8_t>& px, int i, Color c, float cover) {
  float a = c.a * cover;
  if (a <= 0.0f) return;
  float da = px[i + 3] / 255.0f;
  float oa = a + da * (1.0f - a);
  auto blend = [&](int k, float src) {
    float dst = px[i + k] / 255.0f;
    px[i + k] = ToByte(oa > 0 ? (src * a + dst * da * (1.0f - a)) / oa : 0.0f);
  };
  blend(0, c.r);
  blend(1, c.g);
  blend(2, c.b);
  px[i + 3] = ToByte(oa);
}

// A level tile: a rounded, lit block with a darker lip; the locked one carries a padlock.
SpritePtr DrawLevelTile(bool locked) {
  // Shapes below are given for a tile of 128 units and multiplied by s, here 2, so n can change
  // without redrawing them. Just the margin of 2 at the outline is in plain pixels.
  const int n = 256;
  const float s = n / 128.0f;  // texture pixels per reference unit
  // Zero alpha throughout, so the corners outside the rounded outline stay transparent.
  std::vector<uint8_t> px(n * n * 4, 0);
  Color top = locked ? Color::Hex(0x5B6B85) : Color::Hex(0x43DCCB);
  Color bottom = locked ? Color::Hex(0x414E66) : Color::Hex(0x1C9F92);
  Color lip = locked ? Color::Hex(0x2C3547) : Color::Hex(0x137168);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int i = (y * n + x) * 4;
      float fx = x + 0.5f, fy = y + 0.5f;
      // Each layer is painted over the ones before it, so the order is fixed: lip, face,
      // highlight, then the padlock.
      Over(px, i, lip, RoundedCoverage(fx, fy, n / 2.0f, n / 2.0f, n / 2.0f - 2, n / 2.0f - 2, 22 * s));
      Color face = Mix(bottom, top, fy / n);
      // The face runs from y 24 to 252 and the lip from 2 to 254. y grows upwards here, so 22
      // pixels of lip show under the face and 2 above it, which makes the tile look raised.
      Over(px, i, face, RoundedCoverage(fx, fy, n / 2.0f, n / 2.0f + 5 * s, n / 2.0f - 2, n / 2.0f - 7 * s, 22 * s));
      Over(px, i, Color(1, 1, 1, 0.18f),
           RoundedCoverage(fx, fy, n / 2.0f, n - 30 * s, n / 2.0f - 14 * s, 10 * s, 10 * s));
      if (!locked) continue;
      Color lock = Color::Hex(0xC3CCDA);
      float cx = n / 2.0f, cy = n / 2.0f + 2 * s;
      float dx = fx - cx, dy = fy - (cy + 6 * s);
      float ring = std::sqrt(dx * dx + dy * dy);
      // The shackle is the upper half of a ring with a radius of 15 * s = 30 pixels and a band
      // about 18 thick. Its cut ends lie at cy + 12, and the body painted next reaches up to cy +
      // 26 and hides them.
      if (fy > cy + 6 * s) Over(px, i, lock, Mathf::Clamp01(0.5f - std::fabs(ring - 15 * s) + 4.5f * s));
      Over(px, i, lock, RoundedCoverage(fx, fy, cx, cy - 6 * s, 24 * s, 19 * s, 6 * s));
      float kx = fx - cx, ky = fy - (cy - 3 * s);
      // The keyhole, a disc with a slot below it, takes the colour of the locked tile's lower
      // face, so it looks like an opening in the padlock.
      Over(px, i, Color::Hex(0x414E66), Mathf::Clamp01(0.5f - (std::sqrt(kx * kx + ky * ky) - 5 * s)));
      Over(px, i, Color::Hex(0x414E66), RoundedCoverage(fx, fy, cx, cy - 12 * s, 2.5f * s, 7 * s, 2 * s));
    }
  return Sprite::FromRGBA(n, n, std::move(px), {0, 0, 0, 0}, s, locked ? "level_locked" : "level_open");
}

// A pennant pointing right (white; tint it).
SpritePtr PennantSprite() {
  const int w = 96, h = 64;
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      // inside when below the upper edge and above the lower edge of the triangle
      float top = h - fx * (h / 2.0f) / w, bottom = fx * (h / 2.0f) / w;
      // The two edges close in on each other from left to right: at the left side they are at 64
      // and 0, at the right end both are at 32, which puts the tip at half height. The smaller of
      // the two vertical distances decides the coverage, with half a pixel added to smooth the
      // edge.
      float cover = Mathf::Clamp01(std::min(top - fy, fy - bottom) + 0.5f);
      size_t i = static_cast<size_t>((y * w + x) * 4);
      // Transparent pixels are white too, so smoothing between pixels at the edge does not mix in
      // a dark colour.
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = ToByte(cover);
    }
  return Sprite::FromRGBA(w, h, std::move(px), {0, 0, 0, 0}, 2.0f, "pennant");
}

}  // namespace

// The key must tell the two tiles apart, since it is what the picture is looked up by; the
// function passed along can draw the tile when it is needed.
SpritePtr LevelTile(bool locked) {
  return Pictures::Get(locked ? "menu/level_locked" : "menu/level_open", [locked] { return DrawLevelTile(locked); });
}

namespace {
SpritePtr DrawBusyRing() { return UiSprites::Ring(96, 10); }
}  // namespace

SpritePtr BusyRing() { return Pictures::Get("ui/busy_ring", DrawBusyRing); }

void MakeMenuPicturesInBackground() {
  // These keys and drawing functions have to match the ones in LevelTile and BusyRing. A picture
  // made under another key would not be found there.
  Pictures::MakeInBackground({{"menu/level_open", [] { return DrawLevelTile(false); }},
                              {"menu/level_locked", [] { return DrawLevelTile(true); }},
                              {"ui/busy_ring", DrawBusyRing}});
  DailyRewardArt::MakeInBackground();
  SettingsArt::MakeInBackground();
}

// Makes a picture 4 pixels wide and 256 high with a single colour per row, meant to be stretched
// over an area.
SpritePtr GradientSprite(Color top, Color bottom) {
  const int h = 256;
  std::vector<uint8_t> px(static_cast<size_t>(4 * h * 4));
  for (int y = 0; y < h; ++y) {
    // Dividing by h - 1 makes the first row exactly `bottom` and the last exactly `top`; dividing
    // by h would stop just short of `top`.
    Color c = Mix(bottom, top, y / float(h - 1));
    for (int x = 0; x < 4; ++x) {
      size_t i = static_cast<size_t>((y * 4 + x) * 4);
      px[i] = ToByte(c.r);
      px[i + 1] = ToByte(c.g);
      px[i + 2] = ToByte(c.b);
      px[i + 3] = ToByte(c.a);
    }
  }
  return Sprite::FromRGBA(4, h, std::move(px), {0, 0, 0, 0}, 1.0f, "gradient");
}

// Returns the fallback in two cases: when the scene has no Translation_Manager, inactive ones
// included in the search, and when the translation for the index is empty.
std::string TextOf(int index, const std::string& fallback) {
  Engine& e = Engine::Current();
  if (!e.FindObjectOfType<Translation_Manager>(true)) return fallback;
  std::string s = DynamicTranslation::TranslateTextOnIndex(index);
  return s.empty() ? fallback : s;
}

// The camera object also carries the scene-wide components. Create it before any label or text
// button: CreateLabel and CreateTextButton find it by its tag and enter themselves in its
// TranslationElementsList, and a text made earlier would be missing from that list.
GameObject* CreateSceneCamera(LevelType::Level_Type type, Music_Manager::Scene_Type music) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  Camera* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color::Hex(0x12203A);
  cam->AddComponent<LevelType>()->levelType = type;
  cam->AddComponent<Music_Manager>()->SceneType = music;
  cam->AddComponent<TranslationElementsList>();
  cam->AddComponent<SaveGame_Manager>();
  cam->AddComponent<AchievementHolder>();
  return cam;
}

void CreateBackdrop(Transform* parent, bool hills) {
  Image* sky = UiFactory::CreateImage("Backdrop", parent, GradientSprite(Color::Hex(0x2D5C9E), Color::Hex(0x152542)),
                                      Color::White());
  sky->rectTransform()->Stretch();
  sky->raycastTarget = false;
  if (!hills) return;
  struct Hill { float x, y, d; unsigned col; };
  // Each hill is a large circle that lies mostly below the screen. y is its lower edge, so the
  // first rises -1020 + 1300 = 280 units above the bottom, the second 320 and the third 180. Later
  // entries are drawn in front.
  const Hill list[] = {{-260, -1020, 1300, 0x2B7F57}, {640, -1280, 1600, 0x267350}, {60, -1420, 1600, 0x32935F}};
  for (const Hill& h : list) {
    Image* im = UiFactory::CreateImage("Hill", parent, UiFactory::CircleSprite(256), Color::Hex(h.col));
    im->rectTransform()->Place({0, 0}, {h.x, h.y}, {h.d, h.d}, {0, 0});
    im->raycastTarget = false;
  }
}

// Creates a text that is already translated and remembers its text number in a Translation_ID. The
// component is also put on the camera's list, through which the scene's translated texts can be
// reached.
Text* CreateLabel(const std::string& name, Transform* parent, int textId, int fontSize, Color color,
                  TextAnchor anchor, bool bold) {
  Text* t = UiFactory::CreateText(name, parent, TextOf(textId), fontSize, color, anchor, bold);
  Translation_ID* id = t->gameObject()->AddComponent<Translation_ID>();
  id->MyID = textId;
  // While scenes change, the tag can still lead to a camera that is being destroyed. Its list goes
  // with it, so nothing is added there; the label itself is still created and returned.
  if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
    if (auto* tel = cam->GetComponent<TranslationElementsList>(); tel && !cam->isDestroying())
      tel->ElementList.push_back(id);
  return t;
}

Button* CreateTextButton(const std::string& name, Transform* parent, int textId, Color color) {
  Button* b = UiFactory::CreateButton(name, parent, TextOf(textId), color);
  // Relies on the button's text being a child named "Label". If there is none, the button works
  // but gets no Translation_ID.
  if (Text* label = b->transform()->Find("Label") ? b->transform()->Find("Label")->gameObject()->GetComponent<Text>() : nullptr) {
    Translation_ID* id = label->gameObject()->AddComponent<Translation_ID>();
    id->MyID = textId;
    if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
      if (auto* tel = cam->GetComponent<TranslationElementsList>(); tel && !cam->isDestroying())
        tel->ElementList.push_back(id);
  }
  return b;
}

// Stretches the title over the width left between its two neighbours. Place both neighbours first:
// their positions are read once, and the title does not follow if they move later. `top` is the
// offset from the parent's top edge, so it is negative, and `gap` is the space kept on either
// side.
void FitBetween(RectTransform* title, RectTransform* left, RectTransform* right, float top, float height, float gap) {
  // Both neighbours are anchored to the top corners of the same parent with their pivots at
  // the outer edge, so their inner edges are fixed distances from the parent's sides.
  float from = left->anchoredPosition.x + left->sizeDelta.x * (1.0f - left->pivot.x) + gap;
  // The right neighbour's x counts leftwards from the right edge and is negative, so it is negated
  // to get a distance. At x -276, 170 wide, with its pivot at the right, its inner edge is 276 +
  // 170 = 446 units from the side.
  float to = -right->anchoredPosition.x + right->sizeDelta.x * right->pivot.x + gap;
  title->anchorMin = {0, 1};
  title->anchorMax = {1, 1};
  title->pivot = {0.5f, 1};
  // The centre moves by half the difference, and the width shrinks by the sum. With `from` 218 and
  // `to` 446 the centre shifts by -114 and the width is the parent's less 664, which puts the
  // edges 218 from the left side and 446 from the right.
  title->anchoredPosition = {(from - to) * 0.5f, top};
  title->sizeDelta = {-(from + to), height};
  if (Text* t = title->GetComponent<Text>()) {
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 20;
    // The present font size becomes the upper limit, so the title can shrink to fit but does not
    // grow beyond the size it was made with.
    t->resizeTextMaxSize = t->fontSize;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
  }
}

RectTransform* CreateCoinCounter(Transform* parent) {
  RectTransform* pill = UiFactory::CreatePanel("CoinCounter", parent, UiTheme::Panel(), 32);
  pill->Place({1, 1}, {-28, -24}, {230, 64}, {1, 1});
  Image* coin = UiFactory::CreateImage("Coin", pill->transform(), UiFactory::CircleSprite(48), UiTheme::Gold());
  coin->rectTransform()->Place({0, 0.5f}, {10, 0}, {46, 46}, {0, 0.5f});
  Image* inner = UiFactory::CreateImage("CoinRim", coin->transform(), UiFactory::CircleSprite(48), Color::Hex(0xE9A91F));
  inner->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {30, 30});
  Text* sign = UiFactory::CreateText("CoinMark", inner->transform(), "Q", 20, Color::Hex(0xFFF1B8), TextAnchor::MiddleCenter, true);
  sign->rectTransform()->Stretch();
  Text* count = UiFactory::CreateText("Count", pill->transform(), "0", 32, UiTheme::TextLight(), TextAnchor::MiddleRight, true);
  // The 64 on the left clears the coin, which ends at 10 + 46 = 56.
  count->rectTransform()->Stretch(64, 4, 22, 4);
  count->shadow = true;
  ShowCoins* show = pill->gameObject()->AddComponent<ShowCoins>();
  show->TCredits = count;
  // Called once by hand, so the pill can be filled in straight away instead of waiting with "0"
  // for the first regular update.
  show->Update();
  return pill;
}

// Offsets, sizes, fonts and the outline are multiplied by `scale`, so the logo keeps its
// proportions. It comes back sized but not positioned; the caller places it.
RectTransform* CreateLogo(Transform* parent, float scale) {
  RectTransform* logo = UiFactory::CreateRect("Logo", parent);
  logo->sizeDelta = {900 * scale, 200 * scale};
  Image* pole = UiFactory::CreateImage("Pole", logo->transform(), UiSprites::White(), Color::Hex(0xF5F7FA));
  pole->rectTransform()->Place({0.5f, 1}, {14 * scale, 2 * scale}, {5 * scale, 66 * scale}, {0.5f, 1});
  Image* pennant = UiFactory::CreateImage("Pennant", logo->transform(), PennantSprite(), UiTheme::Danger());
  // The pennant's left edge at 16 lies just inside the pole, which is 5 wide around 14 and so ends
  // at 16.5; no gap shows between them.
  pennant->rectTransform()->Place({0.5f, 1}, {16 * scale, 2 * scale}, {42 * scale, 28 * scale}, {0, 1});
  Image* ball = UiFactory::CreateImage("Ball", logo->transform(), UiFactory::CircleSprite(128), Color::White());
  ball->rectTransform()->Place({0.5f, 1}, {-16 * scale, -22 * scale}, {40 * scale, 40 * scale}, {0.5f, 1});
  Image* dimple = UiFactory::CreateImage("Shade", ball->transform(), UiFactory::CircleSprite(128), Color(0.55f, 0.62f, 0.75f, 0.22f));
  dimple->rectTransform()->Place({0.5f, 0.5f}, {4 * scale, -4 * scale}, {30 * scale, 30 * scale});
  Text* title = UiFactory::CreateText("Title", logo->transform(), "QUILLFEN", static_cast<int>(92 * scale),
                                      UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  title->rectTransform()->Place({0.5f, 1}, {0, -56 * scale}, {900 * scale, 104 * scale}, {0.5f, 1});
  title->outline = true;
  title->outlineColor = Color::Hex(0x7A3B12, 0.9f);
  title->outlineWidth = 3.0f * scale;
  title->shadow = true;
  title->shadowOffset = {0, -6 * scale};
  Text* rally = UiFactory::CreateText("Subtitle", logo->transform(), "R  A  L  L  Y", static_cast<int>(38 * scale),
                                      UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  rally->rectTransform()->Place({0.5f, 1}, {0, -158 * scale}, {600 * scale, 44 * scale}, {0.5f, 1});
  rally->shadow = true;
  return logo;
}

}  // namespace scene_kit

namespace {
using namespace scene_kit;

// A dimmed full-screen popup with a title, a message and up to two buttons (returned by pointer).
GameObject* CreatePopup(const std::string& name, Transform* parent, int titleId, int bodyId, int yesId, int noId,
                        Button** yes, Button** no, Color yesColor) {
  // A titleId below 0 leaves the title out and moves the message up from 10 to 40. A noId below 0
  // gives a single centred button, returned through `yes`; `no` is then not touched and may be
  // null. `yes` must point to a variable in both cases.
  Image* dim = UiFactory::CreateImage(name, parent, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.7f));
  dim->rectTransform()->Stretch();
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), Color::Hex(0x22365A));
  card->Place({0.5f, 0.5f}, {0, 0}, {660, 360});
  if (titleId >= 0) {
    Text* title = CreateLabel("Title", card->transform(), titleId, 40, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
    title->rectTransform()->Place({0.5f, 1}, {0, -26}, {600, 56}, {0.5f, 1});
    title->shadow = true;
  }
  Text* body = CreateLabel("Message", card->transform(), bodyId, 28, UiTheme::TextLight());
  body->rectTransform()->Place({0.5f, 0.5f}, {0, titleId >= 0 ? 10.0f : 40.0f}, {580, 130});
  if (noId >= 0) {
    *no = CreateTextButton("No", card->transform(), noId, Color::Hex(0x4E6390));
    (*no)->rectTransform()->Place({0.5f, 0}, {-150, 30}, {250, 84}, {0.5f, 0});
    *yes = CreateTextButton("Yes", card->transform(), yesId, yesColor);
    (*yes)->rectTransform()->Place({0.5f, 0}, {150, 30}, {250, 84}, {0.5f, 0});
  } else {
    *yes = CreateTextButton("Ok", card->transform(), yesId, yesColor);
    (*yes)->rectTransform()->Place({0.5f, 0}, {0, 30}, {280, 84}, {0.5f, 0});
  }
  // Returned switched off. The returned object is the full-screen dimmer, so while the popup is
  // on, the dimmer lies between the pointer and the menu.
  dim->gameObject()->SetActive(false);
  return dim->gameObject();
}

// A gold frame with a tick over a mode button: shows which mode is selected.
GameObject* CreateModeMarker(Transform* button) {
  Image* frame = UiFactory::CreateImage("Selected", button, UiFactory::RoundedSprite(UiTheme::kButtonRadius + 4, 5),
                                        UiTheme::Gold(), Image::Type::Sliced);
  // Negative insets push the frame 7 units beyond the button on each side, so that it surrounds
  // the button instead of covering its edge.
  frame->rectTransform()->Stretch(-7, -7, -7, -7);
  // The frame lies over the whole button, so it must let clicks through or the selected mode's
  // button could not be pressed.
  frame->raycastTarget = false;
  Image* badge = UiFactory::CreateImage("Tick", frame->transform(), UiFactory::CircleSprite(40), UiTheme::Gold());
  badge->rectTransform()->Place({1, 1}, {-2, 0}, {36, 36}, {0.5f, 0.5f});
  badge->raycastTarget = false;
  Text* tick = UiFactory::CreateText("Mark", badge->transform(), "\u2713", 26, UiTheme::TextDark(), TextAnchor::MiddleCenter, true);
  tick->rectTransform()->Stretch();
  return frame->gameObject();
}

// The lock and price on the time-trial button until it is bought: padlock, coin, "750".
GameObject* CreatePriceTag(Transform* button, Text** price) {
  // Returns the tag, so it can be hidden as a whole, and gives its text back through `price`, so
  // the amount can be changed. The "750" written here is just the starting text.
  RectTransform* tag = UiFactory::CreatePanel("PriceTag", button, Color::Hex(0x10192C), 20, false);
  // The pivot is the middle of the tag's right side, so the tag sticks out 10 units past the
  // button's right edge and is centred 14 units above its top edge.
  tag->Place({1, 1}, {10, 14}, {150, 42}, {1, 0.5f});
  Image* lock = UiFactory::CreateImage("Lock", tag->transform(), DailyRewardArt::Padlock(), Color::White());
  lock->rectTransform()->Place({0, 0.5f}, {10, 0}, {26, 26}, {0, 0.5f});
  lock->raycastTarget = false;
  Image* coin = UiFactory::CreateImage("Coin", tag->transform(), UiFactory::CircleSprite(48), UiTheme::Gold());
  coin->rectTransform()->Place({0, 0.5f}, {42, 0}, {28, 28}, {0, 0.5f});
  coin->raycastTarget = false;
  Image* rim = UiFactory::CreateImage("CoinRim", coin->transform(), UiFactory::CircleSprite(48), Color::Hex(0xE9A91F));
  rim->rectTransform()->Place({0.5f, 0.5f}, {0, 0}, {18, 18});
  rim->raycastTarget = false;
  *price = UiFactory::CreateText("Price", tag->transform(), "750", 24, UiTheme::Gold(), TextAnchor::MiddleLeft, true);
  (*price)->rectTransform()->Stretch(76, 0, 8, 0);
  (*price)->resizeTextForBestFit = true;
  (*price)->resizeTextMinSize = 14;
  (*price)->resizeTextMaxSize = 24;
  return tag->gameObject();
}

// Builds one tile and gives its parts to a Level_Button_Detail. menu->SUnlocked must be set before
// the call. A new tile has the open picture and "--" as its best result, whatever the player's
// progress.
Level_Button_Detail* CreateLevelButton(Transform* content, int level, Main_Menu_UI* menu) {
  Image* tile = UiFactory::CreateImage("Level_" + std::to_string(level), content, menu->SUnlocked, Color::White());
  GameObject* go = tile->gameObject();
  Button* b = go->AddComponent<Button>();
  b->targetGraphic = tile;
  b->pressedScale = 0.93f;
  b->colors.disabledColor = Color::White();  // the locked tile shows its own picture
  CanvasGroup* cg = go->AddComponent<CanvasGroup>();
  Text* number = UiFactory::CreateText("Number", go->transform(), std::to_string(level), 50, UiTheme::TextLight(),
                                       TextAnchor::MiddleCenter, true);
  number->rectTransform()->Stretch(4, 40, 4, 12);
  number->shadow = true;
  number->shadowOffset = {0, -3};
  Text* best = UiFactory::CreateText("Best", go->transform(), "--", 17, Color::Hex(0xE8FFFB), TextAnchor::MiddleCenter, true);
  // In a tile of 132 units this line is 132 - 16 - 86 = 30 high and sits low on the tile, while
  // the number above has 132 - 40 - 12 = 80.
  best->rectTransform()->Stretch(8, 16, 8, 86);
  best->resizeTextForBestFit = true;
  best->resizeTextMinSize = 10;
  best->resizeTextMaxSize = 17;
  Level_Button_Detail* d = go->AddComponent<Level_Button_Detail>();
  d->Level_Number = level;
  d->B = b;
  d->T = number;
  d->T_Best = best;
  d->MMU = menu;
  d->CG = cg;
  return d;
}

}  // namespace

// Creates the whole menu in one pass. Both panels are built here, and moving between them later is
// the work of Main_Menu_UI, which receives the two at the end.
void BuildMainMenuScene() {
  GameObject* cam = CreateSceneCamera(LevelType::Level_Type::MainMenu, Music_Manager::Scene_Type::Menu);
  MaximumLevelManager* levels = cam->AddComponent<MaximumLevelManager>();
  levels->MaxLevels = MaximumLevelManager::CountShippedCourses(Application::assetDir() + "/courses");
  // A count of 0 leaves the shared MaxTotalLevels as it was. The grid below loops over that value,
  // so a folder that cannot be read does not by itself empty the level list.
  if (levels->MaxLevels > 0) MaximumLevelManager::MaxTotalLevels = levels->MaxLevels;
  Main_Menu_UI* menu = cam->AddComponent<Main_Menu_UI>();
  // Both pictures have to be set before the grid is built, because CreateLevelButton reads
  // SUnlocked for each tile.
  menu->SLocked = scene_kit::LevelTile(true);
  menu->SUnlocked = scene_kit::LevelTile(false);
  RegisterRecordEffect();

  Canvas* canvas = UiFactory::CreateCanvas("MenuCanvas", 0);
  Transform* root = canvas->transform();
  // Created first on the canvas, so that the panels and popups draw over it.
  CreateBackdrop(root);

  // Main panel: logo, play, the mode switch, store and exit.
  RectTransform* mainPanel = UiFactory::CreateRect("Panel_Main_Menu", root);
  mainPanel->Stretch();
  Transform* mp = mainPanel->transform();
  RectTransform* logo = CreateLogo(mp, 1.0f);
  logo->Place({0.5f, 1}, {0, -36}, logo->sizeDelta, {0.5f, 1});

  Button* play = CreateTextButton("Play", mp, 0, UiTheme::Accent());
  play->rectTransform()->Place({0.5f, 0.5f}, {0, 8}, {400, 112});
  if (Text* label = play->transform()->Find("Label")->gameObject()->GetComponent<Text>()) {
    // The upper limit for fitting has to rise with the font size, or the label would stay at the
    // limit the button was created with.
    label->fontSize = 52;
    label->resizeTextMaxSize = 52;
  }
  Button_Blink* breathe = play->gameObject()->AddComponent<Button_Blink>();
  breathe->Max_Scale = 1.05f;
  breathe->Interval = 0.8f;
  breathe->Speed = 3.0f;

  RectTransform* modeCard = UiFactory::CreatePanel("ModeCard", mp, UiTheme::Panel());
  modeCard->Place({0.5f, 0.5f}, {0, -168}, {640, 190});
  Text* modeTitle = CreateLabel("ModeTitle", modeCard->transform(), 4, 26, UiTheme::TextMuted(), TextAnchor::MiddleCenter, true);
  modeTitle->rectTransform()->Place({0.5f, 1}, {0, -12}, {560, 36}, {0.5f, 1});
  Button* fixed = CreateTextButton("FixedShots", modeCard->transform(), 5, UiTheme::Secondary());
  fixed->rectTransform()->Place({0.5f, 0}, {-150, 24}, {270, 84}, {0.5f, 0});
  Button* trial = CreateTextButton("TimeTrial", modeCard->transform(), 6, Color::Hex(0x7A5CFA));
  trial->rectTransform()->Place({0.5f, 0}, {150, 24}, {270, 84}, {0.5f, 0});
  // Each marker is handed to the menu under the name of its mode; both exist from the start, so
  // the menu has to show the one that applies and hide the other.
  menu->ButtonFixedShots = CreateModeMarker(fixed->transform());
  menu->ButtonTimeTrial = CreateModeMarker(trial->transform());
  Text* price = nullptr;
  GameObject* priceTag = CreatePriceTag(trial->transform(), &price);
  Text* owned = UiFactory::CreateText("TimeTrialCoins", mp, "", 22, UiTheme::TextMuted(), TextAnchor::MiddleCenter, true);
  owned->rectTransform()->Place({0.5f, 0.5f}, {0, -286}, {600, 32});
  owned->resizeTextForBestFit = true;
  owned->resizeTextMinSize = 14;
  owned->resizeTextMaxSize = 22;

  Button* store = CreateTextButton("Store", mp, 2, UiTheme::Success());
  store->rectTransform()->Place({0, 0}, {32, 28}, {230, 84}, {0, 0});
  Button* multiplayer = CreateTextButton("Multiplayer", mp, 1, Color::Hex(0xE0457B));
  // Beside PLAY, balancing the gift on the other side.
  multiplayer->rectTransform()->Place({0.5f, 0.5f}, {410, 8}, {320, 100});
  Button* exit = CreateTextButton("Exit", mp, 9, UiTheme::Danger());
  exit->rectTransform()->Place({1, 0}, {-32, 28}, {200, 84}, {1, 0});
  Detect_Exit_Button* exitDetect = exit->gameObject()->AddComponent<Detect_Exit_Button>();
  exitDetect->ExitButton = exit->gameObject();
  Text* version = UiFactory::CreateText("Version", mp, "", 20, UiTheme::TextMuted(), TextAnchor::MiddleCenter);
  version->rectTransform()->Place({0.5f, 0}, {0, 14}, {300, 28}, {0.5f, 0});
  version->gameObject()->AddComponent<ShowVersionControl>()->T = version;

  // Level list: back, title, store and a scrolling grid of level tiles.
  RectTransform* levelPanel = UiFactory::CreateRect("Panel_Level_Selection", root);
  levelPanel->Stretch();
  Transform* lp = levelPanel->transform();
  RectTransform* header = UiFactory::CreatePanel("Header", lp, UiTheme::Panel(), 0, false);
  header->Place({0, 1}, {0, 0}, {0, 112}, {0, 1});
  // Place ties the header to the top left corner. Moving the right anchor to 1 makes it follow the
  // parent's width, and a sizeDelta.x of 0 then means exactly that width.
  header->anchorMax = {1, 1};
  header->sizeDelta = {0, 112};
  Button* back = CreateTextButton("Back", lp, 8, UiTheme::Secondary());
  back->rectTransform()->Place({0, 1}, {28, -18}, {190, 76}, {0, 1});
  Button* levelStore = CreateTextButton("Store", lp, 2, UiTheme::Success());
  levelStore->rectTransform()->Place({1, 1}, {-276, -22}, {170, 68}, {1, 1});
  // The title fills the gap between the back and store buttons and shrinks to fit it.
  Text* levelTitle = CreateLabel("Title", lp, 7, 44, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  // Has to follow the placing of both buttons, because their positions are read here.
  FitBetween(levelTitle->rectTransform(), back->rectTransform(), levelStore->rectTransform(), -22, 68);
  levelTitle->shadow = true;

  ScrollRect* scroll = UiFactory::CreateScrollView("LevelScroll", lp);
  // The 128 at the top keeps the list 16 units below the header, which is 112 high.
  scroll->rectTransform()->Stretch(70, 20, 70, 128);
  GridLayoutGroup* grid = scroll->content->GetComponent<GridLayoutGroup>();
  // With the spacing of 20, tiles repeat every 152 units in both directions.
  grid->cellSize = {132, 132};
  grid->spacing = {20, 20};
  grid->paddingTop = 16;
  grid->paddingBottom = 24;
  Level_Panel_Selection* lps = levelPanel->gameObject()->AddComponent<Level_Panel_Selection>();
  // Levels count from 1 and the list from 0, so Buttons[i] holds level i + 1. Keep them in order:
  // the position in the list is tied to the level number.
  for (int level = 1; level <= MaximumLevelManager::MaxTotalLevels; ++level)
    lps->Buttons.push_back(CreateLevelButton(scroll->content->transform(), level, menu));
  lps->TotalButtons = static_cast<int>(lps->Buttons.size());
  lps->Scroll = scroll;

  // A child of the canvas and not of the main panel, so it stays in place when the level list
  // replaces that panel. It reaches 28 + 230 = 258 units in from the right, which is why the
  // list's Store button starts at 276.
  CreateCoinCounter(root);

  // Settings: a button on the menu opens the shared settings screen above everything.
  Button* settingsButton = CreateTextButton("Settings", mp, 3, UiTheme::Secondary());
  settingsButton->rectTransform()->Place({0, 1}, {32, -28}, {250, 76}, {0, 1});
  GameObject* settingsRoot = BuildSettingsCanvas();
  // If no settings screen was built, the reference stays empty, and the button and the exit popup
  // have to cope with that; the button's handler tests it and does nothing.
  Ref<SettingsCanvas> settings = settingsRoot ? settingsRoot->GetComponent<SettingsCanvas>() : nullptr;
  settingsButton->onClick.AddListener([settings] { if (settings) settings->OpenSettings(); });
  // The gift button belongs to the main panel: it leaves with it for the level list and lies
  // under the menu's popups like every other control of the panel.
  BuildDailyRewardPopup(mp);
  // The rewarded-video service of the menu (the doubled daily bonus).
  GameObject::Create("Ad_Rewarded")->AddComponent<Ad_Rewarded>();

  // Popups above everything: time-trial purchase, not enough coins, quit.
  Button *buy = nullptr, *cancel = nullptr, *ok = nullptr, *yes = nullptr, *no = nullptr;
  // The numbers are text indexes for the title, the message and the buttons. The second popup
  // passes -1 for its No text and gets a single button, so null is passed in place of a second
  // pointer.
  GameObject* purchase = CreatePopup("TimeTrialPopup", root, 50, 51, 52, 169, &buy, &cancel, UiTheme::Success());
  GameObject* poor = CreatePopup("NotEnoughCoinsPopup", root, 25, 26, 168, -1, &ok, nullptr, UiTheme::Accent());
  GameObject* quit = CreatePopup("ExitPopup", root, 9, 10, 11, 13, &yes, &no, UiTheme::Danger());

  menu->Panel_Main_Menu = mainPanel->gameObject();
  menu->Panel_Level_Selection = levelPanel->gameObject();
  menu->LPS = lps;

  TimeTrial_Purchase* tt = cam->AddComponent<TimeTrial_Purchase>();
  tt->MMU = menu;
  tt->PurchasePopup = purchase;
  tt->NotEnoughCoinsPopup = poor;
  // The path uses the object names given in CreatePopup. If "Card" or "Message" is renamed there,
  // the pointer is simply not set here.
  if (Transform* message = poor->transform()->Find("Card/Message")) tt->NotEnoughCoinsText = message->gameObject()->GetComponent<Text>();
  tt->PriceTag = priceTag;
  tt->TPrice = price;
  tt->TOwned = owned;
  Exit_Popup* exitPopup = cam->AddComponent<Exit_Popup>();
  exitPopup->MMU = menu;
  exitPopup->Popup = quit;
  exitPopup->Settings = settings;

  // The handlers capture these references instead of raw pointers and test them on each click,
  // since a button and the component it calls are separate objects and need not end together.
  Ref<Main_Menu_UI> m = menu;
  Ref<TimeTrial_Purchase> t = tt;
  Ref<Exit_Popup> x = exitPopup;
  play->onClick.AddListener([m] { if (m) m->On_Play_Clicked(); });
  multiplayer->onClick.AddListener([m] { if (m) m->On_Multiplayer_Clicked(); });
  fixed->onClick.AddListener([m] { if (m) m->SetFixedShotsMode(false); });
  // Time trial goes through TimeTrial_Purchase, not straight to the menu as fixed shots does,
  // because this mode has to be bought before it can be selected.
  trial->onClick.AddListener([t] { if (t) t->OnTimeTrialClicked(); });
  store->onClick.AddListener([m] { if (m) m->On_Store_Clicked(); });
  levelStore->onClick.AddListener([m] { if (m) m->OnStore_LevelSelection(); });
  back->onClick.AddListener([m] { if (m) m->On_Main_Menu_Clicked(); });
  exit->onClick.AddListener([x] { if (x) x->Show(); });
  buy->onClick.AddListener([t] { if (t) t->OnBuyClicked(); });
  cancel->onClick.AddListener([t] { if (t) t->ClosePopups(); });
  ok->onClick.AddListener([t] { if (t) t->ClosePopups(); });
  yes->onClick.AddListener([x] { if (x) x->OnYes(); });
  no->onClick.AddListener([x] { if (x) x->OnNo(); });

  // The back key: the popup opened last closes first; with none open the level list goes back
  // to the menu and the menu asks whether to quit.
  Back_Key::Make(purchase, [t] { if (t) t->ClosePopups(); });
  // For each popup the back key does the same as its refusing or closing button, so both ways out
  // leave the menu in the same state.
  Back_Key::Make(poor, [t] { if (t) t->ClosePopups(); });
  Back_Key::Make(quit, [x] { if (x) x->OnNo(); });
  auto* backKey = cam->AddComponent<Back_Key>();
  backKey->RootAction = [m, x] {
    // activeInHierarchy also takes the parents into account, so the list counts as open only when
    // it is really showing. In other cases, also when the menu component is gone, the key brings
    // up the question whether to quit.
    if (m && m->Panel_Level_Selection && m->Panel_Level_Selection->activeInHierarchy()) m->On_Main_Menu_Clicked();
    else if (x) x->Show();
  };
}

}  // namespace game
