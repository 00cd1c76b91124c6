// My_Ends: on every piece; Ends[0] is the anchor where the next piece is attached (its position
// and rotation become the next piece's). Track_Type marks a piece template (no fields).
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace game {

class My_Ends : public qf::Component {
 public:
  std::vector<qf::Ref<qf::Transform>> Ends;
};

class Track_Type : public qf::Component {};

}  // namespace game
