// ShotPlanner: chooses the next shot for the course bot. Candidate aims point at the hole and at
// points of the course's walkthrough path ahead of the ball; candidate powers span the slider.
// Each is tried in the ShotLab; a holing shot wins at once, otherwise the best is the one that
// leaves the ball furthest along the path and nearest the hole, and a finer search around it
// follows. Falls and trials that never settle score worst.
#pragma once

#include "gameplay/bot/shot_lab.h"

namespace game {

struct PlannedShot {
  float yaw = 0.0f;    // degrees
  float power = 0.5f;  // live slider value
  TrialResult expected;
  float score = 1e9f;
};

class ShotPlanner {
 public:
  explicit ShotPlanner(ShotLab& lab) : lab_(lab) {}

  PlannedShot Plan(const qf::Vector3& ball, const StrikeModel& strike);
  // Remaining course from a point: path length still ahead plus the straight distance to the hole.
  float Remaining(const qf::Vector3& p) const;

 private:
  float Score(const TrialResult& r, const qf::Vector3& from) const;
  void Consider(const qf::Vector3& from, float yaw, float power, const StrikeModel& strike, PlannedShot& best);

  ShotLab& lab_;
};

}  // namespace game
