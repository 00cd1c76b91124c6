/*
 * Builds the chat's object tree in code and links it to a ChatManager. The small helpers create
 * texts, buttons, bubbles and profiles; BuildChatPanel calls them in turn and stores the results
 * in the manager's fields or in the returned parts. The holder object stays inactive during all
 * this, because the manager's Awake uses those fields. Translated texts are also registered with
 * the manager, and button clicks go to its methods.
 */
#include "multiplayer/chat_panel.h"

#include "multiplayer/photon_multiplayer_manager.h"

#include <string>

#include "localization/dynamic_translation.h"
#include "localization/translation_id.h"

namespace game {
using namespace qf;

namespace {

enum : int { kTextChat = 106, kTextOpponent = 91, kTextYou = 92 };
constexpr int kOwnCanvasSortOrder = 6;

// A text filled from the table now, and again by the chat manager in the language of the moment.
Text* Translated(ChatManager* cm, const std::string& name, Transform* parent, int id, int size, Color color) {
  Text* t = UiFactory::CreateText(name, parent, DynamicTranslation::TranslateTextOnIndex(id), size, color,
                                  TextAnchor::MiddleCenter, true);
  t->supportRichText = false;
  // RefreshTexts walks cm->Translated and reads MyID from this component, so a text needs both the
  // component and the list entry to follow a language change.
  Translation_ID* tid = t->gameObject()->AddComponent<Translation_ID>();
  tid->MyID = id;
  cm->Translated.push_back(tid);
  return t;
}

void Bind(Button* b, ChatManager* cm, std::function<void(ChatManager*)> fn) {
  // The reference is tested at click time, so a click with no manager behind it does nothing.
  b->onClick.AddListener([ref = Ref<ChatManager>(cm), fn] {
    if (ref) fn(ref.get());
  });
}

Button* PlainButton(const std::string& name, Transform* parent, Color color, Vector2 anchor, Vector2 pos, Vector2 size,
                    Vector2 pivot = {-1, -1}) {
  Button* b = UiFactory::CreateButton(name, parent, "", color);
  b->GetComponent<RectTransform>()->Place(anchor, pos, size, pivot);
  b->pressedScale = 0.93f;
  // Removes the factory's own label when there is one, because callers add their text under the
  // same name.
  if (Transform* old = b->transform()->Find("Label")) Destroy(old->gameObject());
  return b;
}

// A rounded bubble with a text; starts see-through.
Text* Bubble(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Color color, CanvasGroup** group) {
  RectTransform* bubble = UiFactory::CreatePanel(name, parent, color, 18.0f, true);
  // The anchor doubles as the pivot, so pos runs from a screen corner to the same corner of the
  // bubble. With {1, 1} and {-190, -214}, the right edge lies 190 in from the right and the top
  // edge 214 below the top.
  bubble->Place(anchor, pos, {300, 62}, anchor);
  CanvasGroup* cg = bubble->gameObject()->AddComponent<CanvasGroup>();
  cg->alpha = 0;
  // A bubble is for reading only; touches go through it to whatever lies beneath, even at full
  // opacity.
  cg->blocksRaycasts = false;
  cg->interactable = false;
  *group = cg;
  Text* t = UiFactory::CreateText("Text", bubble->transform(), "", 26, UiTheme::TextDark(), TextAnchor::MiddleCenter, true);
  t->rectTransform()->Stretch(14, 4, 14, 4);
  t->supportRichText = false;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 14;
  t->resizeTextMaxSize = 26;
  return t;
}

// One player's avatar (a coloured circle) and name, at a top corner.
void Profile(Transform* parent, const std::string& name, bool left, Vector2 at, Color color, int defaultText, Image** avatar,
             Text** label, CanvasGroup** group, GameObject** cross) {
  // The horizontal anchor and pivot, 0 for left and 1 for right. One layout thus serves both
  // corners, and only the name's offset and alignment need a case of their own.
  float side = left ? 0.0f : 1.0f;
  RectTransform* box = UiFactory::CreateRect(name, parent);
  box->Place({side, 1}, at, {260, 64}, {side, 1});
  *group = box->gameObject()->AddComponent<CanvasGroup>();
  (*group)->blocksRaycasts = false;
  Image* circle = UiFactory::CreateImage("Avatar", box->transform(), UiFactory::CircleSprite(64), color);
  circle->rectTransform()->Place({side, 0.5f}, {0, 0}, {64, 64}, {side, 0.5f});
  circle->raycastTarget = false;
  *avatar = circle;
  // SetInitial in the chat manager looks for a child of the avatar called "Initial", so this name
  // and parent must stay as they are.
  Text* initial = UiFactory::CreateText("Initial", circle->transform(), "", 32, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  initial->rectTransform()->Stretch();
  initial->supportRichText = false;
  Text* t = UiFactory::CreateText("Name", box->transform(), DynamicTranslation::TranslateTextOnIndex(defaultText), 26,
                                  UiTheme::TextLight(), left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, true);
  // The name starts 76 in from the box's outer edge: 64 for the avatar and a gap of 12. Its width
  // of 184 then fills the box exactly, as 76 + 184 = 260.
  t->rectTransform()->Place({side, 0.5f}, {left ? 76.0f : -76.0f, 0}, {184, 48}, {side, 0.5f});
  t->supportRichText = false;
  t->shadow = true;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 14;
  t->resizeTextMaxSize = 26;
  *label = t;
  // Optional: the player's profile passes null and gets no cross. The opponent's starts hidden,
  // and the caller receives the object to switch on.
  if (cross) {
    Text* x = UiFactory::CreateText("CrossSign", circle->transform(), "X", 40, UiTheme::Danger(), TextAnchor::MiddleCenter, true);
    x->rectTransform()->Stretch();
    x->outline = true;
    x->gameObject()->SetActive(false);
    *cross = x->gameObject();
  }
}

}  // namespace

ChatPanelParts BuildChatPanel(Transform* parent, PhotonMultiplayerManager* pmm) {
  if (!parent) {
    Canvas* canvas = UiFactory::CreateCanvas("MatchChatCanvas", kOwnCanvasSortOrder);
    parent = canvas->transform();
  }
  ChatPanelParts parts;
  RectTransform* root = UiFactory::CreateRect("MatchChat", parent);
  root->Stretch();
  GameObject* holder = root->gameObject();
  holder->SetActive(false);  // the manager wakes once everything is linked
  ChatManager* cm = holder->AddComponent<ChatManager>();
  cm->PMM = pmm;
  parts.manager = cm;

  // The two players' profiles.
  RectTransform* profiles = UiFactory::CreateRect("Profiles", root->transform());
  profiles->Stretch();
  parts.profiles = profiles->gameObject();
  Image* avatar = nullptr;
  Text* name = nullptr;
  CanvasGroup* group = nullptr;
  // The two cards at the top, inside the power slider's column on either side and below the top
  // buttons.
  Profile(profiles->transform(), "ProfilePlayer", true, {190, -140}, UiTheme::Secondary(), kTextYou, &avatar, &name, &group, nullptr);
  // avatar, name and group are reused for the second profile, so these results must be stored
  // before the next call overwrites them. After that call, group belongs to the opponent.
  cm->I_AvatarPlayer = avatar;
  cm->T_PlayerName = name;
  Profile(profiles->transform(), "ProfileOpponent", false, {-190, -140}, UiTheme::Accent(), kTextOpponent, &avatar, &name, &group,
          &parts.crossSign);
  cm->I_Avatar_Opponnet = avatar;
  cm->T_OpponentName = name;
  parts.opponentProfile = group;

  // The chat window: button, bubbles, panel.
  RectTransform* window = UiFactory::CreateRect("ChatWindow", root->transform());
  window->Stretch();
  parts.window = window->gameObject();
  Transform* w = window->transform();

  CanvasGroup* cg = nullptr;
  // Each bubble under its player's card.
  cm->T_PlayerMessage = Bubble("PlayerMessage", w, {0, 1}, {190, -214}, Color::Hex(0xDDF7F3), &cg);
  // Taken over right away, as the next Bubble call writes to the same cg.
  cm->CG_PlayerMessage = cg;
  cm->T_OpponentMessage = Bubble("OpponentMessage", w, {1, 1}, {-190, -214}, Color::Hex(0xFFE7D6), &cg);
  cm->CG_OpponentMessage = cg;

  // The chat button at the bottom middle, between the turn buttons.
  Button* open = PlainButton("ButtonChat", w, UiTheme::Panel(), {0.5f, 0}, {0, 60}, {124, 64}, {0.5f, 0});
  Text* openLabel = Translated(cm, "Label", open->transform(), kTextChat, 26, UiTheme::TextLight());
  openLabel->rectTransform()->Stretch(8, 4, 8, 4);
  openLabel->shadow = true;
  Bind(open, cm, [](ChatManager* m) { m->OnChatButtonClick(); });

  // The line count sets the panel's height: four lines give 88 + 4 * 70 = 368.
  const int lines = static_cast<int>(std::size(kChatLineTexts));
  // The open panel rises from the bottom middle over its own button, below the bubbles.
  float height = 88.0f + lines * 70.0f;
  RectTransform* panel = UiFactory::CreatePanel("PanelChat", w, Color::Hex(0x16233A), UiTheme::kPanelRadius, true);
  panel->Place({0.5f, 0}, {0, 24}, {340, height}, {0.5f, 0});
  cm->PanelChat = panel->gameObject();
  Text* title = Translated(cm, "Title", panel->transform(), kTextChat, 28, UiTheme::TextLight());
  title->rectTransform()->Place({0.5f, 1}, {-20, -12}, {220, 44}, {0.5f, 1});
  Button* close = PlainButton("ButtonClose", panel->transform(), UiTheme::Danger(), {1, 1}, {-12, -12}, {48, 48}, {1, 1});
  if (auto* img = close->GetComponent<Image>()) img->sprite = UiFactory::CircleSprite(48);
  Text* x = UiFactory::CreateText("Label", close->transform(), "X", 26, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  x->rectTransform()->Stretch();
  Bind(close, cm, [](ChatManager* m) { m->OnChatCloseClick(); });

  RectTransform* list = UiFactory::CreateRect("Lines", panel->transform());
  // The insets of 12 and 70 take 82 of the 368 units of height and leave 286 for the lines. The
  // larger one keeps the title and close button clear.
  list->Stretch(16, 12, 16, 70);
  cm->CG_Lines = list->gameObject()->AddComponent<CanvasGroup>();
  for (int i = 0; i < lines; ++i) {
    // Rows are 60 high and repeat every 70, which leaves a gap of 10. The fourth starts at -210
    // and ends at -270, inside the list.
    Button* b = PlainButton("ChatLine_" + std::to_string(i), list->transform(), UiTheme::PanelLight(), {0.5f, 1},
                            {0, -i * 70.0f}, {300, 60}, {0.5f, 1});
    Text* label = Translated(cm, "Label", b->transform(), kChatLineTexts[i], 26, UiTheme::TextLight());
    label->rectTransform()->Stretch(12, 4, 12, 4);
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 14;
    label->resizeTextMaxSize = 26;
    // The position in ChatList is the number sent to the opponent, so labels must be added in the
    // order of kChatLineTexts, and the i bound below must match. A changed order would show
    // another line on a phone that keeps the old one.
    cm->ChatList.push_back(label);
    Bind(b, cm, [i](ChatManager* m) { m->SendMessageToOpponent(i); });
  }

  // From here Awake can run: it hides the panel, refills the registered texts, writes the names in
  // a multiplayer game and clears the bubbles. Link anything it uses above this line.
  holder->SetActive(true);
  return parts;
}

}  // namespace game
