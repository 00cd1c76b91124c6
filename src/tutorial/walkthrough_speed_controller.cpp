/*
 * Turns repeated calls of Apply_Next_Speed into a cycle of three ride speeds, each scaled from the
 * level's base speed read in Awake, and hands the result to the path follower.
 */
#include "tutorial/walkthrough_speed_controller.h"

#include "camera/check_cam_path.h"
#include "localization/dynamic_translation.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

float Walkthrough_Speed_Controller::BaseSpeed(int level) { return level == 2 ? 0.15f : level * 0.00013f + 0.1f; }

void Walkthrough_Speed_Controller::Awake() {
  Current_Speed = BaseSpeed(PlayerPrefs::GetInt(kSelectedLevel, kSelectedLevelDefault));
  if (!CCP) CCP = GetComponent<Check_Cam_Path>();
}

void Walkthrough_Speed_Controller::Start() {
  Speed_Type = 0;
  // This delayed call takes case 0 and leaves Speed_Type at 1, so the first press after it gives
  // x3.
  Invoke(&Walkthrough_Speed_Controller::Apply_Next_Speed, 0.1f);
}

// On level 2 the cycle runs 0.15, 0.225, 0.075, then 0.15 again.
void Walkthrough_Speed_Controller::Apply_Next_Speed() {
  const char* label = " : x2";
  switch (Speed_Type) {
    case 0:
      New_Speed = Current_Speed;
      Speed_Type = 1;
      break;
    case 1:
      New_Speed = Current_Speed * 1.5f;
      label = " : x3";
      Speed_Type = 2;
      break;
    default:
      New_Speed = Current_Speed * 0.5f;
      label = " : x1";
      Speed_Type = 0;
      break;
  }
  if (TxtSpeed) {
    std::string word = DynamicTranslation::TranslateTextOnIndex(189);
    TxtSpeed->text = (word.empty() ? std::string("Speed") : word) + label;
  }
  if (CCP) CCP->ApplySpeed(New_Speed);
}

}  // namespace game
