/*
 * Chooses the game-services backend from the settings and builds the object that uses it.
 * InstallGameServices has to run before GPGS_Manager starts, because its Start gives up on
 * automatic sign-in when it finds no backend.
 */
#include "playerdata/game_services_setup.h"

#include "flow/maximum_level_manager.h"
#include "platform/core/core.h"
#include "platform/services/cloud_session_file.h"
#include "platform/services/http_game_services.h"
#include "platform/services/local_game_services.h"
#include "playerdata/achievement_manager.h"
#include "playerdata/gpgs_manager.h"
#include "playerdata/save_data_manager.h"
#include "services/game_settings.h"

namespace game {
using namespace qf;

void InstallGameServices(Engine& engine) {
  // A backend already installed stays, so a repeated call is harmless.
  if (engine.GetSystem<GameServices>()) return;
  GameSettings s = GameSettings::Load();
  std::string session = DataDir::File(CloudSessionFile::kFileName);
  if (s.cloudBackend == "service" && !s.cloudAddress.empty()) {
    engine.AddSystem<HttpGameServices>(s.cloudAddress, session, s.cloudAccount);
    return;
  }
  // Reached with "service" only when the address is empty; any other backend name goes to the
  // local one without a warning.
  if (s.cloudBackend == "service")
    Debug::LogWarning("settings: cloud_backend \"service\" needs cloud_address; using the local cloud folder");
  engine.AddSystem<LocalGameServices>("", session, s.cloudAccount);
}

GameObject* CreateSignInManager() {
  // The save carries every shipped level; count them now, before the first sign-in.
  if (int n = MaximumLevelManager::CountShippedCourses(Application::assetDir() + "/courses"); n > 0)
    MaximumLevelManager::MaxTotalLevels = n;
  GameObject* go = GameObject::Create("GPGS_Manager");
  DontDestroyOnLoad(go);
  auto* sdm = go->AddComponent<SaveData_Manager>();
  sdm->UseDefaultKeys();
  auto* gm = go->AddComponent<GPGS_Manager>();
  // Linked here, so GPGS_Manager::Start has no need to search for it.
  gm->SDM = sdm;
  go->AddComponent<AchievementManager>();
  return go;
}

}  // namespace game
