// The player's ball template "Ball_1_Prefab": a golf ball (radius kBallRadius) on the ball layer
// with its body, collider and surface, a blob shadow, its fall detector and fall sound, the
// collectible probe and AssignPlayerBall. The mesh sits on a child so that the see-through volume,
// which fades whatever renderer it meets, never fades the ball itself.
#pragma once

#include <memory>

namespace qf {
class GameObject;
class PhysicMaterial;
}  // namespace qf

namespace game {

// The ball's surface: light rolling resistance so a full-power putt runs about a course's length.
std::shared_ptr<qf::PhysicMaterial> BallMaterial();
// Builds one ball (tag "Ball_1").
qf::GameObject* BuildPlayerBall();
// Registers "Ball_1_Prefab" (idempotent).
void RegisterBallTemplate();

// Body values shared by the game's ball and the course bot's scratch ball.
inline constexpr float kBallMass = 1.0f;
inline constexpr float kBallDrag = 0.05f;
inline constexpr float kBallAngularDrag = 0.6f;

}  // namespace game
