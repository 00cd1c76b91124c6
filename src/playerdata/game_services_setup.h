// Installs the game-services backend that settings.json names (cloud_backend: "local", the
// default, or "service" with cloud_address) as an engine system, and builds the run's sign-in
// object: GPGS_Manager, SaveData_Manager (with the game's key set) and AchievementManager on one
// object kept across scene loads.
#pragma once

namespace qf {
class Engine;
class GameObject;
}  // namespace qf

namespace game {

void InstallGameServices(qf::Engine& engine);
qf::GameObject* CreateSignInManager();

}  // namespace game
