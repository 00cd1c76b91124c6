/*
 * Sets the level total from the course files on disk, keeping the default when none are found.
 */
#include "flow/maximum_level_manager.h"

#include <filesystem>

namespace game {
using namespace qf;

int MaximumLevelManager::CountShippedCourses(const std::string& folder) {
  // With an error code, exists returns false on failure instead of throwing, so the count just
  // ends.
  std::error_code ec;
  int n = 0;
  while (std::filesystem::exists(folder + "/Track_" + std::to_string(n + 1) + ".json", ec)) ++n;
  return n;
}

void MaximumLevelManager::Awake() {
  // A positive MaxLevels set beforehand skips the count.
  if (MaxLevels <= 0) MaxLevels = CountShippedCourses(Application::assetDir() + "/courses");
  if (MaxLevels > 0) MaxTotalLevels = MaxLevels;
  else Debug::LogWarning("no shipped courses found; keeping " + std::to_string(MaxTotalLevels) + " levels");
}

}  // namespace game
