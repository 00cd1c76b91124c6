// AssignAndGenerateWalkthroughPath: lays the walkthrough path over a course's pieces. The parent
// "_WalkthroughPath_<TrackNumber>" stands 1.5 above the first piece and is then raised by
// PathHeight, carrying one node per piece (named "000", "001", ..., "010", ...). Regenerating
// first removes what it made before. It switches itself off when a level starts.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace game {

class AssignAndGenerateWalkthroughPath : public qf::Component {
 public:
  std::vector<qf::Ref<qf::Transform>> TrackObjs;
  std::vector<qf::Ref<qf::GameObject>> PathObjs;
  int TrackNumber = 0;
  float PathHeight = 2.0f;
  qf::Ref<qf::GameObject> goParent;
  // Templates for the parent and the nodes (the course builder's PathParentPrefab /
  // PathObjPrefab); empty objects when not set.
  qf::Template PathParentPrefab, PathObjPrefab;

  void Start() override { SetEnabled(false); }
  void GeneratePathNow();
};

}  // namespace game
