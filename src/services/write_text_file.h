// The level-data dump for designers: "Level N = <shot limit>" for each shipped single-player
// course Track_1 … Track_150 that exists (Max_Hits of its level data), one line each.
#pragma once

#include <ostream>
#include <string>

namespace game {

inline constexpr int kDumpLastLevel = 150;

// Writes the lines to out and problems to err. Returns 0 when every course present was read and
// there was at least one, 1 otherwise. courseDir empty: the shipped courses.
int DumpShotLimits(std::ostream& out, std::ostream& err, const std::string& courseDir = "");
int DumpShotLimits(std::ostream& out);

}  // namespace game
