// NotificationManager_PP: the in-game toast (power-up messages). ShowNotification puts the
// message at Pos_Bottom at full opacity and slides it up towards Pos_up; Delay_Fade seconds
// later it fades out. A new message restarts the slide and the fade delay.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class NotificationManager_PP : public qf::Component {
 public:
  enum class NotificationState { None = 0, GoUp = 1, Fade = 2 };

  qf::Ref<qf::Text> Tex;
  qf::Ref<qf::RectTransform> NotificationObj;
  qf::Vector2 Pos_Bottom{0.0f, -300.0f};
  qf::Vector2 Pos_up{0.0f, -150.0f};
  qf::Ref<qf::CanvasGroup> CG;
  float Speed_Up = 400.0f;
  float Delay_Fade = 1.5f;
  float Speed_Fade = 2.0f;
  NotificationState NS = NotificationState::None;

  void Start() override;
  void Update() override;

  void ShowNotification(const std::string& T);
  void OnPowerupPopup_Closed();

 private:
  void ResetToBottom();
  void BeginFade();
};

}  // namespace game
