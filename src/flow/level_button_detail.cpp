/*
 * Settles what one level tile shows and whether it reacts to a press. UpdateButton runs
 * KeepChecking, which reads progress, mode and records from PlayerPrefs and leaves the tile
 * hidden, locked or open; only an open tile reaches the record text and the effect. OnClick relies
 * on the locked_ flag from that pass, so the tile must be refreshed after progress or mode
 * changes.
 */
#include "flow/level_button_detail.h"

#include "flow/main_menu_ui.h"
#include "flow/maximum_level_manager.h"
#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

namespace {
constexpr int kBestShotsText = 191;
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return n <= 9 ? "0" + s : s;
}
}  // namespace

// Fractions of a second are dropped: 75.9 gives "01 : 15" and 600 gives "10 : 00". Only exactly 0
// means no record, so 0.4 shows as "00 : 00".
std::string Level_Button_Detail::FormatBestTime(float seconds) {
  if (seconds == 0.0f) return "-- : -- : --";
  int s = static_cast<int>(seconds);
  int minutes = s / 60;
  std::string m = std::to_string(minutes);
  if (s < 600) m = "0" + m;
  return m + " : " + TwoDigits(s % 60);
}

std::string Level_Button_Detail::FormatBestShots(int shots, const std::string& label) {
  if (shots == 0) return "--";
  std::string out = label;
  out += shots <= 9 ? " : 0" : " : ";
  out += std::to_string(shots);
  return out;
}

void Level_Button_Detail::Awake() {
  if (!B) B = GetComponent<Button>();
  if (!CG) CG = GetComponent<CanvasGroup>();
  // hooked_ keeps a repeated Awake from adding a second listener, which would make one press count
  // twice.
  if (B && !hooked_) {
    hooked_ = true;
    Ref<Level_Button_Detail> self = this;
    B->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
}

void Level_Button_Detail::UpdateButton() {
  KeepChecking();
}

void Level_Button_Detail::KeepChecking() {
  if (Level_Number > MaximumLevelManager::MaxTotalLevels) {
    if (CG) {
      CG->alpha = 0.0f;
      CG->interactable = false;
      CG->blocksRaycasts = false;
    }
    locked_ = true;
    return;
  }
  if (CG) {
    CG->alpha = 1.0f;
    CG->interactable = true;
    CG->blocksRaycasts = true;
  }
  Image* image = B ? dynamic_cast<Image*>(B->targetGraphic.get()) : nullptr;
  if (!image) image = GetComponent<Image>();
  // With 4 levels played, level 5 is open (4 < 4 is false) and level 6 is locked (4 < 5).
  locked_ = PlayerPrefs::GetInt(kLevelsPlayed, 0) < Level_Number - 1;
  if (locked_) {
    if (T_Best) T_Best->text.clear();
    if (T) T->text.clear();
    if (B) B->interactable = false;
    if (image && MMU && MMU->SLocked) image->sprite = MMU->SLocked;
    return;
  }
  if (T) T->text = std::to_string(Level_Number);
  if (B) B->interactable = true;
  if (image && MMU && MMU->SUnlocked) image->sprite = MMU->SUnlocked;

  bool timeTrial = PlayerPrefs::GetInt(kGameMode, 0) != 0;
  if (timeTrial) {
    BestTime = PlayerPrefs::GetFloat(BestTimeKey(Level_Number), 0.0f);
    int s = static_cast<int>(BestTime);
    BestMinutes = s / 60;
    BestSeconds = s % 60;
    if (T_Best) T_Best->text = FormatBestTime(BestTime);
  } else {
    BestShots = PlayerPrefs::GetInt(BestShotsKey(Level_Number), 0);
    if (T_Best) T_Best->text = FormatBestShots(BestShots, DynamicTranslation::TranslateTextOnIndex(kBestShotsText));
  }
  std::string flag = timeTrial ? IsBestTimeTrialKey(Level_Number) : IsBestFixedShotsKey(Level_Number);
  if (PlayerPrefs::GetInt(flag, 0) == 1) {
    // The flag is cleared and saved before the effect is tried, so it is used up even when the
    // effect template cannot be loaded.
    PlayerPrefs::SetInt(flag, 0);
    PlayerPrefs::Save();
    ShowRecordEffect();
  }
}

void Level_Button_Detail::ShowRecordEffect() {
  Template effect = Resources::Load("BestRecord");
  if (!effect) return;
  GameObject* go = Instantiate(effect, transform());
  if (!go) return;
  go->transform()->localPosition = Vector3(0.0f, -17.0f, -23.0f);
  // Over the tile, under its number and best score, so the ring never hides them.
  go->transform()->SetSiblingIndex(0);
}

void Level_Button_Detail::OnClick() {
  if (!B || !B->IsInteractable() || locked_) return;
  Main_Menu_UI* menu = MMU.get();
  // Without an assigned menu, the one on the main camera is used; if that is missing too, the
  // press does nothing.
  if (!menu) {
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    menu = cam ? cam->GetComponent<Main_Menu_UI>() : nullptr;
  }
  if (menu) menu->On_Level_Number_Clicked(Level_Number);
}

}  // namespace game
