/*
 * Write hands out the transform, Read stores what arrives, and Update eases a ball that is not
 * ours toward it. Streaming gates Write and Update but not Read, so targets can be stored before
 * the easing starts.
 */
#include "multiplayer/sync_ball.h"

namespace game {
using namespace qf;

bool SyncBall::Streaming() const { return isMultiplayer && isStarted && Client && Client->IsConnected() && Client->InRoom(); }

bool SyncBall::Write(Args& values) const {
  if (!Streaming()) return false;
  Vector3 p = transform()->position();
  Quaternion r = transform()->rotation();
  values = {Value(NetVector{p.x, p.y, p.z}), Value(NetRotation{r.x, r.y, r.z, r.w})};
  return true;
}

void SyncBall::Read(const Args& values) {
  // A state of another shape is not ours to read.
  if (values.size() != 2) return;
  const auto* p = std::get_if<NetVector>(&values[0]);
  const auto* r = std::get_if<NetRotation>(&values[1]);
  if (!p || !r) return;
  NewPos = Vector3(p->x, p->y, p->z);
  // Quaternion takes w first, while the stream carries it last.
  Quaternion q(r->w, r->x, r->y, r->z);
  float len = glm::length(q);
  if (len > 1e-6f) NewRot = q / len;
}

void SyncBall::Update() {
  if (IsMine || !Streaming()) return;
  Transform* t = transform();
  float k = Mathf::Clamp(UpdateSpeed, 0.0f, 1.0f);
  // The share is per frame, not per second: at 0.2 a gap of 10 shrinks to 8, then 6.4.
  t->SetPosition(t->position() + (NewPos - t->position()) * k);
  Quaternion from = t->rotation();
  // q and -q are the same rotation; the sign with the non-negative dot product blends the short
  // way round.
  Quaternion to = glm::dot(from, NewRot) < 0.0f ? -NewRot : NewRot;
  Quaternion blended = from * (1.0f - k) + to * k;
  float len = glm::length(blended);
  if (len > 1e-6f) t->SetRotation(blended / len);
}

}  // namespace game
