// VideoAd_For_ExtraShots: the watch button of the offer of 3 extra shots shown when two shots
// are left. With a video ready it plays it (the desktop stand-in counts it as watched at once),
// adds 3 shots and closes the offer; otherwise it says the video is not ready yet.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace qf {
class Text;
}

namespace game {

class UI_Manager;

class VideoAd_For_ExtraShots : public qf::Component {
 public:
  qf::Ref<UI_Manager> UM;
  qf::Ref<qf::GameObject> Popup;  // the offer, closed after the grant
  qf::Ref<qf::Text> Note;         // where "not ready" is said
  std::string NotReadyText = "The video is not ready yet. Please try again in a moment.";

  void Awake() override;
  void OnEnable() override;  // each showing of the offer starts with its own question again
  void ShowVideoAd();
  void GiveReward_ExtraShots();

 private:
  std::string question_;
};

}  // namespace game
