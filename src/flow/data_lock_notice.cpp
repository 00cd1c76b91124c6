/*
 * Builds and fills the warning shown when PlayerPrefs reports that this run is not saved.
 * CreateIfNeeded makes one canvas holding a small banner and a dimming popup, and hands their
 * objects and texts to the component on the canvas root. Start then writes the texts again and
 * switches both parts on. Closing the popup leaves the banner in place.
 */
#include "flow/data_lock_notice.h"

#include "flow/back_key.h"
#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui.h"

namespace game {
using namespace qf;

namespace {
constexpr int kNoticeOrder = 40;  // above every screen

// An empty translation means the English text is used, so the notice is readable even before the
// tables are loaded.
std::string Text_(int id, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(id);
  return t.empty() ? english : t;
}
constexpr const char* kNotSaved = "Progress is not being saved";
constexpr const char* kWhy =
    "Another copy of the game is using your saved data, or it cannot be written. Close the other copy and start again to keep "
    "your progress.";
}  // namespace

void Data_Lock_Notice::Start() {
  if (T_Title) T_Title->text = Text_(251, kNotSaved);
  if (T_Banner) T_Banner->text = Text_(251, kNotSaved);
  if (T_Message) T_Message->text = Text_(252, kWhy);
  if (T_Ok) T_Ok->text = Text_(168, "OK");
  if (Popup) Popup->SetActive(true);
  if (Banner) Banner->SetActive(true);
}

// Does not look for an earlier notice: each call in an unsaved run builds another, so call it
// once.
Data_Lock_Notice* Data_Lock_Notice::CreateIfNeeded() {
  if (!PlayerPrefs::NotSavedThisRun()) return nullptr;
  Canvas* canvas = UiFactory::CreateCanvas("Canvas_DataNotice", kNoticeOrder);
  GameObject* root = canvas->gameObject();
  // Banner and popup are children of this root, so keeping the root keeps both.
  DontDestroyOnLoad(root);
  auto* notice = root->AddComponent<Data_Lock_Notice>();

  // The line that stays: top centre, small, over everything but taking no touches.
  RectTransform* banner = UiFactory::CreatePanel("Banner", root->transform(), UiTheme::Danger(), 14, false);
  banner->Place({0.5f, 1.0f}, {0, -4}, {520, 34});
  // Runs before the label exists, so the label's own raycastTarget is switched off separately
  // below. An image left on would block touches on whatever lies under the banner.
  for (Image* img : banner->gameObject()->GetComponentsInChildren<Image>(true)) img->raycastTarget = false;
  Text* bt = UiFactory::CreateText("Text", banner->transform(), Text_(251, kNotSaved), 20, UiTheme::TextLight(),
                                   TextAnchor::MiddleCenter, true);
  bt->rectTransform()->Stretch(10, 2, 10, 2);
  // Translations differ in length; the size may shrink from 20 to 12 to stay inside the fixed
  // banner.
  bt->resizeTextForBestFit = true;
  bt->resizeTextMinSize = 12;
  bt->resizeTextMaxSize = 20;
  bt->raycastTarget = false;
  notice->Banner = banner->gameObject();
  notice->T_Banner = bt;

  // The popup: dims the screen until OK.
  RectTransform* dim = UiFactory::CreateRect("DataNoticePopup", root->transform());
  dim->Stretch();
  dim->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.04f, 0.1f, 0.6f);
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), UiTheme::Panel(), UiTheme::kPanelRadius, true);
  card->Place({0.5f, 0.5f}, {0, 0}, {680, 330});
  Text* title = UiFactory::CreateText("Title", card->transform(), Text_(251, kNotSaved), UiTheme::kTitleSize,
                                      UiTheme::Gold(), TextAnchor::MiddleCenter, true);
  title->rectTransform()->Place({0.5f, 1.0f}, {0, -20}, {620, 60});
  title->resizeTextForBestFit = true;
  title->resizeTextMinSize = 16;
  title->resizeTextMaxSize = UiTheme::kTitleSize;
  Text* body = UiFactory::CreateText("Message", card->transform(), Text_(252, kWhy), UiTheme::kBodySize, UiTheme::TextLight(),
                                     TextAnchor::MiddleCenter, false);
  body->rectTransform()->Place({0.5f, 1.0f}, {0, -90}, {620, 130});
  // The message is a long sentence, so it has to break into lines within the card's width.
  body->horizontalOverflow = HorizontalWrapMode::Wrap;
  body->resizeTextForBestFit = true;
  body->resizeTextMinSize = 14;
  body->resizeTextMaxSize = UiTheme::kBodySize;
  Button* ok = UiFactory::CreateButton("Ok", card->transform(), Text_(168, "OK"), UiTheme::Accent());
  ok->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {0, 24}, {220, 70});
  // Holds a Ref instead of a bare pointer, so a tap after the popup is gone does nothing. Only the
  // dim object is hidden, and the card goes with it as its child.
  ok->onClick.AddListener([p = Ref<GameObject>(dim->gameObject())] {
    if (p) p->SetActive(false);
  });
  notice->Popup = dim->gameObject();
  notice->T_Title = title;
  notice->T_Message = body;
  // CreateButton makes the label itself, so it is looked up among the button's children for Start
  // to translate.
  notice->T_Ok = ok->GetComponentInChildren<Text>();
  Back_Key::Make(dim->gameObject());
  return notice;
}

}  // namespace game
