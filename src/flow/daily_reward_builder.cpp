/*
 * Builds the menu's reward button, its countdown and the popup with five day cards, and ties them
 * all to one DailyRewardManager. The manager is created first and given its pictures and colours,
 * because BuildCard reads them from it; the finished widgets are then stored in its fields. Clicks
 * go back to the manager, or to the video handler for the doubled reward. The popup is hidden at
 * the end, while the canvas that holds the manager is left active.
 */
#include "flow/daily_reward_builder.h"

#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"

#include <string>

#include "flow/back_key.h"
#include "flow/daily_reward_art.h"
#include "flow/daily_reward_manager.h"
#include "flow/record_effect.h"
#include "flow/ring_animation.h"
#include "localization/dynamic_translation.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_id.h"
#include "platform/ui/ui.h"

namespace game {
using namespace qf;

namespace {

// Indexes into the translation table, used both for the first text and for the Translation_ID that
// refills it.
enum : int { kTextDailyReward = 14, kTextCollect = 15, kTextCollectDouble = 16, kTextAimLaser = 36 };

// A text filled from the table now and re-filled by the scene's element list on a language change.
Text* Translated(const std::string& name, Transform* parent, int id, int size, Color color, bool bold = true) {
  Text* t = UiFactory::CreateText(name, parent, DynamicTranslation::TranslateTextOnIndex(id), size, color,
                                  TextAnchor::MiddleCenter, bold);
  Translation_ID* tid = t->gameObject()->AddComponent<Translation_ID>();
  tid->MyID = id;
  // With no main camera, no list on it, or a camera being destroyed, the text is not registered
  // and keeps its first wording.
  if (GameObject* cam = GameObject::FindWithTag("MainCamera"))
    if (auto* tel = cam->GetComponent<TranslationElementsList>(); tel && !cam->isDestroying())
      tel->ElementList.push_back(tid);
  return t;
}

Button* TranslatedButton(const std::string& name, Transform* parent, int id, Color color) {
  // The button is made with an empty caption, and its own label is replaced by a translated one
  // under the same name.
  Button* b = UiFactory::CreateButton(name, parent, "", color);
  b->pressedScale = 0.95f;
  if (Transform* old = b->transform()->Find("Label")) Destroy(old->gameObject());
  Text* label = Translated("Label", b->transform(), id, UiTheme::kButtonTextSize, UiTheme::TextLight());
  label->rectTransform()->Stretch(12, 4, 12, 0);
  label->shadow = true;
  return b;
}


// Builds the card for day i + 1 in its inactive look, with empty texts, and stores each part the
// card has to change in its DailyRewardButton.
DailyRewardButton* BuildCard(Transform* parent, DailyRewardManager* m, int i) {
  Image* face = UiFactory::CreateImage("Day_" + std::to_string(i + 1), parent, m->SInActive, Color::White(), Image::Type::Sliced);
  // Cards are spread around the middle one: i 0 lies at -408, i 2 at 0 and i 4 at 408. A step of
  // 204 with a width of 188 leaves 16 between neighbours.
  face->rectTransform()->Place({0.5f, 0.5f}, {(i - 2) * 204.0f, 18}, {188, 280});
  DailyRewardButton* card = face->gameObject()->AddComponent<DailyRewardButton>();
  card->DRM = m;
  card->MainImage = face;
  card->is5thDay = i == 4;
  Transform* ft = face->transform();

  Text* day = UiFactory::CreateText("T_Day", ft, "", 28, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  day->rectTransform()->Place({0.5f, 1}, {0, -12}, {170, 44}, {0.5f, 1});
  day->shadow = true;
  card->T_Day = day;

  Image* coin = UiFactory::CreateImage("Coin", ft, m->SCoinInActive, Color::White());
  coin->rectTransform()->Place({0.5f, 0.5f}, {0, 26}, {92, 92});
  coin->raycastTarget = false;
  card->Coin = coin;
  // The tick has the coin's place and size and is created after it, so it covers the coin when
  // shown.
  Image* tick = UiFactory::CreateImage("RightMark", ft, UiFactory::CircleSprite(96), UiTheme::Success());
  tick->rectTransform()->Place({0.5f, 0.5f}, {0, 26}, {92, 92});
  Text* mark = UiFactory::CreateText("Mark", tick->transform(), "\u2713", 56, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  mark->rectTransform()->Stretch();
  card->RightMark = tick->gameObject();

  Text* reward = UiFactory::CreateText("TReward", ft, "", 40, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  reward->rectTransform()->Place({0.5f, 0}, {0, 66}, {170, 50}, {0.5f, 0});
  reward->shadow = true;
  card->TReward = reward;

  Image* strip = UiFactory::CreateImage("ImCollectedBG", ft, UiFactory::RoundedSprite(14), m->ColTBGInActive, Image::Type::Sliced);
  strip->rectTransform()->Place({0.5f, 0}, {0, 12}, {164, 46}, {0.5f, 0});
  card->ImCollectedBG = strip;
  Text* caption = UiFactory::CreateText("TCollected", strip->transform(), "", 22, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  caption->rectTransform()->Stretch(6, 0, 6, 0);
  card->TCollected = caption;

  Image* lock = UiFactory::CreateImage("Lock", ft, UiFactory::CircleSprite(48), Color::Hex(0x2C3547));
  // Hung on the top right corner and pushed 10 outward both ways, so the badge overlaps the card's
  // edge.
  lock->rectTransform()->Place({1, 1}, {10, 10}, {48, 48}, {1, 1});
  Image* padlock = UiFactory::CreateImage("Padlock", lock->transform(), DailyRewardArt::Padlock(), Color::White());
  padlock->rectTransform()->Stretch(10, 10, 10, 10);
  card->Lock = lock->gameObject();

  if (card->is5thDay) {
    Image* frame = UiFactory::CreateImage("Frame", ft, UiFactory::RoundedSprite(28, 5), UiTheme::Gold(), Image::Type::Sliced);
    // Negative margins make the frame 6 larger than the card on every side.
    frame->rectTransform()->Stretch(-6, -6, -6, -6);
    frame->raycastTarget = false;
    // Moved to the first place among the children, so the frame is drawn behind the card's
    // contents.
    frame->transform()->SetSiblingIndex(0);
    Image* laser = UiFactory::CreateImage("Laser", ft, DailyRewardArt::Laser(), Color::White());
    laser->rectTransform()->Place({0.5f, 0.5f}, {-54, 60}, {52, 52});
    Text* plus = UiFactory::CreateText("Plus", laser->transform(), "+1", 20, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
    plus->rectTransform()->Place({0.5f, 0}, {0, -8}, {60, 24}, {0.5f, 0.5f});
    plus->outline = true;
    Text* name = Translated("LaserName", ft, kTextAimLaser, 18, UiTheme::Gold());
    // The card is 280 high, so 282 below its top edge puts the name just under it.
    name->rectTransform()->Place({0.5f, 1}, {0, -282}, {180, 26}, {0.5f, 1});
  }
  return card;
}

}  // namespace

GameObject* BuildDailyRewardPopup(Transform* buttonParent) {
  RegisterRecordEffect();
  Canvas* canvas = UiFactory::CreateCanvas("DailyRewardCanvas", kDailyRewardSortOrder);
  GameObject* root = canvas->gameObject();
  DailyRewardManager* m = root->AddComponent<DailyRewardManager>();
  m->SActive = DailyRewardArt::CardActive();
  m->SInActive = DailyRewardArt::CardInactive();
  m->SCoinActive = DailyRewardArt::Coin(true);
  m->SCoinInActive = DailyRewardArt::Coin(false);
  m->ColTextActive = UiTheme::TextLight();
  m->ColTextInactive = Color::Hex(0xC3CCDA);
  m->ColTBGActive = UiTheme::Success();
  m->ColTBGInActive = Color::Hex(0x0B1424, 0.45f);
  m->ColTBGCurrent = UiTheme::Accent();

  // The menu button: a gift on a rounded tile, a shine sweeping over it while a reward is due,
  // and the countdown underneath while none is.
  Transform* buttonRoot = buttonParent ? buttonParent : root->transform();
  // Without a buttonParent, the button and the timer go on the popup's own canvas.
  RectTransform* holder = UiFactory::CreateRect("DailyBonusButton", buttonRoot);
  holder->Place({0, 0.5f}, {36, 20}, {150, 150}, {0, 0.5f});
  Image* tile = UiFactory::CreateImage("Tile", holder->transform(), UiFactory::RoundedSprite(28), Color::Hex(0x22365A),
                                       Image::Type::Sliced);
  tile->rectTransform()->Stretch();
  Button* open = tile->gameObject()->AddComponent<Button>();
  open->pressedScale = 0.94f;
  // The button may live under another parent than the manager, so the click holds a Ref and checks
  // it before use.
  open->onClick.AddListener([r = Ref<DailyRewardManager>(m)] { if (r) r->ShowPopup(); });
  m->CG = holder->gameObject()->AddComponent<CanvasGroup>();
  // The mask hides the shine outside the tile. The tile is 150 wide and the mask 138, so at 160
  // from the centre the tilted strip is entirely out of sight.
  RectTransform* clip = UiFactory::CreateRect("ShineMask", tile->transform());
  clip->Stretch(6, 6, 6, 6);
  clip->gameObject()->AddComponent<RectMask2D>();
  Image* shine = UiFactory::CreateImage("Shine", clip->transform(), UiSprites::White(), Color(1, 1, 1, 0.22f));
  shine->rectTransform()->Place({0.5f, 0.5f}, {-160, 0}, {34, 220});
  shine->transform()->localRotation = Quat::Euler(0, 0, -20);
  shine->raycastTarget = false;
  // The end markers share the shine's parent, so their positions are in the same space as the
  // strip's; the left one equals its starting place.
  RectTransform* left = UiFactory::CreateRect("ShineLeft", clip->transform());
  left->anchoredPosition = {-160, 0};
  RectTransform* right = UiFactory::CreateRect("ShineRight", clip->transform());
  right->anchoredPosition = {160, 0};
  ShineScript* ss = tile->gameObject()->AddComponent<ShineScript>();
  ss->ImShine = shine->rectTransform();
  ss->PosLeft = left;
  ss->PosRight = right;
  m->SS = ss;
  Image* gift = UiFactory::CreateImage("Gift", tile->transform(), DailyRewardArt::Gift(), Color::White());
  gift->rectTransform()->Place({0.5f, 0.5f}, {0, 12}, {92, 92});
  // Pictures and texts on the tile ignore the pointer, so a press reaches the tile's button.
  gift->raycastTarget = false;
  Text* label = Translated("Label", tile->transform(), kTextDailyReward, 18, UiTheme::TextLight());
  label->rectTransform()->Place({0.5f, 0}, {0, 8}, {140, 30}, {0.5f, 0});
  label->raycastTarget = false;
  RectTransform* particle = UiFactory::CreateRect("ParticlePos", holder->transform());
  m->ParticlePos = particle->transform();

  RectTransform* timer = UiFactory::CreatePanel("Timer", buttonRoot, UiTheme::Panel(), 20, false);
  // The button's lower edge is at 20 - 75 = -55, so the timer's top at -78 leaves 23 between them.
  timer->Place({0, 0.5f}, {20, -78}, {280, 44}, {0, 1});  // clear of the mode card beside it
  Text* t1 = UiFactory::CreateText("T1", timer->transform(), "", 20, UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  t1->horizontalOverflow = HorizontalWrapMode::Overflow;
  t1->resizeTextForBestFit = true;  // longer words than the English shrink to the pill
  t1->resizeTextMinSize = 12;
  t1->resizeTextMaxSize = 20;
  t1->rectTransform()->Stretch(12, 0, 12, 0);
  m->T1 = t1;
  m->Timer = timer->gameObject();

  // The popup.
  Image* dim = UiFactory::CreateImage("DailyRewardPoup", root->transform(), UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.72f));
  dim->rectTransform()->Stretch();
  // The manager's popup is this dimmed backdrop, not the canvas; the window is its child, so both
  // show and hide together.
  m->DailyRewardPoup = dim->gameObject();
  RectTransform* window = UiFactory::CreatePanel("Window", dim->transform(), Color::Hex(0x1B2B47), UiTheme::kPanelRadius);
  window->Place({0.5f, 0.5f}, {0, 0}, {1100, 600});
  Transform* wt = window->transform();
  Text* title = Translated("Title", wt, kTextDailyReward, 46, UiTheme::Gold());
  title->rectTransform()->Place({0.5f, 1}, {0, -20}, {700, 64}, {0.5f, 1});
  title->shadow = true;
  Button* close = UiFactory::CreateButton("Close", wt, "\u2715", UiTheme::Danger());
  close->rectTransform()->Place({1, 1}, {-18, -16}, {76, 76}, {1, 1});
  close->pressedScale = 0.92f;
  close->onClick.AddListener([r = Ref<DailyRewardManager>(m)] { if (r) r->HidePopup(); });
  // Both defaults of Back_Closable would be wrong here, as it sits on the canvas: that stays
  // active while the popup is closed, and hiding it would take the manager along. So openness is
  // read from the backdrop, and back calls HidePopup.
  Back_Key::Make(
      root, [r = Ref<DailyRewardManager>(m)] { if (r) r->HidePopup(); },
      [r = Ref<DailyRewardManager>(m)] { return r && r->DailyRewardPoup && r->DailyRewardPoup->activeInHierarchy(); });

  RectTransform* cards = UiFactory::CreateRect("Cards", wt);
  cards->Stretch(0, 110, 0, 100);
  // The order matters: index 0 in RewardButtons is the first day and index 4 the fifth.
  for (int i = 0; i < 5; ++i) m->RewardButtons.push_back(BuildCard(cards->transform(), m, i));

  Button* collect = TranslatedButton("Collect", wt, kTextCollect, UiTheme::Accent());
  // The two buttons are 320 wide and sit 170 to either side of the centre, which leaves 20 between
  // them.
  collect->rectTransform()->Place({0.5f, 0}, {-170, 30}, {320, 88}, {0.5f, 0});
  collect->onClick.AddListener([r = Ref<DailyRewardManager>(m)] { if (r) r->CollectDailyReward(false); });
  // The doubled collection pays after a watched video; grey while none is ready.
  Button* twice = TranslatedButton("CollectDouble", wt, kTextCollectDouble, UiTheme::Secondary());
  twice->rectTransform()->Place({0.5f, 0}, {170, 30}, {320, 88}, {0.5f, 0});
  auto* bonus = twice->gameObject()->AddComponent<VideoAd_For_DailyBonus>();
  // The handler needs the manager because this button's click goes to ShowVideoAd, not straight to
  // CollectDailyReward.
  bonus->DRM = m;
  twice->gameObject()->AddComponent<Check_RewardedVideo>();
  twice->onClick.AddListener([b = Ref<VideoAd_For_DailyBonus>(bonus)] { if (b) b->ShowVideoAd(); });

  // Only the backdrop is switched off, so the manager's object and a menu button built on this
  // canvas stay active.
  dim->gameObject()->SetActive(false);
  return root;
}

}  // namespace game
