// Instantiate_Environment: creates the scenery around the courses (Env) once per run of the game;
// isLoaded is shared by every instance and survives scene loads. The default scenery is a lawn
// with trees and hedges (template "Course_Environment").
#pragma once

#include "platform/core/core.h"

namespace game {

class Instantiate_Environment : public qf::Component {
 public:
  qf::Template Env;
  // One flag for the whole run (ResetForTests clears it between engine instances in tests).
  static bool isLoaded;
  static void ResetForTests() { isLoaded = false; }
  qf::Ref<qf::GameObject> Made;

  void Start() override;
};

// Registers "Course_Environment": a wide lawn below the course level with trees and hedges.
void RegisterEnvironmentTemplate();

}  // namespace game
