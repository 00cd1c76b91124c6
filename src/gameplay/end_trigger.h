// End_Trigger: the trigger inside the cup. At start it creates the capture volume over the hole
// (from Start_Game's MagnetPrefab) and the applause; when the player's ball ("Ball_1") touches it,
// the level is won once: controls off, UI_Manager.Open_Panel_Level_Completed(0, true), the drop
// sound now and the applause 0.2 s later, the ball put to sleep in the cup, and this object off.
#pragma once

#include "platform/core/core.h"

namespace qf {
class AudioSource;
class Rigidbody;
}  // namespace qf

namespace game {

class Blocking_Prevention;

class End_Trigger : public qf::Component {
 public:
  qf::Template Audio_Applause;
  qf::Ref<qf::AudioSource> Sound_App;
  qf::Ref<Blocking_Prevention> BPr;
  qf::Ref<qf::GameObject> MagnetObj;
  qf::Ref<qf::Rigidbody> R;

  void Start() override;
  void OnTriggerEnter(qf::Collider* other) override;
  void Play_Applause();
};

}  // namespace game
