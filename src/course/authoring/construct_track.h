// Construct_Track: builds one course each time it is enabled: a root "Track_<Track_Number>", the
// start block ("_" + its name), middle pieces drawn uniformly from the catalogue until Max_Objs - 1
// pieces stand, and an end piece ("_" + its name), each attached at the previous piece's Ends[0].
// A draw whose tiles would overlap the course so far is drawn again; a chain that cannot be
// finished (or that Requirement refuses) is thrown away and drawn again from the start.
// With NextTrack set, the finished course first gets its walkthrough path builder, the number
// moves on and that course is deactivated.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "course/authoring/track_list.h"
#include "platform/core/core.h"

namespace game {

// Small deterministic generator (same seed, same course on every platform).
class CourseRng {
 public:
  explicit CourseRng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next();
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

class Construct_Track : public qf::Component {
 public:
  qf::Ref<Track_List> TL;
  std::vector<qf::Ref<qf::GameObject>> Current_Track_Objs;
  bool NextTrack = false;
  int Max_Objs = 5;
  qf::Template PathParentPrefab, PathObjPrefab;
  int Track_Number = 1;
  int Total_Tracks = 0, Total_Ends = 0;
  qf::Ref<qf::Transform> Current_Parent;
  qf::Ref<qf::GameObject> Track_Parent;
  int Current_Track_Number = 0;

  // Authoring additions: the seed of the draws, a check of the finished chain (template names
  // in order), and how many chains may be thrown away before giving up.
  uint64_t Seed = 1;
  std::function<bool(const std::vector<std::string>&)> Requirement;
  int MaxChains = 4000;
  int Chains = 0;  // chains drawn for the last course
  bool Failed = false;

  void OnEnable() override;
  void Build();

 private:
  bool DrawChain(CourseRng& rng);
};

// Tiles a piece covers when its origin stands at `position` with yaw `yawDeg` (course frame).
std::vector<std::pair<int, int>> PieceTiles(const std::string& templateName, const qf::Vector3& position, float yawDeg);

}  // namespace game
