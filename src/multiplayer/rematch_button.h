// RematchButton: the rematch button of the match result. Shows "REMATCH"; greys out with
// "Opponent left" when the opponent is gone; "Waiting.." once this player asked; "Opponent
// Requesting" with its shine on once the opponent asked.
#pragma once

#include "platform/core/core.h"

namespace qf {
class CanvasGroup;
class Text;
}  // namespace qf

namespace game {

class ShineScript;

class RematchButton : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  qf::Ref<qf::Text> Tex;
  qf::Ref<qf::Text> T_Msg;
  qf::Ref<ShineScript> SS;

  void Start() override;
  void OnEnable() override;
  void OnWeAreRequesting();
  void OnOpponentRequested();
  void OnOpponentLeft();
  // Back to its resting state for the next result (a rematch started).
  void ResetButton();
  bool available() const;
};

}  // namespace game
