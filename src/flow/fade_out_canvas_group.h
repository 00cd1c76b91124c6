// FadeOutCanvasGroup: DisableNow stops a panel taking touches, fades it out and deactivates it
// after 2 s.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class FadeOutCanvasGroup : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  float Speed = 1.5f;
  bool IsOver = false;

  void Start() override { IsOver = false; }
  void Update() override;
  void DisableNow();

 private:
  void Deactivate() { gameObject()->SetActive(false); }
};

}  // namespace game
