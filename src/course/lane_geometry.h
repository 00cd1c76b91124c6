// Lane geometry of the course pieces: a lane is a run of cross-section frames (centre of the
// felt, the across direction and the half width). From a run come the felt (a grid with kAcross
// cells across, so every seam between pieces shares the same vertices), the rails along its
// edges, and the slab under it. Everything is in the piece frame (entry at the origin, +Z ahead).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/mesh_data.h"

namespace game {

struct LaneFrame {
  qf::Vector3 centre;  // felt top, middle of the lane
  qf::Vector3 right;   // horizontal unit vector across the lane (to the right of travel)
  float halfWidth;
  float s;           // distance along the lane (texture coordinate)
  float tilt = 0.0f;  // felt rise per unit across to the right (a banked lane); 0 is level
  // The felt point `across` units to the right of the centre.
  qf::Vector3 At(float across) const { return centre + right * across + qf::Vector3(0, tilt * across, 0); }
};

using Lane = std::vector<LaneFrame>;

// Cells across the felt of every lane; seams line up because every piece uses the same count.
inline constexpr int kAcross = 8;

// Straight run from z0 to z1 in `steps` steps, with felt height h(z) and half width w(z).
Lane StraightLane(float z0, float z1, int steps, const std::function<float(float)>& height = nullptr,
                  const std::function<float(float)>& halfWidth = nullptr);
// Quarter turn in one tile: turn +1 ends at (+2, 0, 2) heading +X, -1 at (-2, 0, 2) heading -X.
Lane ArcLane(int turn, int steps);

// Felt surface of a lane (uv in world units / 2 so the felt texture repeats every 2 units).
void AddFelt(qf::MeshData& mesh, const Lane& lane);
// Rails on the chosen sides, `height` above the felt; capStart/capEnd close their ends.
void AddRails(qf::MeshData& mesh, const Lane& lane, bool left, bool right, float height, bool capStart = false,
              bool capEnd = false);
// The slab under the felt: its bottom, its sides where there is no rail, and end faces if asked.
void AddSlab(qf::MeshData& mesh, const Lane& lane, bool railLeft, bool railRight, bool capStart, bool capEnd);
// A wall across the lane at z (its back face at z, `depth` toward -Z when facingForward... ) from
// the outer edge of one rail to the other.
void AddEndWall(qf::MeshData& mesh, float z, float y, float thickness, float height, bool towardPositiveZ);

// Felt square of the lane width centred at (0, 0, cz) with the cup's round hole, and the cup
// itself (inner wall and bottom) into `cup`. The square's front and back edges have kAcross
// cells, so straight felt strips attach at cz -/+ kLaneWidth / 2.
void AddFeltWithCup(qf::MeshData& felt, qf::MeshData& cup, float cz);

}  // namespace game
