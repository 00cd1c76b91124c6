// Marker: the opponent's portrait floating over the opponent's ball in a match, turned to the
// camera about the vertical axis only, with a ring on the ground under the ball. Invisible while
// there is no opponent ball; removed in single-player play.
#pragma once

#include <memory>

#include "platform/core/core.h"

namespace qf {
class MeshRenderer;
class Texture;
}  // namespace qf

namespace game {

class PhotonMultiplayerManager;

class Marker : public qf::Component {
 public:
  qf::Ref<qf::MeshRenderer> ImAvatar;
  bool isStarted = false;
  qf::Ref<qf::Transform> VectorObj;
  qf::Ref<qf::Transform> OpponentBall;
  qf::Ref<qf::Transform> LookAtTarget;
  qf::Ref<PhotonMultiplayerManager> PMM;
  qf::Ref<qf::GameObject> BallShadow;

  void Start() override;
  void Update() override;
  // Shows picture S over the opponent's ball and starts following it.
  void ApplyOpponentMarker(const std::shared_ptr<qf::Texture>& S);
  float alpha() const { return alpha_; }

 private:
  void SetAlpha(float a);
  float alpha_ = -1.0f;
};

}  // namespace game
