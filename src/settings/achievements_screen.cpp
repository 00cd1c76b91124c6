/*
 * Shows the achievement catalogue merged with the player's progress. Open activates the panel and
 * asks the game services for the states; their answer, or the lack of a sign-in, ends in Fill,
 * which removes the old rows and builds new ones. Order and titles come from AchievementManager,
 * progress from the backend, and the two are matched by id.
 */
#include "settings/achievements_screen.h"

#include <algorithm>
#include <map>

#include "localization/dynamic_translation.h"
#include "playerdata/achievement_manager.h"
#include "playerdata/cloud_text_ids.h"

namespace game {
using namespace qf;

namespace {
constexpr int kTextLocked = 54;
constexpr int kTextUnlocked = 195;
constexpr float kRowHeight = 64.0f;

// Replaces the first occurrence and returns the text unchanged if there is none, so a translation
// without the placeholder still shows.
std::string Replace(std::string s, const std::string& what, const std::string& with) {
  if (size_t at = s.find(what); at != std::string::npos) s.replace(at, what.size(), with);
  return s;
}
}  // namespace

std::string AchievementTitle(int textId, int n) {
  return Replace(DynamicTranslation::TranslateTextOnIndex(textId), "{n}", std::to_string(n));
}

void AchievementsScreen::Open() {
  if (Root) Root->SetActive(true);
  Engine* e = Engine::CurrentOrNull();
  GameServices* gs = e ? e->GetSystem<GameServices>() : nullptr;
  if (!gs || !gs->IsAuthenticated()) return Fill(GameServicesStatus::NotAuthenticated, {});
  gs->LoadAchievements([r = Ref<AchievementsScreen>(this)](GameServicesStatus st, const std::vector<AchievementState>& list) {
    if (r) r->Fill(st, list);
  });
}

void AchievementsScreen::Close() {
  if (Root) Root->SetActive(false);
}

void AchievementsScreen::Fill(GameServicesStatus status, const std::vector<AchievementState>& states) {
  if (!Content) return;
  // The child list is copied first, so the loop does not depend on a list that Destroy may change.
  std::vector<Transform*> old = Content->transform()->children();
  for (Transform* child : old) Destroy(child->gameObject());
  // Reset before the early return, so a failed fill reports zero rows instead of the previous
  // counts.
  unlockedShown_ = rowsShown_ = 0;
  AchievementManager* am = Engine::Current().FindObjectOfType<AchievementManager>();
  if (status != GameServicesStatus::Success || !am) {
    if (T_Summary) T_Summary->text = DynamicTranslation::TranslateTextOnIndex(kTextAchSignInToSee);
    return;
  }
  std::map<std::string, AchievementState> byId;
  for (const AchievementState& s : states) byId[s.id] = s;
  std::vector<AchievementManager::Entry> list = am->Catalogue();
  // Unlocked ones first, each group in the catalogue's order.
  std::stable_partition(list.begin(), list.end(),
                        [&](const AchievementManager::Entry& e) { return byId.count(e.id) && byId[e.id].unlocked; });
  // Rows hang from the top of the content, so its height has to cover them all: 10 entries give
  // 640, and the row with index 3 sits at y = -192.
  Content->sizeDelta = {0, kRowHeight * static_cast<float>(list.size())};
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& entry = list[i];
    // An entry the backend did not return gets a state holding just its id, so it still has a row.
    AchievementState st = byId.count(entry.id) ? byId[entry.id] : AchievementState{entry.id};
    RectTransform* row = UiFactory::CreatePanel("Row_" + entry.id, Content->transform(),
                                                st.unlocked ? Color::Hex(0x2E5E4A) : Color::Hex(0x34496E), 12, false);
    row->anchorMin = {0, 1};
    row->anchorMax = {1, 1};
    row->pivot = {0.5f, 1};
    row->anchoredPosition = {0, -kRowHeight * static_cast<float>(i)};
    // The anchors span the full width, so -12 leaves 6 units free on each side; the 8 taken off
    // the height is the gap between rows.
    row->sizeDelta = {-12, kRowHeight - 8};
    Text* title = UiFactory::CreateText("Title", row->transform(), AchievementTitle(entry.textId, entry.n), 26,
                                        UiTheme::TextLight(), TextAnchor::MiddleLeft);
    title->rectTransform()->Stretch(20, 0, 330, 0);
    std::string state = DynamicTranslation::TranslateTextOnIndex(st.unlocked ? kTextUnlocked : kTextLocked);
    // A locked entry with 3 of 10 steps done reads "3 / 10" followed by the locked text.
    if (!st.unlocked && entry.totalSteps > 1)
      state = std::to_string(st.currentSteps) + " / " + std::to_string(entry.totalSteps) + "  " + state;
    Text* t = UiFactory::CreateText("State", row->transform(), state, 24, st.unlocked ? UiTheme::Gold() : Color::Hex(0xAFC0DD),
                                    TextAnchor::MiddleRight, st.unlocked);
    t->rectTransform()->Stretch(0, 0, 20, 0);
    t->rectTransform()->anchorMin = {1, 0};
    t->rectTransform()->sizeDelta = {300, 0};
    t->rectTransform()->pivot = {1, 0.5f};
    ++rowsShown_;
    if (st.unlocked) ++unlockedShown_;
  }
  if (T_Summary) {
    std::string s = DynamicTranslation::TranslateTextOnIndex(kTextAchUnlockedCount);
    s = Replace(Replace(s, "{a}", std::to_string(unlockedShown_)), "{b}", std::to_string(rowsShown_));
    T_Summary->text = s;
  }
}

}  // namespace game
