// GlobalShare: share a screenshot. PrepareScreenshot hides the share and sign-in buttons, waits
// until that frame has been presented, captures the screen and shows it as a preview.
// Share_Screenshot saves the capture as a PNG in the data folder (kShareFileName) and, 0.2 s
// later, hands the file to the desktop's opener (the phone's share sheet). Failures are logged,
// not shown to the player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class GlobalShare : public qf::Component {
 public:
  qf::Ref<qf::Image> Im;
  qf::Ref<qf::GameObject> ImObj;
  qf::Ref<qf::GameObject> ImObjFB;
  qf::Ref<qf::GameObject> FbLogin2;
  qf::SpritePtr screenTexture;

  static constexpr const char* kShareFileName = "screencapture.png";

  void PrepareScreenshot();
  void Share_Screenshot();

  // The capture behind screenTexture (RGBA8, top row first) and the file last written.
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  std::string savedPath;

  void OpenSharedFile();

 private:
  qf::Routine Capture();
};

}  // namespace game
