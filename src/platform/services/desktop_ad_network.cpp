/*
 * Plays the part of an ad service using a timer and a video overlay. Load only records when the
 * answer is due; OnFrameBegin delivers it later, so loaded or failedToLoad never fires inside
 * Load. Show then hands the ad to the overlay, whose end triggers the closing events. Callers own
 * the ads, while the network keeps weak references.
 */
#include "platform/services/desktop_ad_network.h"

#include <algorithm>

#include "platform/core/core.h"
#include "platform/services/desktop_video_overlay.h"

namespace qf {

RewardedAdNetwork* RewardedAdNetwork::Get() { return Engine::Current().GetSystem<RewardedAdNetwork>(); }

struct DesktopAdNetwork::Ad final : RewardedAd, std::enable_shared_from_this<DesktopAdNetwork::Ad> {
  DesktopAdNetwork* network = nullptr;
  RewardedAdEvents events;
  bool loading = false;
  bool loaded = false;
  bool shown = false;
  double answerAt = 0.0;

  void Load() override {
    // One load at a time and one showing per ad. After a failure all three flags are false, so the
    // same ad may load again.
    if (loading || loaded || shown) return;
    loading = true;
    ++network->loadsStarted_;
    answerAt = network->engine_.time.unscaledTime + network->behaviour_.loadSeconds;
  }
  bool IsLoaded() const override { return loaded && !shown; }
  void Show() override {
    if (!IsLoaded()) return;
    shown = true;
    // The overlay keeps this ad alive until it ends, even when its owner drops it on opening.
    auto self = shared_from_this();
    if (events.opening) events.opening();
    DesktopVideoOverlay::Show(network->behaviour_.videoSeconds, [self](bool watched) {
      // The reward is reported before the close, and only for a watched video.
      if (watched && self->events.earned) self->events.earned();
      if (self->events.closed) self->events.closed();
    });
  }
};

DesktopAdNetwork::DesktopAdNetwork(Engine& engine, AdLoadBehaviour behaviour) : engine_(engine), behaviour_(behaviour) {}
DesktopAdNetwork::~DesktopAdNetwork() = default;

std::shared_ptr<RewardedAd> DesktopAdNetwork::Create(const std::string& adUnitId, RewardedAdEvents events) {
  (void)adUnitId;
  auto ad = std::make_shared<Ad>();
  // A plain pointer: the network must outlive calls to Load and Show.
  ad->network = this;
  ad->events = std::move(events);
  ads_.push_back(ad);
  return ad;
}

bool DesktopAdNetwork::IsShowing() const { return DesktopVideoOverlay::AnyShowing(); }

void DesktopAdNetwork::OnFrameBegin() {
  ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](const std::weak_ptr<Ad>& w) { return w.expired(); }), ads_.end());
  const double now = engine_.time.unscaledTime;
  // Answer on a copy: an event may create or drop ads.
  std::vector<std::shared_ptr<Ad>> due;
  for (auto& w : ads_)
    if (auto ad = w.lock(); ad && ad->loading && now + 1e-9 >= ad->answerAt) due.push_back(ad);
  for (auto& ad : due) {
    // Cleared before the events run, so a failedToLoad handler can call Load again at once.
    ad->loading = false;
    // The count spans all ads, not each one: with failFirst 2, answers 0 and 1 fail and the third
    // succeeds.
    const bool fail = behaviour_.failFirst < 0 || loadsAnswered_ < behaviour_.failFirst;
    ++loadsAnswered_;
    if (fail) {
      if (ad->events.failedToLoad) ad->events.failedToLoad("no fill");
    } else {
      ad->loaded = true;
      if (ad->events.loaded) ad->events.loaded();
    }
  }
}

void DesktopAdNetwork::OnSceneUnloading() {}

}  // namespace qf
