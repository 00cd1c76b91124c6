// Data_Lock_Notice: tells the player when this run cannot keep their progress (another copy of
// the game holds the saved data, or it cannot be written): a popup on the first screen, then a
// line at the top of every screen for the rest of the run. Kept across scene loads.
#pragma once

#include "platform/core/core.h"

namespace qf {
class Text;
}

namespace game {

class Data_Lock_Notice : public qf::Component {
 public:
  qf::Ref<qf::GameObject> Popup;   // closed by its OK button or the back key
  qf::Ref<qf::GameObject> Banner;  // stays
  // Filled in the player's language when the notice starts (the tables load with the start-up).
  qf::Ref<qf::Text> T_Title, T_Message, T_Banner, T_Ok;

  void Start() override;

  // Builds the notice (kept across loads) when the store could not be opened; null otherwise.
  static Data_Lock_Notice* CreateIfNeeded();
};

}  // namespace game
