/*
 * Puts a message on the banner, through its TextAnimation when one is attached and as plain text
 * otherwise. A hole in one adds rings on a timer, confetti and a sound. Each scene reference is
 * checked before use, so a scene can leave parts out.
 */
#include "flow/play_feedback.h"

#include "flow/text_animation.h"
#include "localization/dynamic_translation.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/particle_burst.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

namespace {
constexpr int kHoleInOneText = 193, kOutOfBoundsText = 217;

// The English text stands in when the translation comes back empty.
std::string TextOr(int index, const char* english) {
  std::string t = DynamicTranslation::TranslateTextOnIndex(index);
  return t.empty() ? english : t;
}
}  // namespace

Play_Feedback* Play_Feedback::Find() { return Engine::Current().FindObjectOfType<Play_Feedback>(); }

void Play_Feedback::ShowBanner(const std::string& text, Color color) {
  if (!Banner) return;
  Banner->color = color;
  // The animation writes to its own T, while shownText reads Banner, so both must refer to the
  // same text.
  if (BannerAnim) {
    BannerAnim->StartAnimationNow(text);
  } else {
    Banner->text = text;
  }
}

std::string Play_Feedback::shownText() const {
  if (!Banner) return {};
  // A finished animation leaves its text in place and only drops alpha to 0, so alpha decides
  // whether anything shows.
  if (BannerAnim && BannerAnim->CG && BannerAnim->CG->alpha <= 0.01f) return {};
  return Banner->text;
}

void Play_Feedback::ShowHoleInOne(Vector3 cup) {
  ShowBanner(TextOr(kHoleInOneText, "Hole in one!"), HoleInOneColor);
  Ring();
  Invoke(&Play_Feedback::SecondRing, 0.35f);
  Invoke(&Play_Feedback::ThirdRing, 0.7f);
  if (Confetti) {
    Confetti->transform()->SetPosition(cup + Vector3(0, 0.1f, 0));
    Confetti->Emit(160);
  }
  if (Sound_HoleInOne) {
    Sound_HoleInOne->SetVolume(PlayerPrefs::GetFloat(kAudioVolume, kAudioVolumeDefault));
    Sound_HoleInOne->Play();
  }
}

void Play_Feedback::ShowOutOfBounds() { ShowBanner(TextOr(kOutOfBoundsText, "Out of bounds"), OutOfBoundsColor); }

void Play_Feedback::Ring() {
  // Without RegisterRecordEffect having run first, no ring appears.
  if (RingsPos && Resources::Has("BestRecord")) Instantiate(Resources::Load("BestRecord"), RingsPos.get());
}
void Play_Feedback::SecondRing() { Ring(); }
void Play_Feedback::ThirdRing() { Ring(); }

}  // namespace game
