/*
 * Hands the scene manager a list of scene names and their builder functions. A scene's position in
 * the list is its build index, so inserting or reordering entries shifts the indices after it.
 */
#include "scenes/scenes.h"

#include "platform/core/core.h"
#include "scenes/course_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"
#include "scenes/startup_scene.h"
#include "scenes/store_scene.h"
#include "scenes/test_scene.h"

namespace game {
using namespace qf;

void RegisterScenes() {
  SceneManager::SetBuildOrder({
      {"Splash", BuildSplashScene},
      {"StartUp", BuildStartupScene},
      {"MainMenu", BuildMainMenuScene},
      {"Store", BuildStoreScene},
      {"GamePlay", BuildCourseScene},
      {"TestScene", BuildTestScene},  // kTestSceneIndex: quillfen --test-scene
  });
}

}  // namespace game
