#include "playerdata/save_game_manager.h"

#include "playerdata/gpgs_manager.h"

namespace game {
using namespace qf;

void SaveGame_Manager::Awake() {
  if (!GM) GM = Engine::Current().FindObjectOfType<GPGS_Manager>();
}

void SaveGame_Manager::RequestAutoSave() {
  if (!GM) GM = Engine::Current().FindObjectOfType<GPGS_Manager>();
  if (GM) GM->AutoSave_Data();
}

SaveGame_Manager* SaveGame_Manager::OnMainCamera() {
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  return cam ? cam->GetComponent<SaveGame_Manager>() : nullptr;
}

void SaveGame_Manager::Request() {
  if (SaveGame_Manager* m = OnMainCamera()) m->RequestAutoSave();
}

}  // namespace game
