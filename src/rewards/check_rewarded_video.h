// Check_RewardedVideo: greys out a video button while no video is ready (alpha 0.3, not
// interactable, shine off) and wakes it when one is. Disabled, it leaves the button as it is: a
// retired double-reward button stays grey.
#pragma once

#include "flow/shine_script.h"
#include "platform/core/core.h"
#include "platform/ui/canvas_group.h"

namespace game {

class Check_RewardedVideo : public qf::Component {
 public:
  qf::Ref<qf::CanvasGroup> CG;
  qf::Ref<ShineScript> SS;
  qf::Ref<qf::GameObject> NotReadyNote;  // optional: "The video is not ready yet." while grey

  void Start() override;
  void Update() override;
};

}  // namespace game
