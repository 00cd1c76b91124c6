#include "scenes/scenes.h"

#include "flow/go_to_main.h"
#include "platform/core/core.h"
#include "playerdata/default_controls.h"
#include "scenes/course_scene.h"
#include "scenes/test_scene.h"

namespace game {
using namespace qf;

void BuildSplashScene() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<GoToMain>()->Delay = 2.0f;
}

void BuildStartupScene() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  GameObject* defaults = GameObject::Create("DefaultControls");
  defaults->AddComponent<DefaultControls>();
}

void RegisterScenes() {
  SceneManager::SetBuildOrder({
      {"Splash", BuildSplashScene},
      {"StartUp", BuildStartupScene},
      {"MainMenu", [] {}},
      {"Store", [] {}},
      {"GamePlay", BuildCourseScene},
      {"TestScene", BuildTestScene},
  });
}

}  // namespace game
