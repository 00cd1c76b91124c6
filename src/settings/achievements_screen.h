// AchievementsScreen: the settings screen's list of achievements, opened by its achievements
// button while signed in. Opening asks the game-services backend for the account's achievements
// and fills one row per catalogue entry: the title, "Unlocked!" or "LOCKED", and the steps made
// for those that take several.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/services/game_services.h"
#include "platform/ui/ui.h"

namespace game {

class AchievementsScreen : public qf::Component {
 public:
  qf::Ref<qf::GameObject> Root;
  qf::Ref<qf::RectTransform> Content;  // the scroll view's content: rows go here
  qf::Ref<qf::Text> T_Summary;

  void Open();
  void Close();
  bool isOpen() const { return Root && Root->activeSelf(); }
  // Rebuilds the rows from the backend's answer (also used by tests).
  void Fill(qf::GameServicesStatus status, const std::vector<qf::AchievementState>& states);
  int unlockedShown() const { return unlockedShown_; }
  int rowsShown() const { return rowsShown_; }

 private:
  int unlockedShown_ = 0;
  int rowsShown_ = 0;
};

// The catalogue entry's title in the current language ("{n}" replaced).
std::string AchievementTitle(int textId, int n);

}  // namespace game
