// The designed recipes of the shipped courses: for each level, the run of pieces a designer chose,
// written as tokens the layout turns into a course (course_layout.h), whether the level is meant as
// a hard one, and any shots the designer added after watching the course bot play it.
//
// Recipe tokens, separated by spaces:
//   S straight   L / R bend left / right   T a bend either way   U / D slope up / down
//   B bump   P dip   H a bump or a dip   ~ any plain lane piece (S, L, R, B or P)
//   boost hang hang2 door spin narrow strike rotor portal plat fan bridge rbridge gap glass
//   green (3x3)  jog (2x2, one tile aside)  wturn (3x3 turning)  gturn (2x2 turning)
//   posts bumpers pond open fork shortcut (3x3 greens with something inside)
//   bank (banked curve)  tunnel  jump (over water)  chute (a drop to a lower level)
//   F any obstacle or device the player has met by this level
//   E cup   Eb banked cup   Er ringed cup   Eg wide green cup   Eh green with a hump before the cup
//   Ec small green with the cup round the corner
//   (the last token: the end piece)
// "a/b" draws one of the alternatives; a trailing "?" makes a token optional.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct CourseRecipe {
  std::string steps;   // the tokens, start block left out
  bool hard = false;   // a level meant as a hard one: the bot may need every allowed shot
  int extraShots = 0;  // added to the estimated budget after play-testing
  uint64_t firstSeed = 1;  // where the search for its layout starts
};

// The recipe of a shipped single-player level (1..kShippedLevels) or multiplayer course
// (kMultiplayerFirst..kMultiplayerLast); nullptr for any other number.
const CourseRecipe* RecipeForLevel(int number, bool multiplayer);

// The template names a single token may stand for at a level (empty for an unknown token;
// "F" lists the obstacles and devices introduced by then).
std::vector<std::string> TokenTemplates(const std::string& token, int level);

}  // namespace game
