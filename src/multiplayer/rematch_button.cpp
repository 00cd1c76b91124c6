/*
 * Shows the rematch state through a canvas group, a message and a shine. The group's interactable
 * flag is the state that available reads back, and an unset reference just skips its part.
 */
#include "multiplayer/rematch_button.h"

#include "flow/shine_script.h"
#include "flow/ui_manager_util.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace game {
using namespace qf;

namespace {
void Shine(const Ref<ShineScript>& ss, bool on) {
  if (ss && ss->enabled() != on) ss->SetEnabled(on);
}
}  // namespace

void RematchButton::Start() {
  if (Tex) Tex->text = ui_manager_util::TextOr(203, "REMATCH");
}

// Covers an opponent who left before the button was enabled; a count of 1 is this player alone. It
// does not bring a greyed button back: that takes ResetButton.
void RematchButton::OnEnable() {
  PhotonMultiplayerManager* pmm = PhotonMultiplayerManager::Instance();
  RoomClient* client = pmm ? pmm->client() : nullptr;
  if (!client || !client->IsConnected() || !client->InRoom() || client->PlayerCount() <= 1) OnOpponentLeft();
}

void RematchButton::OnOpponentLeft() {
  if (CG) {
    CG->alpha = 0.6f;
    CG->interactable = false;
  }
  if (T_Msg) T_Msg->text = "Opponent left";
  Shine(SS, false);
}

// Blocks a second press but leaves alpha alone, so the button does not look greyed out.
void RematchButton::OnWeAreRequesting() {
  if (CG) CG->interactable = false;
  if (T_Msg) T_Msg->text = "Waiting..";
}

void RematchButton::OnOpponentRequested() {
  if (T_Msg) T_Msg->text = "Opponent Requesting";
  Shine(SS, true);
}

void RematchButton::ResetButton() {
  if (CG) {
    CG->interactable = true;
    CG->alpha = 1.0f;
  }
  if (T_Msg) T_Msg->text.clear();
  Shine(SS, false);
}

bool RematchButton::available() const { return CG && CG->interactable; }

}  // namespace game
