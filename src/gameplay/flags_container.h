// FlagsContainer: the flags a player can fly on the hole, painted on first use.
// TotalFlags is the table's length once the component has started.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/core.h"

namespace qf {
class Texture;
}

namespace game {

class FlagsContainer : public qf::Component {
 public:
  std::vector<std::shared_ptr<qf::Texture>> Flags;
  int TotalFlags = 0;

  void Awake() override;
  void Start() override;
  // Flag at a 0-based index; null outside the table.
  std::shared_ptr<qf::Texture> Flag(int index);

  static int CatalogSize();
  int FlagWidth = 128;
};

}  // namespace game
