#include "tools/bot/course_run.h"

#include "course/course_assembly.h"
#include "course/course_file.h"
#include "course/enable_track.h"
#include "flow/build_order.h"
#include "flow/ui_manager.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

void UseBotPlayPrefs(int level) {
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt(kGameType, 0);
  PlayerPrefs::SetInt(kGameMode, 0);
  PlayerPrefs::SetInt(kSelectedLevel, level);
  for (const char* k : {kFirstControls, kInstructionsSwipeH, kInstructionsSwipeV, kInstructionsButtonsH, kInstructionsButtonsV,
                        kInstructionsShoot, kPowerUpInstructions})
    PlayerPrefs::SetInt(k, 1);
  PlayerPrefs::SetInt(kInputType, 1);
  PlayerPrefs::SetInt(kControlSide, 1);
}

CourseRunResult RunCourseBot(const CourseRunOptions& options) {
  CourseRunResult out;
  UseBotPlayPrefs(options.level);

  Engine engine;
  engine.AddSystem<PhysicsWorld>();
  if (!options.registerScenes) {
    out.error = "no scenes to play in";
    return out;
  }
  options.registerScenes();
  if (!options.file.empty()) {
    CourseData data;
    if (!ReadCourseFile(options.file, &data, &out.error)) return out;
    Resources::Register("Track_" + std::to_string(options.level), [data] { return BuildCourse(data); });
  }
  SceneManager::LoadScene(kCourseSceneIndex);
  engine.RunFrames(1);
  Course_Bot* bot = nullptr;
  BuildBatch([&] {
    GameObject* go = GameObject::Create("Course_Bot");
    bot = go->AddComponent<Course_Bot>();
    bot->Print = false;
    bot->TimeLimit = options.maxSeconds;
    // Frames here run unpaced, so the game always waits for the bot's choice. Told, not guessed
    // from the clocks: on a slow or busy machine the guess could take this run for real time, plan
    // ahead, and play other shots.
    bot->PlanInFrame = true;
  });
  Ref<Course_Bot> ref(bot);
  engine.RunUntil([&] { return !ref || ref->done(); }, options.maxSeconds + 5.0f);
  if (auto* loader = engine.FindObjectOfType<Enable_Track>()) out.maxHits = loader->LD.Max_Hits;
  if (ref) {
    out.report = ref->report();
  } else {
    out.error = "the bot was lost";
  }
  if (ref && !ref->done()) out.error = "the run did not finish";
  return out;
}

}  // namespace game
