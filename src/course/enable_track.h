// Enable_Track: loads the level's course when its object wakes and prepares its collision.
//   1. Selected_Track := "Selected_Level" (default 1); the resource is "Track_<n>", or in a match
//      ("GameType" 1) "Track_Multiplayer_<n>" — a number outside MultiplayerMinLevels ..
//      MultiplayerMaxLevels calls WhenPlayerDisconnectedWhileLoading and loads nothing.
//   2. The course is created; its Track_Data.LD goes to the level manager (OnLevelDetails) and
//      its Track_Data.S to the walkthrough follower SA.
//   3. createCollision (when PhysicsFix): the static, active, solid mesh colliders (not "pole",
//      not an ignored material) are merged into one welded mesh on the new static object
//      "WorldColllider" (layer 9); their own objects move to layer 14, which balls (layer 10)
//      ignore.
// A course that cannot be loaded (missing or damaged file, no Track_Data) logs one error naming
// the file and the field, sets LoadError, and the level does not start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "course/course_units.h"
#include "course/level_details.h"
#include "platform/core/core.h"
#include "platform/spline/spline_animator.h"

namespace qf {
class PhysicMaterial;
}

namespace game {

class Enable_Track : public qf::Component {
 public:
  int Selected_Track = 1;
  qf::Ref<qf::SplineAnimator> SA;
  bool PhysicsFix = true;
  std::shared_ptr<qf::PhysicMaterial> physicMaterial;
  std::vector<std::shared_ptr<qf::PhysicMaterial>> ignoreMaterials;

  // The level manager's side (UI_Manager.LD): called with the course's details once loaded.
  std::function<void(const Level_Details&)> OnLevelDetails;
  // The multiplayer manager's range and its call for a course this phone does not have.
  int MultiplayerMinLevels = 11;
  int MultiplayerMaxLevels = 16;
  std::function<void()> WhenPlayerDisconnectedWhileLoading;

  // Results.
  qf::Ref<qf::GameObject> Track;
  qf::Ref<qf::GameObject> WorldCollider;
  Level_Details LD;
  std::string LoadError;

  void Awake() override;
  // Merges the course's static surfaces into the welded "WorldColllider".
  void createCollision();
  static void AutoWeld2(qf::MeshData& mesh);
  static qf::Vector3 Round(const qf::Vector3& v, int decimalPlaces);

  // The resource name for a level number and game type ("" when out of the multiplayer range).
  std::string ResourceName(int level, int gameType) const;
};

}  // namespace game
