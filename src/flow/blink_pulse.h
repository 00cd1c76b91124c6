// The colour pulse behind Blink_Image and Blink_Text: eases the graphic's colour up toward Max_Col
// and down toward Min_Col, turning 0.05 short of each opacity.
#pragma once

#include "flow/color_ease.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

// G is the graphic to tint and needs a color member. Update works only between Start_Blink and
// Stop_Blink, which switch the component on and off.
template <class G>
class BlinkPulse : public qf::Component {
 public:
  qf::Color Max_Col = qf::Color::White();
  qf::Color Min_Col{1, 1, 1, 0.2f};
  // The colour at rest, before the first blink and after Stop_Blink.
  qf::Color Col_Blank = qf::Color::White();
  bool Start_On_Start = false;
  float Speed = 3.0f;
  // 0 eases toward Max_Col, 1 toward Min_Col.
  int Dir = 0;

  void Start() override {
    SetEnabled(false);
    Im = GetComponent<G>();
    if (Im) Im->color = Col_Blank;
    if (Start_On_Start) Start_Blink();
  }
  void Start_Blink() {
    if (!Im) Im = GetComponent<G>();
    Dir = 0;
    SetEnabled(true);
    if (Im) Im->color = Min_Col;
    Activate = true;
  }
  void Stop_Blink() {
    if (!Im) Im = GetComponent<G>();
    SetEnabled(false);
    Activate = false;
    if (Im) Im->color = Col_Blank;
  }
  void Update() override {
    if (!Activate || !Im) return;
    float t = Speed * qf::Time::deltaTime();
    if (Dir == 0) {
      Im->color = LerpColor(Im->color, Max_Col, t);
      // Each step covers a share of what remains, so the target itself may never be reached; hence
      // the 0.05 margin. With the default colours the pulse turns at opacity 0.95 and 0.25.
      if (Im->color.a >= Max_Col.a - 0.05f) Dir = 1;
    } else {
      Im->color = LerpColor(Im->color, Min_Col, t);
      if (Im->color.a <= Min_Col.a + 0.05f) Dir = 0;
    }
  }
  bool isActive() const { return Activate; }

 private:
  qf::Ref<G> Im;
  bool Activate = false;
};

}  // namespace game
