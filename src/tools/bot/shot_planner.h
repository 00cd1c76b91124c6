// ShotPlanner: chooses the next shot for the course bot, from the moment the ShotLab captured.
// Candidate aims point at the hole and at points of the course's walkthrough path ahead of the
// ball; candidate powers span the slider. The search is kept cheap around one exact check:
// - successive halving: every candidate first runs a short rough trial (one physics substep per
//   fixed step, a third of the cost), judged by where its ball is heading; only the most
//   promising third runs on, and only the last few run to the end, exactly;
// - a trial stops as soon as it can no longer beat the best full shot found (its ball is too
//   slow to get further than that shot's ball did), or the moment it falls;
// - a line search on power (and a small one on aim) refines the best aim instead of a grid.
// Whatever the search does, the shot returned has been simulated to its end from the captured
// moment (its `expected`), so a holing shot that is played holes. A holing shot ends the search
// at once. A ball that no single shot gets on from looks one shot further ahead; shots that went
// wrong in play from the same spot are avoided.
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

  // The best shot from `ball`, struck `leadFrames` frames after the lab's captured moment.
  PlannedShot Plan(const qf::Vector3& ball, const StrikeModel& strike, int leadFrames = 0);
  // Remaining course from a point: path length still ahead plus the straight distance to the hole.
  float Remaining(const qf::Vector3& p) const;
  // A shot that did not do in play what its trial promised; its neighbours are avoided from there.
  void Avoid(const qf::Vector3& from, float yaw, float power);
  // A spot the ball was struck from: a shot that would bring it back there wastes a stroke.
  void Visited(const qf::Vector3& spot) { visited_.push_back(spot); }

 private:
  struct Avoided {
    qf::Vector3 from;
    float yaw, power;
  };
  struct Search;
  float Score(const TrialResult& r, const qf::Vector3& from) const;
  // Aims from a point: the hole and points of the path ahead.
  std::vector<float> Aims(const qf::Vector3& ball) const;
  float Penalty(const qf::Vector3& from, float yaw, float power) const;

  // The walkthrough path sampled once (the spline re-reads its nodes on every query): points
  // at even steps of its parameter, and its length.
  struct PathTable {
    std::vector<qf::Vector3> points;
    float length = 0.0f;
  };
  const PathTable& Path() const;

  ShotLab& lab_;
  mutable PathTable path_;
  mutable bool pathReady_ = false;
  std::vector<Avoided> avoided_;
  std::vector<qf::Vector3> visited_;
};

}  // namespace game
