// Track_List: the piece catalogue of the building scene — middle pieces, end pieces, the start
// block and the empty root template.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace game {

class Track_List : public qf::Component {
 public:
  std::vector<qf::Template> Track_Objs;
  std::vector<qf::Template> End_Objss;
  qf::Template Start_Obj;
  qf::Template EmptyObject;
};

}  // namespace game
