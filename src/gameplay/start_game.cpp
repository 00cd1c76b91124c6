/*
 * SetPlayerBallPosition is the entry point for the player's ball: it places the ball, tells the
 * input control where it lies, and then dresses it through SetBallSkin. Dress does the mesh and
 * texture work for both balls. Two steps run later on timers: FindNow for the flag and EnableTail
 * for the trail.
 */
#include "gameplay/start_game.h"

#include "gameplay/ball_container.h"
#include "gameplay/input_control.h"
#include "gameplay/skins_container.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/cloth.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void Start_Game::Start() { Invoke(&Start_Game::FindNow, 0.6f); }

void Start_Game::SetPlayerBallPosition(GameObject* B) {
  if (!B) return;
  Ball = B;
  if (GameObject* start = GameObject::Find("startposition")) Start_Pos = start->transform();
  Transform* bt = B->transform();
  // The ball is detached before it is placed, so no parent's movement carries it along afterwards.
  bt->SetParent(nullptr, true);
  if (Start_Pos) {
    bt->SetPositionAndRotation(Start_Pos->position(), Start_Pos->rotation());
    if (Ball_Follower) Ball_Follower->SetRotation(Start_Pos->rotation());
  }
  if (PlayerPrefs::GetInt(kGameType, 0) == 1) {
    if (auto* pmm = PhotonMultiplayerManager::Instance()) IsRoomMaster = pmm->isMaster;
  }
  // The shift is along the world x axis, whichever way the start faces, and puts the two balls 0.5
  // apart. Without a manager IsRoomMaster keeps its earlier value, which is true by default, so
  // the ball goes to the left.
  if (PlayerPrefs::GetInt(kGameType, 0) == 1) bt->SetPosition(bt->position() + Vector3(IsRoomMaster ? -0.25f : 0.25f, 0, 0));
  // This comes after the sideways shift so that Last_Position holds the ball's final place.
  if (GameObject* camUi = GameObject::FindWithTag("Cam_UI"))
    if (auto* ic = camUi->GetComponent<Input_Control>()) ic->Last_Position = bt->position();
  SetBallSkin();
}

void Start_Game::Dress(GameObject* ball, int skinIndex) {
  // An index outside the table leaves the ball with the mesh and picture it already has.
  if (!ball || !SC || skinIndex < 0 || skinIndex >= SC->ballCount()) return;
  if (auto* mf = ball->GetComponentInChildren<MeshFilter>()) mf->SetMesh(SC->BallMesh(skinIndex));
  if (auto* mr = ball->GetComponentInChildren<MeshRenderer>()) mr->material()->mainTexture = SC->BallTexture(skinIndex);
}

void Start_Game::SetBallSkin() {
  if (R1 && SC)
    if (auto mat = R1->sharedMaterial())
      if (auto tex = SC->TrackTexture(PlayerPrefs::GetInt(kSelectedTrack, 0))) mat->mainTexture = tex;
  SelectedBall = PlayerPrefs::GetInt(kSelectedBall, kSelectedBallDefault);
  // The saved ball number counts from 1 and the table from 0, whereas the saved track above is
  // used as an index directly.
  Dress(Ball.get(), SelectedBall - 1);
  if (Ball_Follower)
    if (auto* trail = Ball_Follower->GetComponentInChildren<TrailRenderer>(true)) trail->SetEnabled(false);
  Invoke(&Start_Game::EnableTail, 1.0f);
}

void Start_Game::EnableTail() {
  if (Ball_Follower)
    if (auto* trail = Ball_Follower->GetComponentInChildren<TrailRenderer>(true)) {
      // The points left from before the jump go first; enabling the trail with them still there
      // would draw the streak.
      trail->Clear();
      trail->SetEnabled(true);
    }
}

int Start_Game::SyncSkinsAmongPlayers() const {
  // The opponent's phone passes this index to Dress without another shift, so the 1 is taken off
  // here: saved ball 12 is sent as 11.
  int skin = PlayerPrefs::GetInt(kSelectedBall, kSelectedBallDefault) - 1;
  if (auto* pmm = PhotonMultiplayerManager::Instance()) pmm->SyncSkin(skin);
  return skin;
}

void Start_Game::ApplySkinToOpponentBall(int SkinNumber) { Dress(Ball_Container::Ball_Opponent.get(), SkinNumber); }

void Start_Game::FindNow() {
  C = gameObject()->engine()->FindObjectOfType<Cloth>();
  if (!C) return;
  C->useSimulation = false;
  if (FlagMatNew) C->SetSharedMaterial(FlagMatNew);
}

}  // namespace game
