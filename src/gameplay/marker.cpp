/*
 * Start collects the references once, and Update then polls the opponent's ball each frame,
 * choosing between hidden and following. Both outcomes end in SetAlpha, which returns early unless
 * the value changed. Following also waits for isStarted, which ApplyOpponentMarker sets even when
 * there is no renderer to take the picture.
 */
#include "gameplay/marker.h"

#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void Marker::Start() {
  if (GameObject* cam = GameObject::FindWithTag("MainCamera")) LookAtTarget = cam->transform();
  if (PlayerPrefs::GetInt(kGameType, 0) == 0) {
    Destroy(gameObject());
    return;
  }
  if (!PMM) PMM = PhotonMultiplayerManager::Instance();
  if (PMM) ApplyOpponentMarker(PMM->OpponentTexture());
  if (GameObject* ball = GameObject::FindWithTag("Ball_2")) OpponentBall = ball->transform();
  else if (PMM) PMM->WhenPlayerDisconnectedWhileLoading();
  SetAlpha(0.0f);
}

void Marker::ApplyOpponentMarker(const std::shared_ptr<Texture>& S) {
  if (ImAvatar)
    if (auto m = ImAvatar->material()) m->mainTexture = S;
  isStarted = true;
}

void Marker::SetAlpha(float a) {
  // alpha_ begins at -1, so the first call with 0 gets past this test and really switches the
  // portrait and the shadow off.
  if (a == alpha_) return;
  alpha_ = a;
  if (ImAvatar)
    if (auto m = ImAvatar->material()) m->color.a = a;
  if (ImAvatar) ImAvatar->SetEnabled(a > 0.0f);
  if (BallShadow) BallShadow->SetActive(a > 0.0f);
}

void Marker::Update() {
  Transform* ball = OpponentBall.get();
  if (!isStarted || !ball || !ball->gameObject()->activeInHierarchy()) {
    SetAlpha(0.0f);
    return;
  }
  Vector3 at = ball->position();
  transform()->SetPosition(at);
  if (VectorObj) {
    VectorObj->SetPosition(at);
    if (LookAtTarget) VectorObj->LookAt(LookAtTarget->position());
    // Only the yaw of VectorObj is copied, so a camera high above the ball does not tip the
    // portrait back.
    transform()->SetRotation(Quat::Euler(0.0f, VectorObj->eulerAngles().y, 0.0f));
  }
  SetAlpha(1.0f);
}

}  // namespace game
