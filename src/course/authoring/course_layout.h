// Lays a course out from its recipe (course_recipes.h): each token drawn with a seed, the pieces
// chained end to start on the tile grid from the start block at the origin. The shipped layout of
// a level takes the first seed whose course neither overlaps itself nor has the shape of an
// earlier shipped course, so every level looks different and rebuilding gives the same course.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace game {

struct PlannedPiece {
  std::string templateName;
  qf::Vector3 position{0.0f};
  float yaw = 0.0f;  // degrees, 0..360
};

// One draw of `steps` at `level` (which obstacles "F" may be) with `seed`, start block included.
// False with a reason when a token is unknown, the recipe does not end on an end piece, or the
// drawn course runs into itself.
bool LayOutRecipe(const std::string& steps, int level, uint64_t seed, std::vector<PlannedPiece>* out, std::string* error);

// The ground of a course: the tiles in order with their height and what the felt does there
// (flat, slope, bump, dip, ramp jump, narrow, water jump, tunnel, chute). What stands on the felt does not change the shape.
std::string ShapeKey(const std::vector<PlannedPiece>& pieces);

// The shipped layout of a level or multiplayer course and the seed that made it. Single-player
// levels are laid out in order, each with a shape of its own; multiplayer courses likewise among
// themselves.
bool ShippedLayout(int number, bool multiplayer, std::vector<PlannedPiece>* out, uint64_t* seed, std::string* error);

}  // namespace game
