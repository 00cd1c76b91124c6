/*
 * Adds optional controls to a play screen that already exists. BuildCourseExtras checks the
 * pointers a step needs and hands them to one builder per extra. A builder creates the UI objects,
 * attaches a game component that carries the behaviour, and fills in that component's public
 * references; where there is a button, its click handler tests a Ref to the component before
 * calling it. The extra-shots offer has to be built beforehand, because its two buttons are found
 * by name and moved.
 */
#include "scenes/course_extras.h"

#include <cstdio>
#include <string>

#include "camera/check_cam_path.h"
#include "flow/shine_script.h"
#include "flow/ui_manager.h"
#include "gameplay/extra_shots_button.h"
#include "gameplay/fake_slider_fill.h"
#include "gameplay/more_shots_glow.h"
#include "gameplay/time_trial_test.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "rewards/ad_rewarded.h"
#include "rewards/check_rewarded_video.h"
#include "rewards/video_ad_handlers.h"
#include "scenes/screen_kit.h"
#include "services/extra_tracking.h"
#include "tutorial/walkthrough_speed_controller.h"

namespace game {
using namespace qf;

namespace {

// "+45s" for a video, right of the time readout; UI_Manager shows it only in a time trial.
void BuildExtraTime(UI_Manager* um, Transform* hud) {
  Button* b = UiFactory::CreateButton("ExtraTime", hud, "", UiTheme::Success());
  b->rectTransform()->Place({0.0f, 1.0f}, {748, -44}, {150, 56});
  b->pressedScale = 0.92f;
  if (auto* img = b->GetComponent<Image>()) img->sprite = UiFactory::RoundedSprite(28);
  // The text found here is the one CreateButton made, since "Amount" is not added until later. It
  // is hidden because the arrow and the amount need places of their own.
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
    // Readiness is tested first, so a press with no video ready is not counted. The count goes up
    // before the video is shown, so it records requests, not videos watched to the end.
    if (!ref || !Ad_Rewarded::VideoReady()) return;
    if (m && m->ET) m->ET->Video_Count_Increase();
    ref->ShowVideoAd();
  });
  b->gameObject()->SetActive(false);
  um->ExtraTime = b->gameObject();
}

// The offer's third answer: three shots for coins, glowing while the shots run low. The video
// and "No thanks" move aside for it.
void BuildBuyShots(UI_Manager* um, GameObject* offer) {
  constexpr int kCost = 100;
  Transform* watch = offer->transform()->Find("Watch");
  Transform* close = offer->transform()->Find("Close");
  // Three buttons 184 wide stand at -196, 0 and 196, which leaves gaps of 12 and spans 576 of the
  // offer's 600. This overrides the two-button layout the offer was built with; a button that is
  // not found is skipped.
  if (watch) watch->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {-196, 14}, {184, 58});
  if (close) close->GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {196, 14}, {184, 58});
  Button* b = UiFactory::CreateButton("BuyShots", offer->transform(), "", UiTheme::Gold());
  b->rectTransform()->Place({0.5f, 0.0f}, {0, 14}, {184, 58});
  b->pressedScale = 0.93f;
  if (Text* t = b->GetComponentInChildren<Text>()) t->gameObject()->SetActive(false);
  Image* coin = UiFactory::CreateImage("Coin", b->transform(), UiFactory::CircleSprite(34), Color::Hex(0xFFF1B8));
  coin->rectTransform()->Place({0.0f, 0.5f}, {12, 0}, {34, 34});
  coin->raycastTarget = false;
  Image* face = UiFactory::CreateImage("Face", coin->transform(), UiFactory::CircleSprite(34), Color::Hex(0xC98A12));
  face->rectTransform()->Stretch(4, 4, 4, 4);
  face->raycastTarget = false;
  // The price comes from kCost, as does the Cost set below, but "+3" is a literal: change it
  // together with RewardShots.
  Text* t = UiFactory::CreateText("Price", b->transform(), std::to_string(kCost) + "  +3", 26, UiTheme::TextDark(), TextAnchor::MiddleCenter, true);
  t->rectTransform()->Stretch(54, 2, 8, 2);  // clear of the coin at the left end
  t->raycastTarget = false;
  auto* esb = b->gameObject()->AddComponent<ExtraShotsButton>();
  esb->Cost = kCost;
  esb->RewardShots = 3;
  esb->UM = um;
  esb->CG = b->gameObject()->AddComponent<CanvasGroup>();
  esb->Popup = offer;
  b->onClick.AddListener([ref = Ref<ExtraShotsButton>(esb)] {
    if (ref) ref->OnBuyExtraShots();
  });
  auto* glow = b->gameObject()->AddComponent<MoreShotsGlow>();
  glow->SS = screen_kit::AddShine(b, 0.32f);
  // Starts disabled, so the button does not glow until the shine is enabled; MoreShotsGlow holds
  // it for that.
  glow->SS->SetEnabled(false);
  glow->UM = um;
  glow->MinShots = 3;
}

// A glow beside each power slider whose height mirrors the power set.
void BuildMirrorFill(Slider* slider) {
  Transform* body = slider->transform();
  Image* glow = UiFactory::CreateImage("FakeFill", body, UiFactory::RoundedSprite(30), Color(1.0f, 0.8f, 0.3f, 0.55f), Image::Type::Filled);
  // Negative insets push the glow past the slider: a 72 by 360 body gives 76 by 376, so a rim
  // shows around the track.
  glow->rectTransform()->Stretch(-2, -8, -2, -8);
  glow->fillMethod = Image::FillMethod::Vertical;
  glow->fillOrigin = 0;
  glow->fillAmount = 0.0f;
  glow->raycastTarget = false;
  glow->transform()->SetSiblingIndex(0);  // behind the track, the fill and the handle
  auto* f = slider->gameObject()->AddComponent<FakeSliderFill>();
  f->powerSlider = slider;
  f->fakeFillImage = glow;
}

// The developer's readout of the clock and the shots, toggled by three fingers or Backspace.
class Dev_Readout : public Component {
 public:
  Ref<UI_Manager> UM;
  Ref<Text> Line;
  void Update() override {
    if (!UM || !Line) return;
    char buf[96];
    // The write is bounded by the buffer and longer text is cut. A line such as "time 42.5 s
    // clock on  shots 7" takes 30 characters.
    std::snprintf(buf, sizeof buf, "time %.1f s  clock %s  shots %d", UM->T_Remaining, UM->StartTime ? "on" : "off", UM->Shots_Left);
    Line->text = buf;
  }
};

void BuildDeveloperToggle(UI_Manager* um, Transform* hud) {
  RectTransform* panel = UiFactory::CreatePanel("Developer", hud, Color(0, 0, 0, 0.6f), 10, false);
  panel->Place({0.0f, 0.0f}, {20, 20}, {420, 40}, {0.0f, 0.0f});
  Text* line = UiFactory::CreateText("Line", panel->transform(), "", 20, UiTheme::TextLight(), TextAnchor::MiddleLeft, false);
  line->rectTransform()->Stretch(12, 2, 12, 2);
  line->raycastTarget = false;
  if (auto* img = panel->GetComponent<Image>()) img->raycastTarget = false;
  panel->gameObject()->SetActive(false);
  auto* r = panel->gameObject()->AddComponent<Dev_Readout>();
  r->UM = um;
  r->Line = line;
  // The toggle sits on the manager's object, not on the panel: the panel starts inactive and its
  // components get no updates then, so a toggle on it could not bring it back. The readout
  // likewise does no work while hidden.
  auto* toggle = um->gameObject()->AddComponent<TimeTrial_Test>();
  toggle->Obj = panel->gameObject();
}

// The ride's speed button, bottom right over the skip area (a press there changes the speed and
// does not skip).
void BuildRideSpeed(Check_Cam_Path* ride, Transform* rideCanvas) {
  auto* wsc = ride->gameObject()->AddComponent<Walkthrough_Speed_Controller>();
  wsc->CCP = ride;
  // Added after the skip layer's own content, so it is a later sibling, drawn over the skip area
  // and hit first.
  Button* b = UiFactory::CreateButton("Speed", rideCanvas, "", UiTheme::Accent());
  b->rectTransform()->Place({1.0f, 0.0f}, {-32, 36}, {230, 60});
  b->pressedScale = 0.93f;
  if (Text* t = b->GetComponentInChildren<Text>()) {
    t->fontSize = 26;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 12;
    t->resizeTextMaxSize = 26;
    t->shadow = true;
    wsc->TxtSpeed = t;
  }
  b->onClick.AddListener([ref = Ref<Walkthrough_Speed_Controller>(wsc)] {
    if (ref) ref->Apply_Next_Speed();
  });
}

}  // namespace

// A null part drops just the extras that need it: without hud there is neither the video button
// nor the developer readout, while the mirror fills and the speed button do not depend on um.
void BuildCourseExtras(const CourseExtrasParts& p) {
  if (p.um && p.hud) BuildExtraTime(p.um, p.hud);
  if (p.ride && p.rideCanvas) BuildRideSpeed(p.ride, p.rideCanvas);
  if (p.um && p.offer) BuildBuyShots(p.um, p.offer);
  for (Slider* s : p.sliders)
    if (s) BuildMirrorFill(s);
  if (p.um && p.hud) BuildDeveloperToggle(p.um, p.hud);
}

}  // namespace game
