// Course construction from the catalogue with overlap rejection.
#include "course/authoring/construct_track.h"

#include <cmath>

#include "course/authoring/assign_and_generate_walkthrough_path.h"
#include "course/course_units.h"
#include "course/my_ends.h"
#include "course/piece_catalog.h"

namespace game {

// Advances the state by a fixed odd step and mixes the result, as SplitMix64 does. Unsigned
// wraparound is part of the arithmetic, and changing a constant changes the course a seed gives.
uint64_t CourseRng::Next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Turns the piece's catalogue cells into grid tiles under the given pose; an unknown name gives an
// empty list. Cell (1, 2) at the origin with yaw 0 has its centre at x 1, z 2.5 tile sizes and
// maps back to (1, 2). Rounding absorbs the small errors that rotations add.
std::vector<std::pair<int, int>> PieceTiles(const std::string& templateName, const qf::Vector3& position, float yawDeg) {
  std::vector<std::pair<int, int>> out;
  const PieceInfo* info = FindPiece(templateName);
  if (!info) return out;
  qf::Quaternion q = qf::Quat::Euler(0, yawDeg, 0);
  for (auto [i, j] : info->cells) {
    qf::Vector3 c = position + q * qf::Vector3(kTileSize * i, 0, kTileSize * j + kTileSize * 0.5f);
    // Tile centres of a course whose start block stands at the origin facing +Z.
    out.emplace_back(static_cast<int>(std::lround(c.x / kTileSize)),
                     static_cast<int>(std::lround((c.z - kTileSize * 0.5f) / kTileSize)));
  }
  return out;
}

namespace {

std::string TemplateName(const qf::Template& t) { return t.name; }

}  // namespace

void Construct_Track::OnEnable() { Build(); }

// Packs up the previous course when NextTrack is set, then draws chains until one succeeds or
// MaxChains is reached. The number moves on before drawing, so Track_1 is kept, switched off, and
// the new course becomes Track_2. The component disables itself at the end, so that enabling it
// again builds once more.
void Construct_Track::Build() {
  if (NextTrack && Track_Parent) {
    auto* path = Track_Parent->AddComponent<AssignAndGenerateWalkthroughPath>();
    for (auto& o : Current_Track_Objs)
      if (o) path->TrackObjs.push_back(o->transform());
    path->TrackNumber = Track_Number;
    ++Track_Number;
    Track_Parent->SetActive(false);
  }
  Failed = false;
  // Seeded once per build: reseeding inside the loop would draw the same rejected chain over and
  // over.
  CourseRng rng(Seed);
  Chains = 0;
  Track_List* tl = TL.get();
  if (!tl || tl->Track_Objs.empty() || tl->End_Objss.empty() || !tl->Start_Obj) {
    Failed = true;
    qf::Debug::LogError("Construct_Track: the catalogue (TL) has no start, middle or end pieces");
    SetEnabled(false);
    NextTrack = false;
    return;
  }
  while (true) {
    ++Chains;
    if (DrawChain(rng)) break;
    if (Chains >= MaxChains) {
      Failed = true;
      qf::Debug::LogError("Construct_Track: no course of " + std::to_string(Max_Objs) + " pieces found after " +
                          std::to_string(Chains) + " chains");
      break;
    }
  }
  SetEnabled(false);
  NextTrack = false;
}

bool Construct_Track::DrawChain(CourseRng& rng) {
  Track_List* tl = TL.get();
  if (!tl || tl->Track_Objs.empty() || tl->End_Objss.empty() || !tl->Start_Obj) return false;
  Total_Tracks = static_cast<int>(tl->Track_Objs.size());
  Total_Ends = static_cast<int>(tl->End_Objss.size());

  // Plan the chain on the tile grid first (poses from the catalogue's anchors); only a chain that
  // fits without overlap and passes Requirement is created.
  struct Step {
    const qf::Template* t;
    std::string name;
    qf::Vector3 pos;
    float yaw;
  };
  std::vector<Step> plan;
  std::set<std::pair<int, int>> used;
  qf::Vector3 pos(0.0f);
  float yaw = 0.0f;
  // Commits a piece only when none of its tiles is taken. A refused one leaves used, pos and yaw
  // as they were, so the caller can draw again.
  auto fits = [&](const qf::Template& t, const std::string& name) -> bool {
    const PieceInfo* info = FindPiece(t.name);
    if (!info) return false;
    auto tiles = PieceTiles(t.name, pos, yaw);
    for (auto& tile : tiles)
      if (used.count(tile)) return false;
    used.insert(tiles.begin(), tiles.end());
    plan.push_back({&t, name, pos, yaw});
    pos += qf::Quat::Euler(0, yaw, 0) * info->exitPosition;
    // pos must move first, because it uses the yaw the piece was placed with. Adding 360 keeps a
    // negative turn in range: 0 and -90 give 270.
    yaw = std::fmod(yaw + info->exitYaw + 360.0f, 360.0f);
    return true;
  };
  if (!fits(tl->Start_Obj, "_" + TemplateName(tl->Start_Obj))) return false;
  // Three is the least: start, one middle piece, end. With 5, the loop stops at four and the end
  // piece makes five.
  int pieces = std::max(Max_Objs, 3);
  while (static_cast<int>(plan.size()) < pieces - 1) {
    bool placed = false;
    for (int tries = 0; tries < 24 && !placed; ++tries) {
      const qf::Template& t = tl->Track_Objs[rng.Below(Total_Tracks)];
      placed = fits(t, TemplateName(t));
    }
    if (!placed) return false;
  }
  bool ended = false;
  for (int tries = 0; tries < 12 && !ended; ++tries) {
    const qf::Template& t = tl->End_Objss[rng.Below(Total_Ends)];
    ended = fits(t, "_" + TemplateName(t));
  }
  if (!ended) return false;
  if (Requirement) {
    std::vector<std::string> names;
    for (const Step& st : plan) names.push_back(st.t->name);
    if (!Requirement(names)) return false;
  }

  // Build it: rebuilding the same number replaces the course made before.
  std::string rootName = "Track_" + std::to_string(Track_Number);
  // Planning is done by here, so a chain refused above has left the existing course untouched.
  if (Track_Parent && Track_Parent->name() == rootName) {
    Track_Parent->SetActive(false);
    qf::Destroy(Track_Parent.get());
  }
  Current_Track_Objs.clear();
  Current_Track_Number = 0;
  qf::GameObject* root = tl->EmptyObject ? qf::Instantiate(tl->EmptyObject, qf::Vector3(0.0f), qf::Quat::Identity())
                                         : qf::GameObject::Create(rootName);
  root->SetName(rootName);
  Track_Parent = root;
  Current_Parent = root->transform();
  for (const Step& st : plan) {
    ++Current_Track_Number;
    // The pose comes from the previous piece's anchor and not from the plan, so the created
    // piece's Ends[0] must match the catalogue's exit or the overlap check no longer holds.
    qf::GameObject* go = qf::Instantiate(*st.t, Current_Parent->position(), Current_Parent->rotation(), root->transform());
    if (!go) return false;
    go->SetName(st.name);
    Current_Track_Objs.push_back(go);
    auto* ends = go->GetComponent<My_Ends>();
    if (!ends || ends->Ends.empty() || !ends->Ends[0]) return false;
    Current_Parent = ends->Ends[0];
  }
  return true;
}

}  // namespace game
