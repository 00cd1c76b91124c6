// FindSimilarLevels: a designer check, run whenever its object is enabled, that logs every pair of
// level roots placed at the same spot ("first = other").
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace game {

class FindSimilarLevels : public qf::Component {
 public:
  std::vector<qf::Ref<qf::Transform>> Levels205;
  std::vector<int> Numbers;

  void OnEnable() override;
};

}  // namespace game
