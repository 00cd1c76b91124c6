/*
 * The wait and the load run in a coroutine, so frames keep running meanwhile.
 */
#include "flow/go_to_main.h"

namespace game {
using namespace qf;

void GoToMain::Start() { StartCoroutine(Load()); }

Routine GoToMain::Load() {
  co_await WaitForSeconds(Delay);
  AsyncOperationPtr op = SceneManager::LoadSceneAsync(1);
  co_await op;
}

}  // namespace game
