// ShotPlanner: chooses the next shot for the course bot. Candidate aims point at the hole and at
// points of the course's walkthrough path ahead of the ball; candidate powers span the slider.
// Each is tried in the ShotLab; a holing shot wins at once, otherwise the best is the one that
// leaves the ball furthest along the path and nearest the hole, and a finer search around it
// follows. Falls and trials that never settle score worst. On a course with moving parts the
// best few are tried again at later phases of the motion and judged by their mean outcome, and
// shots that went wrong in play from the same spot are avoided. A ball that no single shot gets
// on from looks one shot further ahead.
#pragma once

#include <vector>

#include "tools/bot/shot_lab.h"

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
  // A shot that did not do in play what its trial promised; its neighbours are avoided from there.
  void Avoid(const qf::Vector3& from, float yaw, float power);

 private:
  struct Avoided {
    qf::Vector3 from;
    float yaw, power;
  };
  float Score(const TrialResult& r, const qf::Vector3& from) const;
  // Aims from a point: the hole and points of the path ahead.
  std::vector<float> Aims(const qf::Vector3& ball) const;
  // The best score one coarse shot from `from` reaches.
  float BestFollowUp(const qf::Vector3& from, const StrikeModel& strike);
  float Penalty(const qf::Vector3& from, float yaw, float power) const;
  PlannedShot Evaluate(const qf::Vector3& from, float yaw, float power, const StrikeModel& strike, bool robust);
  void Consider(const qf::Vector3& from, float yaw, float power, const StrikeModel& strike, bool robust, PlannedShot& best);

  ShotLab& lab_;
  std::vector<Avoided> avoided_;
};

}  // namespace game
