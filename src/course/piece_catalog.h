// The catalogue of course pieces: their template names (registered with qf::Resources), the
// object names inside them other components look up, and each piece's footprint on the tile grid.
//
// Piece frame: a piece is entered at its local origin (middle of a tile edge, felt top at y = 0)
// heading along +Z. Its `My_Ends.Ends[0]` anchor is where the next piece's origin goes, with the
// next piece's rotation. Cells are tile coordinates in that frame: cell (i, j) covers
// x in [4i - 2, 4i + 2], z in [4j, 4j + 4].
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace qf {
class GameObject;
}

namespace game {

namespace Pieces {
// Start block (its name contains "Start", as AssignStartBlock expects).
inline constexpr const char* Start = "Track_Start";
// Plain lane pieces.
inline constexpr const char* Straight = "Track_Straight";
inline constexpr const char* BendLeft = "Track_Bend_Left";
inline constexpr const char* BendRight = "Track_Bend_Right";
inline constexpr const char* SlopeUp = "Track_Slope_Up";
inline constexpr const char* SlopeDown = "Track_Slope_Down";
inline constexpr const char* Bump = "Track_Bump";
inline constexpr const char* Dip = "Track_Dip";
inline constexpr const char* RampGap = "Track_Ramp_Gap";
inline constexpr const char* NarrowBridge = "Track_Narrow_Bridge";
// Pieces with a moving obstacle (named after the obstacle component they carry).
inline constexpr const char* HangingBall = "Track_HangingBall";
inline constexpr const char* HangingBall2 = "Track_HangingBall2";
inline constexpr const char* MovingPlatforms = "Track_MovingPlatforms";
inline constexpr const char* AutoDoor = "Track_Auto_Door";
inline constexpr const char* Striker = "Track_Striker";
inline constexpr const char* RotatingBridge = "Track_RotatingBridge";
inline constexpr const char* Bridge = "Track_Bridge";
inline constexpr const char* RotatingObstacle = "Track_Rotating_Obstacle";
inline constexpr const char* Rotor = "Track_Rotor";
inline constexpr const char* RotatingFan = "Track_RotatingFan";
// Pieces with a ball-affecting device.
inline constexpr const char* Booster = "Track_Booster";
inline constexpr const char* Portal = "Track_Portal";
inline constexpr const char* Glass = "Track_Glass";
// End pieces: the cup, the end trigger and the flag pole.
inline constexpr const char* EndHole = "Track_End_Hole";
inline constexpr const char* EndHoleBank = "Track_End_Hole_Bank";
inline constexpr const char* EndHoleRing = "Track_End_Hole_Ring";
// Wide greens: open felt with walls only round the outside. 2x2 greens go on one tile to the side
// (Left/Right) or turn out of their far side tile (Turn_Left/Turn_Right); 3x3 greens go straight
// on or turn out of the middle of a side.
inline constexpr const char* GreenJogLeft = "Track_Green_2x2_Left";
inline constexpr const char* GreenJogRight = "Track_Green_2x2_Right";
inline constexpr const char* GreenTurnLeft = "Track_Green_2x2_Turn_Left";
inline constexpr const char* GreenTurnRight = "Track_Green_2x2_Turn_Right";
inline constexpr const char* Green3 = "Track_Green_3x3";
inline constexpr const char* Green3Left = "Track_Green_3x3_Left";
inline constexpr const char* Green3Right = "Track_Green_3x3_Right";
// 3x3 greens with something inside: posts, bouncy bumpers, a pond (water), open sides over water.
inline constexpr const char* GreenPosts = "Track_Green_Posts";
inline constexpr const char* GreenBumpers = "Track_Green_Bumpers";
inline constexpr const char* GreenPond = "Track_Green_Pond";
inline constexpr const char* GreenOpen = "Track_Green_Open";
// A 3x3 green split by an island into two ways that meet again; the shortcut's island has a
// narrow channel straight through.
inline constexpr const char* Fork = "Track_Fork";
inline constexpr const char* ForkShortcut = "Track_Fork_Shortcut";
// Banked quarter turns of radius 1.5 tiles over 2x2 tiles (the outside edge rides up).
inline constexpr const char* BankLeft = "Track_Bank_Left";
inline constexpr const char* BankRight = "Track_Bank_Right";
// A kicker and a jump over open water to a landing lane (1x3).
inline constexpr const char* JumpWater = "Track_Jump_Water";
// A lane through a stone tunnel (1x2).
inline constexpr const char* Tunnel = "Track_Tunnel";
// A covered chute that drops the course 2 units to a lower level (1x3).
inline constexpr const char* ChuteDrop = "Track_Chute_Drop";
// Wide end greens with the cup (3x3); one with a hump in front of the cup.
inline constexpr const char* EndGreen = "Track_End_Green";
inline constexpr const char* EndGreenHump = "Track_End_Green_Hump";
// 2x2 end greens with the cup in the far tile to the left or the right (diagonal from the entry).
inline constexpr const char* EndGreenLeft = "Track_End_Green_2x2_Left";
inline constexpr const char* EndGreenRight = "Track_End_Green_2x2_Right";
}  // namespace Pieces

// Object names inside pieces.
namespace PieceObjects {
// On the start block: where the ball is put at level start (ball centre = its position).
inline constexpr const char* StartPosition = "startposition";
// On end pieces: carries the cup's trigger collider (a box inside the cup); the gameplay code's
// `End_Trigger` component goes on this object.
inline constexpr const char* EndTrigger = "End_Trigger";
// On end pieces: the flag pole (its collider stays out of the world collider).
inline constexpr const char* Pole = "pole";
inline constexpr const char* Flag = "Flag";
// The `My_Ends` anchor object of every piece.
inline constexpr const char* EndAnchor = "End";
// The object of a course that tells how low a ball may fall (tag "Fall_Detector").
inline constexpr const char* FallDetector = "Fall_Detector";
// Multiplayer courses: the two places where the collectible coins go (slots 0 and 1).
inline constexpr const char* CoinSlot0 = "CoinSlot_0";
inline constexpr const char* CoinSlot1 = "CoinSlot_1";
}  // namespace PieceObjects

enum class PieceRole { Start, Middle, End };

// A per-piece value a course file may set, with the range the course validator accepts. The
// ranges are wide for design but keep every moving part within what the physics and the timers
// handle (nothing driven past its own length in one step, no timer faster than a frame).
struct PieceValue {
  std::string name;
  double min, max;
  bool whole = false;  // whole numbers only
};

struct PieceInfo {
  const char* name;
  PieceRole role;
  std::vector<std::pair<int, int>> cells;  // tiles covered, in the piece frame
  qf::Vector3 exitPosition;                // Ends[0] in the piece frame
  float exitYaw;                           // yaw of Ends[0] in degrees (+90 = turned right)
  int difficulty;                          // 0 plain lane ... 5 hardest obstacle
  const char* feature;                     // obstacle or device introduced ("" for plain lane)
  std::vector<PieceValue> values;          // per-piece values a course file may set
  // Points in the piece frame the walkthrough path passes after the piece's entry (the way
  // round an island, the middle of a wide turn), so the camera ride and the course bot follow
  // the piece's intended way.
  std::vector<qf::Vector3> via = {};
};

// Every piece, start and end pieces included, in a stable order.
const std::vector<PieceInfo>& PieceCatalog();
// The entry for a template name, or nullptr.
const PieceInfo* FindPiece(const std::string& name);
// Registers every piece as a template under its name (idempotent).
void RegisterPieceTemplates();
// Builds one piece's object tree (render meshes, colliders, components, My_Ends). nullptr for an
// unknown name.
qf::GameObject* BuildPiece(const std::string& name);

}  // namespace game
