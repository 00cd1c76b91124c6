#include "scenes/course_extras.h"

#include <string>

#include "flow/ui_manager.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "rewards/ad_rewarded.h"
#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"
#include "services/extra_tracking.h"

namespace game {
using namespace qf;

namespace {

// "+45s" for a video, right of the time readout; UI_Manager shows it only in a time trial.
void BuildExtraTime(UI_Manager* um, Transform* hud) {
  Button* b = UiFactory::CreateButton("ExtraTime", hud, "", UiTheme::Success());
  b->rectTransform()->Place({0.0f, 1.0f}, {748, -44}, {150, 56});
  b->pressedScale = 0.92f;
  if (auto* img = b->GetComponent<Image>()) img->sprite = UiFactory::RoundedSprite(28);
  if (Text* t = b->GetComponentInChildren<Text>()) t->gameObject()->SetActive(false);
  Image* play = UiFactory::CreateImage("Play", b->transform(), UiSprites::Arrow(22, 0.0f), UiTheme::TextLight());
  play->rectTransform()->Place({0.0f, 0.5f}, {28, 0}, {22, 22});
  play->raycastTarget = false;
  Text* t = UiFactory::CreateText("Amount", b->transform(), "+45s", 28, UiTheme::TextLight(), TextAnchor::MiddleCenter, true);
  t->rectTransform()->Stretch(44, 4, 10, 4);
  t->shadow = true;
  t->raycastTarget = false;
  auto* h = b->gameObject()->AddComponent<VideoAd_For_ExtraTime>();
  h->UM = um;
  h->ParticlePos = b->transform();
  b->gameObject()->AddComponent<Check_RewardedVideo>();
  b->onClick.AddListener([ref = Ref<VideoAd_For_ExtraTime>(h), m = Ref<UI_Manager>(um)] {
    if (!ref || !Ad_Rewarded::VideoReady()) return;
    if (m && m->ET) m->ET->Video_Count_Increase();
    ref->ShowVideoAd();
  });
  b->gameObject()->SetActive(false);
  um->ExtraTime = b->gameObject();
}

}  // namespace

void BuildCourseExtras(const CourseExtrasParts& p) {
  if (p.um && p.hud) BuildExtraTime(p.um, p.hud);
}

}  // namespace game
