/*
 * Start looks up textures by the flag indices saved in the preferences and puts them on the flag
 * materials, and AssignWind later starts the cloths.
 */
#include "gameplay/flag_assigner.h"

#include "gameplay/flags_container.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/cloth.h"
#include "platform/render/renderer.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void FlagAssigner::Start() {
  if (!FC) FC = gameObject()->engine()->FindObjectOfType<FlagsContainer>();
  // A missing container or unknown index gives null, and the flag then keeps the texture it has.
  auto flag = [this](int index) { return FC ? FC->Flag(index) : nullptr; };
  if (R_Player)
    if (auto tex = flag(PlayerPrefs::GetInt(kSelectedFlag, 0))) R_Player->material()->mainTexture = tex;
  if (R_Opponent) {
    bool match = PlayerPrefs::GetInt(kGameType, 0) == 1;
    // Outside a match the second flag repeats the player's own choice.
    if (auto tex = flag(PlayerPrefs::GetInt(match ? kOpponentFlag : kSelectedFlag, 0))) R_Opponent->material()->mainTexture = tex;
    Invoke(&FlagAssigner::AssignWind, 0.15f);
  }
}

void FlagAssigner::AssignWind() {
  for (Cloth* c : {cP.get(), cO.get()}) {
    if (!c) continue;
    // The wind follows this object's axes, so turning the hole turns it too: a steady 7 to the
    // right and a random 1.5 along forward.
    c->externalAcceleration = transform()->right() * 7.0f;
    c->randomAcceleration = transform()->forward() * 1.5f;
    c->gameObject()->SetActive(true);
  }
}

}  // namespace game
