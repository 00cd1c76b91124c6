#include "platform/services/desktop_video_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_theme.h"

namespace qf {

// Show raises this once per overlay and Finish lowers it once; ended_ keeps the two balanced.
int DesktopVideoOverlay::showing_ = 0;
long long DesktopVideoOverlay::endedFrame_ = -1;

bool DesktopVideoOverlay::AnyShowing() { return showing_ > 0 || endedFrame_ == Time::frameCount(); }

DesktopVideoOverlay* DesktopVideoOverlay::Show(float seconds, std::function<void(bool)> onEnd) {
  Canvas* canvas = UiFactory::CreateCanvas("RewardedVideo", 1000);
  auto* o = canvas->gameObject()->AddComponent<DesktopVideoOverlay>();
  // The minimum keeps the division in Update away from zero; Show(0) runs for a tenth of a second.
  o->seconds = std::max(0.1f, seconds);
  o->onEnd_ = std::move(onEnd);

  Transform* root = canvas->transform();
  // The black screen also catches every touch meant for the game underneath.
  Image* back = UiFactory::CreateImage("Screen", root, nullptr, Color(0.02f, 0.02f, 0.05f, 1.0f));
  back->rectTransform()->Stretch();

  // The "advert": a ball rolling over a green towards a flag, looping.
  Image* green = UiFactory::CreateImage("Green", root, UiFactory::RoundedSprite(40), Color::Hex(0x2E8B57), Image::Type::Sliced);
  green->rectTransform()->Place({0.5f, 0.5f}, {0, 10}, {760, 300});
  green->raycastTarget = false;
  Image* hole = UiFactory::CreateImage("Hole", green->transform(), UiFactory::CircleSprite(44), Color::Hex(0x10261A));
  hole->rectTransform()->Place({1.0f, 0.5f}, {-90, -40}, {44, 44});
  Image* flag = UiFactory::CreateImage("Flag", green->transform(), nullptr, Color::Hex(0xE8413C));
  flag->rectTransform()->Place({1.0f, 0.5f}, {-70, 40}, {44, 30});
  Image* ball = UiFactory::CreateImage("Ball", green->transform(), UiFactory::CircleSprite(36), Color(1, 1, 1, 1));
  ball->rectTransform()->Place({0.0f, 0.5f}, {80, -40}, {36, 36});
  ball->raycastTarget = false;
  o->ball_ = ball->rectTransform();
  Text* brand = UiFactory::CreateText("Title", root, "Sponsored video", 40, Color(1, 1, 1, 1), TextAnchor::MiddleCenter, true);
  brand->rectTransform()->Place({0.5f, 1.0f}, {0, -70}, {800, 60});
  brand->raycastTarget = false;

  Text* count = UiFactory::CreateText("Countdown", root, "", 30, Color(1, 1, 1, 0.9f), TextAnchor::MiddleCenter, true);
  count->rectTransform()->Place({0.5f, 0.0f}, {0, 110}, {800, 50});
  count->raycastTarget = false;
  o->countdown_ = count;

  Image* track = UiFactory::CreateImage("Track", root, UiFactory::RoundedSprite(8), Color(1, 1, 1, 0.18f), Image::Type::Sliced);
  track->rectTransform()->Place({0.5f, 0.0f}, {0, 60}, {900, 16});
  track->raycastTarget = false;
  Image* bar = UiFactory::CreateImage("Progress", track->transform(), nullptr, Color::Hex(0xF6C445), Image::Type::Filled);
  bar->rectTransform()->Stretch();
  bar->fillAmount = 0.0f;
  bar->raycastTarget = false;
  o->bar_ = bar;

  Button* close = UiFactory::CreateButton("Close", root, "\u2715", Color(0.25f, 0.25f, 0.3f, 0.9f));
  close->rectTransform()->Place({1.0f, 1.0f}, {-60, -60}, {76, 76});
  // The listener holds a Ref, not the raw pointer, so a click after the overlay is gone does
  // nothing.
  close->onClick.AddListener([ref = Ref<DesktopVideoOverlay>(o)] {
    if (ref) ref->Finish(false);
  });

  // Both old states must be read before the freeze, or Finish would restore the frozen ones.
  o->savedTimeScale_ = Time::timeScale();
  Time::SetTimeScale(0.0f);
  AudioSystem* audio = AudioSystem::Get();
  o->soundWasPaused_ = audio->isPaused();
  audio->SetPaused(true);
  ++showing_;
  o->Update();  // the first frame already shows the full countdown
  return o;
}

void DesktopVideoOverlay::Update() {
  if (ended_) return;
  if (Input::GetKeyUp(KeyCode::Escape)) {
    Finish(false);
    return;
  }
  elapsed += Time::unscaledDeltaTime();
  const float t = std::clamp(elapsed / seconds, 0.0f, 1.0f);
  if (bar_) bar_->fillAmount = t;
  if (countdown_) {
    // Rounding up keeps a started second on screen: 6 s with 0.4 s elapsed leaves 5.6 and shows 6.
    int left = static_cast<int>(std::ceil(seconds - elapsed));
    countdown_->text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
  }
  if (ball_) {
    // Rolls towards the hole in 1.5 s loops.
    float phase = std::fmod(elapsed, 1.5f) / 1.5f;
    ball_->anchoredPosition = {80.0f + phase * 510.0f, -40.0f + std::sin(phase * 3.14159f) * 30.0f};
  }
  if (elapsed >= seconds) Finish(true);
}

void DesktopVideoOverlay::Finish(bool watched) {
  if (ended_) return;
  ended_ = true;
  --showing_;
  endedFrame_ = Time::frameCount();
  // A speed other than zero was set by someone else in the meantime and is left alone.
  if (Time::timeScale() == 0.0f) Time::SetTimeScale(savedTimeScale_);
  if (!soundWasPaused_) AudioSystem::Get()->SetPaused(false);
  // Moved to a local and called last, so the callback finds the game running again and may open
  // another overlay.
  auto onEnd = std::move(onEnd_);
  onEnd_ = nullptr;
  Destroy(gameObject());
  if (onEnd) onEnd(watched);
}

// After a normal end ended_ is already set, so this reports false only for an overlay torn down
// early.
void DesktopVideoOverlay::OnDestroy() { Finish(false); }

}  // namespace qf
