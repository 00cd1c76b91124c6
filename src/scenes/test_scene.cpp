/*
 * Builds the test scene's 3D part first, then its interface.
 */
#include "scenes/test_scene.h"

#include "platform/render/test_scene_3d.h"
#include "platform/ui/test_scene_ui.h"

namespace game {

void BuildTestScene() {
  qf::BuildTestScene3D();
  qf::BuildTestSceneUi();
}

}  // namespace game
