// CorrectPathDirection: reverses a walkthrough path that runs the wrong way. The nodes are found
// by name (or given by hand), their local positions reversed, and they are renamed "00", "01",
// ... in list order (temporary names i + 500 avoid clashes while renaming). Runs once when
// enabled, then switches itself off.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace game {

class CorrectPathDirection : public qf::Component {
 public:
  std::vector<qf::Ref<qf::Transform>> Objs;
  std::vector<qf::Vector3> LocalPos;
  int TotalNodes = 0;
  bool ManualObjs = false;
  bool AwakwardNumbers = false;

  void OnEnable() override;
  void Run();

 private:
  qf::Transform* FindNode(const std::string& name) const;
};

}  // namespace game
