#include "playerdata/save_game_manager.h"

namespace game {
using namespace qf;

void SaveGame_Manager::RequestAutoSave() {
  ++RequestCount;
  Debug::Log("SaveGame_Manager: automatic cloud save requested");
}

void SaveGame_Manager::RequestFromScene() {
  GameObject* cam = GameObject::FindWithTag("MainCamera");
  if (auto* sgm = cam ? cam->GetComponent<SaveGame_Manager>() : nullptr) sgm->RequestAutoSave();
}

}  // namespace game
