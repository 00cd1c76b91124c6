/*
 * Stores a tap as 1 in PlayerPrefs and checks it on enable; with an empty Key the tap just hides
 * Icon and nothing is remembered.
 */
#include "services/notifications.h"

#include "platform/prefs/player_prefs.h"

namespace game {
using namespace qf;

void Notifications::OnEnable() {
  if (!Key.empty() && PlayerPrefs::GetInt(Key, 0) == 1 && Icon) Icon->SetActive(false);
}

void Notifications::OnPointerClick(PointerEventData& e) {
  (void)e;
  Tapped();
}

void Notifications::Tapped() {
  if (!Key.empty()) {
    PlayerPrefs::SetInt(Key, 1);
    PlayerPrefs::Save();
  }
  if (Icon) Icon->SetActive(false);
}

}  // namespace game
