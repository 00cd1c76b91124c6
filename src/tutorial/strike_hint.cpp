/*
 * Start decides from stored values whether a hint is due, and Update then sets the hint object's
 * visibility each frame from the ball, completion and tip state.
 */
#include "tutorial/strike_hint.h"

#include "gameplay/input_control.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"
#include "tutorial/instruction_manager.h"

namespace game {
using namespace qf;

void Strike_Hint::Start() {
  done_ = PlayerPrefs::GetInt(kStrikeHintLevels, 0) >= kLevels || PlayerPrefs::GetInt(kGameType, 0) != 0;
  if (Hint) Hint->SetActive(false);
}

void Strike_Hint::Update() {
  if (!Hint) return;
  // done_ also guards the count, so this component adds at most one to it.
  if (!done_ && IC && IC->Do_Check) {
    done_ = true;
    PlayerPrefs::SetInt(kStrikeHintLevels, PlayerPrefs::GetInt(kStrikeHintLevels, 0) + 1);
    PlayerPrefs::Save();
  }
  bool show = !done_ && IC && IC->Ball && !IC->IsCompleted && !(IM && IM->isInstructionShowing);
  if (Hint->activeSelf() != show) Hint->SetActive(show);
}

}  // namespace game
