// Scenes by build index. A scene is a C++ function that creates its objects and wires their
// fields. Loading destroys the old scene's objects (all but those kept with DontDestroyOnLoad),
// builds the new one (Awake/OnEnable), raises sceneLoaded, and Start runs on the next frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/async_operation.h"

namespace qf {

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
  bool isValid() const { return buildIndex >= 0; }
};

enum class LoadSceneMode { Single };

class SceneManager {
 public:
  using Builder = std::function<void()>;
  using LoadedHandler = std::function<void(SceneInfo, LoadSceneMode)>;

  // Sets the build order: index i builds scene i.
  static void SetBuildOrder(std::vector<std::pair<std::string, Builder>> scenes);
  static int sceneCountInBuildSettings();
  static SceneInfo GetActiveScene();
  // Loads at the end of the current frame.
  static void LoadScene(int buildIndex);
  // Progress runs over a few frames to 0.9, waits for allowSceneActivation, then activates.
  static AsyncOperationPtr LoadSceneAsync(int buildIndex);
  static int AddSceneLoaded(LoadedHandler handler);
  static void RemoveSceneLoaded(int id);
};

}  // namespace qf
