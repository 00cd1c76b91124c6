// Play_Feedback: the big messages of the play screen. A hole in one gets its own celebration
// (the "Hole in one!" banner, gold rings, confetti over the cup and a fanfare) in the moments
// before the completion panel; a ball that leaves the course shows "Out of bounds" while it is
// held before the put-back. One per course scene, on the result screens' canvas.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace qf {
class AudioSource;
class ParticleBurst;
class Text;
}  // namespace qf

namespace game {

class TextAnimation;

class Play_Feedback : public qf::Component {
 public:
  qf::Ref<qf::Text> Banner;
  qf::Ref<TextAnimation> BannerAnim;
  qf::Ref<qf::Transform> RingsPos;
  qf::Ref<qf::ParticleBurst> Confetti;
  qf::Ref<qf::AudioSource> Sound_HoleInOne;
  qf::Color HoleInOneColor{1, 0.82f, 0.25f, 1};
  qf::Color OutOfBoundsColor{1, 0.45f, 0.35f, 1};

  // The scene's feedback, or null.
  static Play_Feedback* Find();

  void ShowHoleInOne(qf::Vector3 cup);
  void ShowOutOfBounds();

  // What the banner says now ("" when hidden), for tests and the flows.
  std::string shownText() const;

  // Timer targets: the later rings of the celebration.
  void SecondRing();
  void ThirdRing();

 private:
  void ShowBanner(const std::string& text, qf::Color color);
  void Ring();
};

}  // namespace game
