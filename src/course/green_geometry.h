// Greens: open felt over a rectangle of tiles, with walls around the outside that leave a
// lane-wide opening wherever a lane meets the green. A green may leave holes (water or out of
// bounds: no felt and no floor, so the ball falls and the fall recovery puts it back), leave a
// side without a wall (the ball can roll off), carry the cup, and rise and fall with a height
// field (humps). Everything is in the piece frame.
//
// Seams: the felt is a grid whose lines pass through every lane vertex of each opening
// (kAcross cells over kLaneWidth) and of the cup square, so a green meets its neighbours and
// its cup on shared vertices like any lane. The height field must be 0 within half a tile of
// every opening and over the cup square.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "course/piece_parts.h"

namespace game {

// Back: z = z0 (where a piece is entered), Front: z = z1, Left: x = x0, Right: x = x1.
enum class GreenSide { Back, Front, Left, Right };

struct GreenOpening {
  GreenSide side;
  float centre;  // x of the lane's middle on Back/Front, z on Left/Right
};

// A rectangle with no felt and no floor.
struct GreenHole {
  float x0, z0, x1, z1;
};

struct GreenDesc {
  float x0 = -2, z0 = 0, x1 = 2, z1 = 4;
  std::vector<GreenOpening> openings;
  std::vector<GreenHole> holes;
  std::vector<GreenSide> openSides;  // sides with no wall
  bool cup = false;
  float cupX = 0, cupZ = 0;  // centre of the cup; its square (the lane width across) must be flat
  std::function<float(float x, float z)> height;
  float wallThickness = 0.2f;
  float wallHeight = 0.35f;  // above the felt at the wall
  Look walls = Look::Brick;
};

// Adds the felt ("Felt<suffix>"), walls, floor and the edges round holes ("Walls<suffix>"),
// water under holes and open sides ("Water<suffix>"), and with a cup the cup mesh ("Cup") and
// its fittings (liner, end trigger, flag pole).
void AddGreen(qf::Transform* root, const GreenDesc& green, const std::string& suffix = "");

// The felt height of a green at (x, z) (0 without a height field).
float GreenHeight(const GreenDesc& green, float x, float z);

// Smooth bump from 0 at |d| >= halfWidth to 1 at d = 0 (cosine shaped).
float Bell(float d, float halfWidth);

}  // namespace game
