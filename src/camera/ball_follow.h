// Ball_Follow: on the aim pivot (tag "Ball_Follow"). Keeps the pivot on the ball, suddenly, at a
// bounded speed or by blending; the camera hangs on the pivot, and Input_Control turns it. When the
// level opens, the pivot settles 10 degrees up, or lower if that would show the ball over a wall
// the camera stands behind (the tee's back wall).
#pragma once

#include "platform/core/core.h"

namespace game {

class Ball_Follow : public qf::Component {
 public:
  enum class Propogation { Sudden = 0, MoveTowards = 1, Lerp = 2 };

  qf::Ref<qf::Transform> Target_Ball;
  float Speed = 20.0f;
  Propogation PropogationType = Propogation::Sudden;

  void Start() override;
  void Update() override;
  void SetDownNow();

  // The steepest pitch the opening view may take to clear a wall behind the ball (degrees).
  static constexpr float kMaxClearingPitch = 10.0f;

 private:
  void ClearTheView();
  bool ViewIsClear(const qf::Vector3& camera) const;
};

}  // namespace game
