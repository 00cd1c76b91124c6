// Instantiate_Environment: creates the scenery around the courses (Env) once per run of the game;
// isLoaded is shared by every instance and survives scene loads. The default scenery is a lawn
// with trees and hedges (template "Course_Environment").
#pragma once

#include <vector>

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

// Fit_Environment: on every course root. On its first frame it fits the run's scenery (made once,
// kept across levels) to this course: the lawn and trees stand the usual depth below the course's
// lowest piece, and the trees that would stand on or lean over its tiles are hidden (the others
// shown again). Then it switches itself off.
class Fit_Environment : public qf::Component {
 public:
  std::vector<qf::Vector3> Tiles;  // world centres of the course's tiles
  float Lowest = 0.0f;              // y of the lowest piece

  void Update() override;
  // Applies the fit to a scenery root now.
  void FitTo(qf::GameObject* environment) const;

 private:
  int framesLooked_ = 0;
};

// Registers "Course_Environment": a wide lawn below the course level with trees and hedges.
void RegisterEnvironmentTemplate();

}  // namespace game
