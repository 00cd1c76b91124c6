#include "tools/bot/autoplay.h"

#include "flow/build_order.h"
#include "tools/bot/course_bot.h"
#include "platform/core/core.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void SetUpDirectLevel(Engine& engine, int level, bool timeTrial, bool autoplay, bool json) {
  if (autoplay) {
    PlayerPrefs::UseMemoryStore();
    // A designer's check of the course, not of the first-time tips (flows' playHole and the window
    // tests walk those as a new player): play it as a returning player with the tips behind them.
    for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV,
                          kInstructionsShoot, kPowerUpInstructions})
      PlayerPrefs::SetInt(k, 1);
    PlayerPrefs::SetInt(kInputType, 1);
    PlayerPrefs::SetInt(kControlSide, 1);
  }
  PlayerPrefs::SetInt(kGameType, 0);
  PlayerPrefs::SetInt(kSelectedLevel, level);
  PlayerPrefs::SetInt(kGameMode, timeTrial ? 1 : 0);
  PlayerPrefs::Save();
  if (!autoplay) return;
  engine.AddSceneLoaded([json](SceneInfo scene, LoadSceneMode) {
    if (scene.buildIndex != kCourseSceneIndex) return;
    BuildBatch([json] {
      auto* bot = GameObject::Create("Course_Bot")->AddComponent<Course_Bot>();
      bot->QuitWhenDone = true;
      bot->PrintJson = json;
    });
  });
}

}  // namespace game
