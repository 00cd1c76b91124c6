// Course scale shared by every piece, the course builder and the gameplay code.
// All pieces sit on one square tile grid; a piece enters at the middle of a tile edge and leaves
// at the middle of another, so any piece fits after any other.
#pragma once

namespace game {

// Side of one grid tile in world units.
inline constexpr float kTileSize = 4.0f;
// Radius of the player's ball (the physics notes document the same value).
inline constexpr float kBallRadius = 0.1f;

// Lane: the felt between the rails, and the rails themselves.
inline constexpr float kLaneWidth = 2.4f;
inline constexpr float kRailWidth = 0.2f;
inline constexpr float kRailHeight = 0.3f;
// Thickness of the floor slab under the felt.
inline constexpr float kFloorThickness = 0.3f;

// The cup: a real hole in the felt the ball drops into.
inline constexpr float kCupRadius = 0.27f;
inline constexpr float kCupDepth = 0.25f;

// Height change of one slope piece.
inline constexpr float kSlopeRise = 0.5f;

// Collision layers (the physics layer table).
inline constexpr int kWorldColliderLayer = 9;
inline constexpr int kBallLayer = 10;
inline constexpr int kCourseColliderLayer = 14;

}  // namespace game
