// DesktopVideoOverlay: the "video" of the desktop ad network, a full-screen interface over the
// game: a short generated animation, "Reward in N s", a progress bar and a close button. Playing
// to the end reports the reward and closes; the close button or the back key (Escape) closes
// without it. It freezes the game's clock and pauses its sound while it exists.
#pragma once

#include <functional>

#include "platform/core/core.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace qf {

class DesktopVideoOverlay final : public Component {
 public:
  // Builds the overlay in the current scene. onEnd(true) when watched to the end, onEnd(false)
  // when closed early or torn down with its scene; called once.
  static DesktopVideoOverlay* Show(float seconds, std::function<void(bool watched)> onEnd);
  // Also true in the frame one ended, so that its back key press is not taken twice.
  static bool AnyShowing();

  void Update() override;
  void OnDestroy() override;

  // Closes now: watched as given.
  void Finish(bool watched);

  float seconds = 6.0f;
  float elapsed = 0.0f;

 private:
  static int showing_;
  static long long endedFrame_;
  std::function<void(bool)> onEnd_;
  Ref<Image> bar_;
  Ref<Text> countdown_;
  Ref<RectTransform> ball_;
  float savedTimeScale_ = 1.0f;
  bool soundWasPaused_ = false;
  bool ended_ = false;
};

}  // namespace qf
