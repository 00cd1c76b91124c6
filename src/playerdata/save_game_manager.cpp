/*
 * Passes upload requests on to the run's GPGS_Manager, looked up on waking and again at a request
 * while the reference is empty; the request is counted either way.
 */
#include "playerdata/save_game_manager.h"

#include "playerdata/gpgs_manager.h"

namespace game {
using namespace qf;

void SaveGame_Manager::Awake() {
  if (!GM) GM = Engine::Current().FindObjectOfType<GPGS_Manager>();
}

void SaveGame_Manager::RequestAutoSave() {
  ++RequestCount;
  if (!GM) GM = Engine::Current().FindObjectOfType<GPGS_Manager>();
  if (GM) GM->AutoSave_Data();
}

void SaveGame_Manager::RequestFromScene() {
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  if (auto* sgm = cam ? cam->GetComponent<SaveGame_Manager>() : nullptr) sgm->RequestAutoSave();
}

}  // namespace game
