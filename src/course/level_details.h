// Level_Details: the limits of one level, stored with its course and handed to the level manager.
#pragma once

namespace game {

struct Level_Details {
  int Max_Hits = 0;  // shot budget in fixed-shots play
  int Max_Time = 0;  // seconds on the clock in time-trial play
};

}  // namespace game
