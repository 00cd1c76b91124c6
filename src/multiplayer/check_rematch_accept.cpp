/*
 * Polls the stored credits every frame; a balance equal to Cost is enough.
 */
#include "multiplayer/check_rematch_accept.h"

#include "flow/shine_script.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/canvas_group.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void CheckRematchAccept::Update() {
  bool affordable = PlayerPrefs::GetInt(kCredits, 0) >= Cost;
  if (CG) {
    CG->interactable = affordable;
    CG->alpha = affordable ? 1.0f : 0.6f;
  }
  // Touches the shine only when its state differs from the wanted one.
  if (SS && SS->enabled() != affordable) SS->SetEnabled(affordable);
}

}  // namespace game
