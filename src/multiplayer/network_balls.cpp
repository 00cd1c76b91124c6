/*
 * Builds and removes the two balls of a networked match and ties each to the room client by object
 * id. Creating the own ball registers a stream writer that lets its SyncBall fill the outgoing
 * values, while incoming values reach the opponent's SyncBall when their id matches. SetClient has
 * to come before CreateOwnBall, which returns 0 without a client. Leaving the room inside the
 * match scene only marks the own ball stale, and SceneLoaded or the next CreateOwnBall then
 * destroys it.
 */
#include "multiplayer/network_balls.h"

#include "gameplay/assign_player_ball.h"
#include "gameplay/ball_container.h"
#include "gameplay/ball_fall_control.h"
#include "gameplay/ball_template.h"
#include "gameplay/ball_trigger_detect.h"
#include "gameplay/input_control.h"
#include "gameplay/marker.h"
#include "gameplay/start_game.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "multiplayer/sync_ball.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

namespace {

GameObject* BuildBall() {
  RegisterBallTemplate();
  Template t = Resources::Load(NetworkBalls::kTemplate);
  return t ? Instantiate(t) : nullptr;
}

bool InMatchScene() { return SceneManager::GetActiveScene().buildIndex == NetworkBalls::kMatchSceneIndex; }

}  // namespace

// Reuses a SyncBall already on the ball, so attaching again after a rejoin changes the id in place
// instead of adding a second component.
SyncBall* NetworkBalls::Attach(GameObject* ball, int32_t id, bool mine) {
  SyncBall* sync = ball->GetComponent<SyncBall>();
  if (!sync) sync = ball->AddComponent<SyncBall>();
  sync->ObjectId = id;
  sync->IsMine = mine;
  sync->Client = client_;
  sync->isMultiplayer = true;
  return sync;
}

int32_t NetworkBalls::CreateOwnBall() {
  if (!client_) return 0;
  int32_t id = client_->Instantiate(kTemplate, {}, {});
  if (id == 0) return 0;
  // After a rejoin the living ball is kept and merely gets a new id. A stale ball, left over from
  // a room that was left, is replaced by a new one instead.
  bool again = own_ != nullptr && !ownStale_;
  GameObject* ball = again ? own_.get() : BuildBall();
  if (!ball) return id;
  if (!again && own_) Destroy(own_.get());
  ownStale_ = false;
  own_ = ball;
  ownId_ = id;
  SyncBall* sync = Attach(ball, id, true);
  Ref<SyncBall> ref(sync);
  // The writer holds a Ref, not a bare pointer, so it returns false once the SyncBall is gone
  // instead of calling into a dead component.
  client_->SetStreamWriter(id, [ref](Args& values) { return ref && ref->Write(values); });
  ball->SetName("Ball_Player");
  if (InMatchScene()) {
    PutIntoPlay(ball);
  } else {
    // Until play starts in the match scene the ball stays where it is.
    if (auto* rb = ball->GetComponent<Rigidbody>()) {
      rb->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
      rb->SetKinematic(true);
    }
    DontDestroyOnLoad(ball);
  }
  return id;
}

// A ball made again inside the running match (after a rejoin): wired to the controls, dressed for
// the opponent, and back where it last came to rest.
void NetworkBalls::PutIntoPlay(GameObject* ball) {
  if (auto* assign = ball->GetComponent<AssignPlayerBall>()) assign->AssignBallNow();
  // The stored ball number is one above the skin index that is sent: a stored 3 goes out as 2.
  if (auto* pmm = PhotonMultiplayerManager::Instance())
    pmm->SyncSkin(PlayerPrefs::GetInt(kSelectedBall, kSelectedBallDefault) - 1);
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* ic = camUi->GetComponent<Input_Control>()) ball->transform()->SetPosition(ic->Last_Position);
}

void NetworkBalls::MakeOpponentCopy(GameObject* ball) {
  // A mirror only: no physics, no pick-ups, no falls of its own.
  for (Component* c : std::initializer_list<Component*>{ball->GetComponent<Ball_Fall_Control>(), ball->GetComponent<BallTriggerDetect>(),
                                                        ball->GetComponent<AssignPlayerBall>(), ball->GetComponent<SphereCollider>(),
                                                        ball->GetComponent<Rigidbody>()}) {
    if (!c) continue;
    c->SetEnabled(false);
    Destroy(c);
  }
  SyncBall* sync = ball->GetComponent<SyncBall>();
  for (MeshRenderer* r : ball->GetComponentsInChildren<MeshRenderer>(true)) {
    if (auto m = r->material()) {
      m->mode = MaterialMode::Transparent;
      // The tint comes from the SyncBall, so Attach has to run before this method; without one the
      // copy is white at 0.45 opacity.
      m->color = sync ? sync->C : Color(1, 1, 1, 0.45f);
    }
  }
  DontDestroyOnLoad(ball);
  Ball_Container::Ball_Opponent = ball;
  ball->SetTag("Ball_2");
  ball->SetName("Ball_Opponent");
  if (auto* marker = Engine::Current().FindObjectOfType<Marker>()) marker->OpponentBall = ball->transform();
  // Replaces the position the caller took from the room object: the copy starts where the own ball
  // is, when there is one.
  if (GameObject* mine = Ball_Container::Ball.get()) ball->transform()->SetPosition(mine->transform()->position());
}

void NetworkBalls::ObjectCreated(const RoomObject& object) {
  if (object.mine || object.templateName != kTemplate) return;
  if (opponent_ && opponentId_ == object.id) return;  // the same ball announced again after a rejoin
  // A different id means a new ball, so the old copy goes first and there is at most one opponent
  // ball.
  if (opponent_) Destroy(opponent_.get());
  GameObject* ball = BuildBall();
  if (!ball) return;
  opponent_ = ball;
  opponentId_ = object.id;
  SyncBall* sync = Attach(ball, object.id, false);
  ball->transform()->SetPosition(Vector3(object.position.x, object.position.y, object.position.z));
  sync->NewPos = ball->transform()->position();
  MakeOpponentCopy(ball);
  // MakeOpponentCopy may have moved the ball, so the target is taken again; otherwise NewPos would
  // still hold the room object's position.
  sync->NewPos = ball->transform()->position();
}

void NetworkBalls::ObjectRemoved(int32_t objectId) {
  if (objectId != opponentId_ || !opponent_) return;
  Destroy(opponent_.get());
  opponent_.reset();
  opponentId_ = 0;
}

void NetworkBalls::State(int32_t objectId, const Args& values) {
  // Values that arrive after the copy is gone, or for another object, are dropped.
  if (objectId != opponentId_ || !opponent_) return;
  if (auto* sync = opponent_->GetComponent<SyncBall>()) sync->Read(values);
}

void NetworkBalls::LeftRoom() {
  if (opponent_) Destroy(opponent_.get());
  opponent_.reset();
  opponentId_ = 0;
  ownId_ = 0;
  if (!own_) return;
  if (InMatchScene()) {
    ownStale_ = true;  // the result panel still shows it; it goes with the scene
  } else {
    Destroy(own_.get());
    own_.reset();
  }
}

void NetworkBalls::SceneLoaded() {
  // A ball that is not stale is left alone, which is what lets it survive the load into the match
  // scene.
  if (own_ && ownStale_) {
    Destroy(own_.get());
    own_.reset();
    ownStale_ = false;
  }
}

}  // namespace game
