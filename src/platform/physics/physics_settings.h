// PhysicsSettings: the tunable values of one PhysicsWorld. They may be changed at any time
// through PhysicsWorld::settings(); the world applies them at the start of the next fixed step.
// The defaults are tuned for the game's ball (radius 0.1 units, speeds up to about 30 units per
// second, Unity-like units: metres, kilograms, seconds); docs/architecture.md explains each one.
#pragma once

#include "platform/core/math.h"

namespace qf {

struct PhysicsSettings {
  Vector3 gravity{0.0f, -9.81f, 0.0f};

  // Each fixed step is split into this many equal substeps (0.02 s / 5 = 1/250 s).
  int substeps = 5;
  // Constraint solver iterations per substep.
  int solverIterations = 10;

  // A dynamic body whose linear speed stays below sleepLinearThreshold and whose angular speed
  // stays below sleepAngularThreshold for sleepTime seconds falls asleep.
  float sleepLinearThreshold = 0.05f;   // units per second
  float sleepAngularThreshold = 1.0f;   // radians per second
  float sleepTime = 0.5f;               // seconds

  // Contacts closer than this count as touching for collision events (units).
  float contactOffset = 0.001f;
  // Approach speed below which contacts do not bounce (units per second).
  float bounceThreshold = 0.5f;
  // Penetration shallower than this is pushed out through the velocity (which bounces a ball
  // off a wall it hit dead, at about 10 % of its speed); deeper penetration, and all of it at
  // the default 0, is corrected by a separate position pass that adds no velocity.
  float splitImpulsePenetration = 0.0f;

  // Continuous detection on a body: sweep when it moves more than ccdMotionFactor × its inner
  // radius in one substep, with a swept sphere of ccdSweptSphereFactor × that radius.
  float ccdMotionFactor = 0.5f;
  float ccdSweptSphereFactor = 0.9f;
  float ccdAllowedPenetration = 0.001f;

  // Rigidbody::maxAngularVelocity of a new body (radians per second).
  float defaultMaxAngularVelocity = 7.0f;
  // A kinematic body that jumps farther than this in one fixed step is teleported (no push).
  float kinematicTeleportDistance = 2.0f;

  // Scene queries report triggers unless told otherwise.
  bool queriesHitTriggers = true;
  // Ray casts with an infinite distance are cut at this length.
  float maxRayDistance = 100000.0f;
};

}  // namespace qf
