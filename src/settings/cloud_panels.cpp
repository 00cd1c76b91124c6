/*
 * Builds two panels in code and stores their components in the SettingsCanvas. Each builder makes
 * a dimmed layer over the screen, attaches the panel's component to it, centres a card on it and
 * wires the buttons to that component. Fixed texts go through Register, which ties them to a text
 * id; texts that change at run time are created directly and handed to the component.
 */
#include "settings/cloud_panels.h"

#include "localization/dynamic_translation.h"
#include "localization/translation_elements_list.h"
#include "localization/translation_id.h"
#include "platform/ui/ui.h"
#include "playerdata/cloud_text_ids.h"
#include "settings/achievements_screen.h"
#include "settings/settings_canvas.h"
#include "settings/sign_in_popup.h"

namespace game {
using namespace qf;

namespace {

constexpr int kTextSignIn = 70;
constexpr int kTextAchievements = 72;
constexpr int kTextCancel = 169;
constexpr int kTextClose = 168;  // "OK"

// Ties the text to its id for later language changes and also translates it once now. An empty
// translation leaves the current text in place.
Text* Register(Text* t, int id, TranslationElementsList* list) {
  Translation_ID* tid = t->gameObject()->AddComponent<Translation_ID>();
  tid->MyID = id;
  if (list) list->ElementList.push_back(tid);
  std::string s = DynamicTranslation::TranslateTextOnIndex(id);
  if (!s.empty()) t->text = s;
  return t;
}

// The button is created with an empty caption, which Register then fills on the child named Label;
// if that child is not found, the button is returned without a caption.
Button* TextButton(const std::string& name, Transform* parent, int id, Color color, TranslationElementsList* list) {
  Button* b = UiFactory::CreateButton(name, parent, "", color);
  if (Transform* l = b->transform()->Find("Label")) Register(l->gameObject()->GetComponent<Text>(), id, list);
  return b;
}

Image* Dim(const std::string& name, Transform* parent) {
  Image* d = UiFactory::CreateImage(name, parent, UiSprites::White(), Color(0.02f, 0.04f, 0.1f, 0.66f));
  d->rectTransform()->Stretch();
  return d;
}

void BuildSignIn(SettingsCanvas* sc, Transform* screen, TranslationElementsList* list) {
  Image* dim = Dim("PopupSignIn", screen);
  SignInPopup* p = dim->gameObject()->AddComponent<SignInPopup>();
  // Root is the object that carries the component itself, so closing the panel deactivates the
  // component with it.
  p->Root = dim->gameObject();
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), Color::Hex(0x22365A));
  card->Place({0.5f, 0.5f}, {0, 0}, {700, 500});
  Transform* c = card->transform();
  Text* title = Register(UiFactory::CreateText("Title", c, "", 40, UiTheme::Gold(), TextAnchor::MiddleCenter, true),
                         kTextSignIn, list);
  title->rectTransform()->Place({0.5f, 1}, {0, -20}, {640, 54}, {0.5f, 1});
  Text* msg = UiFactory::CreateText("T_Message", c, "", 24, UiTheme::TextLight(), TextAnchor::MiddleCenter);
  msg->rectTransform()->Place({0.5f, 1}, {0, -80}, {640, 64}, {0.5f, 1});
  msg->horizontalOverflow = HorizontalWrapMode::Wrap;
  p->T_Message = msg;

  // Builds one row with a label on the left and an input on the right: 170 + 460 of the 640 units
  // leaves a gap of 10. The row is returned with the field because the popup needs the password
  // row's object as well.
  auto fieldRow = [&](const std::string& name, int labelId, float y, bool password) {
    RectTransform* row = UiFactory::CreateRect(name, c);
    row->Place({0.5f, 1}, {0, y}, {640, 70}, {0.5f, 1});
    Text* label = Register(UiFactory::CreateText("Label", row->transform(), "", 24, Color::Hex(0xAFC0DD),
                                                 TextAnchor::MiddleLeft), labelId, list);
    label->rectTransform()->Place({0, 0.5f}, {0, 0}, {170, 60}, {0, 0.5f});
    InputField* f = InputField::Create("Field", row->transform(), "", 28);
    f->rectTransform()->Place({1, 0.5f}, {0, 0}, {460, 62}, {1, 0.5f});
    f->password = password;
    f->characterLimit = password ? 128 : 32;
    return std::pair{row, f};
  };
  // Rows hang from their top edge: the first covers -154 to -224, so starting the second at -236
  // leaves 12 units between them.
  auto [accountRow, account] = fieldRow("AccountRow", kTextSignInAccount, -154, false);
  auto [passwordRow, password] = fieldRow("PasswordRow", kTextSignInPassword, -236, true);
  (void)accountRow;
  // The two fields point at each other, so moving on from either one reaches the other.
  account->next = password;
  password->next = account;
  p->F_Account = account;
  p->F_Password = password;
  p->PasswordRow = passwordRow->gameObject();
  // The listeners capture this Ref and test it before each call, so an event that comes after the
  // popup is gone does nothing.
  Ref<SignInPopup> ref(p);
  account->onSubmit.AddListener([ref] { if (ref) ref->OnSignInClick(); });
  password->onSubmit.AddListener([ref] { if (ref) ref->OnSignInClick(); });

  Button* signIn = TextButton("ButtonSignIn", c, kTextSignIn, UiTheme::Success(), list);
  // Three buttons 200 wide, centred at -215, 0 and 215, leave gaps of 15 and fit the 700 wide
  // card.
  signIn->rectTransform()->Place({0.5f, 0}, {-215, 30}, {200, 80}, {0.5f, 0});
  signIn->onClick.AddListener([ref] { if (ref) ref->OnSignInClick(); });
  Button* create = TextButton("ButtonCreate", c, kTextSignInCreate, UiTheme::Secondary(), list);
  create->rectTransform()->Place({0.5f, 0}, {0, 30}, {200, 80}, {0.5f, 0});
  create->onClick.AddListener([ref] { if (ref) ref->OnCreateClick(); });
  p->ButtonCreate = create->gameObject();
  Button* cancel = TextButton("ButtonCancel", c, kTextCancel, Color::Hex(0x4E6390), list);
  cancel->rectTransform()->Place({0.5f, 0}, {215, 30}, {200, 80}, {0.5f, 0});
  cancel->onClick.AddListener([ref] { if (ref) ref->OnCancelClick(); });
  dim->gameObject()->SetActive(false);
  sc->SignIn = p;
}

void BuildAchievements(SettingsCanvas* sc, Transform* screen, TranslationElementsList* list) {
  Image* dim = Dim("PanelAchievements", screen);
  AchievementsScreen* a = dim->gameObject()->AddComponent<AchievementsScreen>();
  a->Root = dim->gameObject();
  RectTransform* card = UiFactory::CreatePanel("Card", dim->transform(), Color::Hex(0x1B2B47));
  card->Place({0.5f, 0.5f}, {0, 0}, {980, 640});
  Transform* c = card->transform();
  Text* title = Register(UiFactory::CreateText("Title", c, "", 40, UiTheme::Gold(), TextAnchor::MiddleLeft, true),
                         kTextAchievements, list);
  // The title ends at 36 + 520 = 556 and the summary starts at 980 - 36 - 380 = 564, so the two do
  // not overlap.
  title->rectTransform()->Place({0, 1}, {36, -18}, {520, 56}, {0, 1});
  Text* summary = UiFactory::CreateText("T_Summary", c, "", 26, UiTheme::TextLight(), TextAnchor::MiddleRight);
  summary->rectTransform()->Place({1, 1}, {-36, -18}, {380, 56}, {1, 1});
  a->T_Summary = summary;
  ScrollRect* scroll = UiFactory::CreateScrollView("List", c, false);
  // The title needs 18 + 56 = 74 units at the top and the close button 24 + 80 = 104 at the
  // bottom; margins of 84 and 120 keep the list clear of both.
  scroll->rectTransform()->Stretch(30, 120, 30, 84);
  scroll->horizontal = false;
  a->Content = scroll->content.get();
  Button* close = TextButton("ButtonClose", c, kTextClose, UiTheme::Accent(), list);
  close->rectTransform()->Place({0.5f, 0}, {0, 24}, {240, 80}, {0.5f, 0});
  close->onClick.AddListener([r = Ref<AchievementsScreen>(a)] { if (r) r->Close(); });
  dim->gameObject()->SetActive(false);
  sc->Achievements = a;
}

}  // namespace

// sc must not be null, since both builders write to it. A null list is accepted: the texts are
// then translated once here but not registered.
void BuildCloudPanels(SettingsCanvas* sc, Transform* screen, TranslationElementsList* list) {
  BuildAchievements(sc, screen, list);
  BuildSignIn(sc, screen, list);
}

}  // namespace game
