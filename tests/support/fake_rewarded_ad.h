// FakeRewardedAdNetwork: an ad network whose events the test fires by hand (load answers, the
// video's open / earned / closed), to try the paths a real network takes: late and repeated
// events, failures in a row, a close without the reward.
#pragma once

#include <memory>
#include <vector>

#include "platform/services/rewarded_ad.h"

namespace qf::testing {

class FakeRewardedAdNetwork final : public RewardedAdNetwork {
 public:
  struct Ad final : RewardedAd {
    RewardedAdEvents events;
    bool loading = false, loaded = false, shown = false;
    void Load() override { loading = true; }
    bool IsLoaded() const override { return loaded && !shown; }
    void Show() override {
      if (!IsLoaded()) return;
      shown = true;
      if (events.opening) events.opening();
    }
  };

  std::shared_ptr<RewardedAd> Create(const std::string&, RewardedAdEvents events) override {
    auto ad = std::make_shared<Ad>();
    ad->events = std::move(events);
    ads.push_back(ad);
    ++created;
    return ad;
  }
  bool IsShowing() const override { return false; }

  // The newest ad object (null before the first load).
  std::shared_ptr<Ad> Last() const { return ads.empty() ? nullptr : ads.back().lock(); }
  void AnswerLoad(bool ok) {
    auto ad = Last();
    if (!ad || !ad->loading) return;
    ad->loading = false;
    if (ok) {
      ad->loaded = true;
      if (ad->events.loaded) ad->events.loaded();
    } else if (ad->events.failedToLoad) {
      ad->events.failedToLoad("no fill");
    }
  }
  // The shown video ends: watched (earned, then closed) or closed early.
  void EndVideo(bool watched) {
    auto ad = Last();
    if (!ad) return;
    auto keep = ad;  // the service drops it on close
    if (watched && keep->events.earned) keep->events.earned();
    if (keep->events.closed) keep->events.closed();
  }

  std::vector<std::weak_ptr<Ad>> ads;
  int created = 0;  // ad objects made, one per load the service started

};

}  // namespace qf::testing
