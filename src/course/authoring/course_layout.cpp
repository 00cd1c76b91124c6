// Recipe layout and the shape rule.
#include "course/authoring/course_layout.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "course/authoring/construct_track.h"
#include "course/authoring/course_curve.h"
#include "course/authoring/course_recipes.h"
#include "course/piece_catalog.h"

namespace game {

namespace {

// LayOutRecipe turns a step string and a seed into placed pieces, ShapeKey condenses them into a
// comparable string, and ShippedLayout tries seeds until a level gets a shape not yet taken. The
// results live in statics for the whole process, and each level is settled after the lower ones of
// its kind. A change to one recipe, to the order of random draws or to the key can therefore shift
// the layouts of later levels too.
constexpr uint64_t kMaxSeeds = 20000;

// Empty parts are dropped, so doubled separators do no harm.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Templates without a letter here, obstacles included, count as flat, so swapping one for another
// on the same tiles gives no new shape.
char Ground(const std::string& t) {
  if (t == Pieces::SlopeUp) return 'u';
  if (t == Pieces::SlopeDown) return 'd';
  if (t == Pieces::Bump) return 'b';
  if (t == Pieces::Dip) return 'p';
  if (t == Pieces::RampGap) return 'j';
  if (t == Pieces::NarrowBridge) return 'n';
  if (t == Pieces::JumpWater) return 'w';
  if (t == Pieces::Tunnel) return 't';
  if (t == Pieces::ChuteDrop) return 'c';
  return 'f';
}

}  // namespace

// Draws the whole chain first, then places it; out is written only on success.
bool LayOutRecipe(const std::string& steps, int level, uint64_t seed, std::vector<PlannedPiece>* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  CourseRng rng(seed);
  std::vector<std::string> chain{Pieces::Start};
  std::vector<std::string> tokens = Split(steps, ' ');
  if (tokens.empty()) return fail("the recipe is empty");
  for (size_t k = 0; k < tokens.size(); ++k) {
    std::string tok = tokens[k];
    bool optional = !tok.empty() && tok.back() == '?';
    if (optional) tok.pop_back();
    std::vector<std::string> choices;
    // Alternatives are pooled by template, not by token: "S/T" offers a straight and two bends, so
    // the straight is drawn one time in three.
    for (const std::string& alt : Split(tok, '/')) {
      std::vector<std::string> t = TokenTemplates(alt, level);
      if (t.empty()) return fail("unknown recipe token '" + alt + "'");
      choices.insert(choices.end(), t.begin(), t.end());
    }
    // Skipping comes after the lookup, so an unknown token fails whatever the seed.
    if (optional && rng.Below(2) == 0) continue;
    const std::string& pick = choices[rng.Below(static_cast<int>(choices.size()))];
    const PieceInfo* info = FindPiece(pick);
    if (!info) return fail("no piece '" + pick + "'");
    bool last = k + 1 == tokens.size();
    if ((info->role == PieceRole::End) != last) return fail("a recipe ends with exactly one end piece (E, Eb or Er)");
    chain.push_back(pick);
  }

  std::vector<PlannedPiece> plan;
  std::set<std::pair<int, int>> used;
  qf::Vector3 pos(0.0f);
  float yaw = 0.0f;
  for (const std::string& t : chain) {
    const PieceInfo* info = FindPiece(t);
    // Tiles hold x and z but no height, so passing over an earlier piece counts as a collision as
    // well.
    for (auto& tile : PieceTiles(t, pos, yaw))
      if (!used.insert(tile).second) return fail("the course runs into itself");
    plan.push_back({t, pos, yaw});
    // The exit offset is turned by the piece's own yaw, so the position must move before yaw takes
    // the exit turn. Adding 360 keeps left turns positive: 0 - 90 becomes 270.
    pos += qf::Quat::Euler(0, yaw, 0) * info->exitPosition;
    yaw = std::fmod(yaw + info->exitYaw + 360.0f, 360.0f);
    // Snap away float drift: anchors sit on half tiles and heights on whole slope rises.
    pos = {std::round(pos.x * 2.0f) / 2.0f, std::round(pos.y * 100.0f) / 100.0f, std::round(pos.z * 2.0f) / 2.0f};
    yaw = std::fmod(std::round(yaw / 90.0f) * 90.0f, 360.0f);
  }
  *out = std::move(plan);
  return true;
}

std::string ShapeKey(const std::vector<PlannedPiece>& pieces) {
  std::ostringstream o;
  for (const PlannedPiece& p : pieces) {
    for (auto [x, z] : PieceTiles(p.templateName, p.position, p.yaw)) o << x << ',' << z << ' ';
    o << std::lround(p.position.y * 10.0f) << Ground(p.templateName) << ';';
  }
  return o.str();
}

bool ShippedLayout(int number, bool mp, std::vector<PlannedPiece>* out, uint64_t* seedOut, std::string* error) {
  struct Done {
    std::vector<PlannedPiece> pieces;
    uint64_t seed;
  };
  // Layouts found so far, per kind, in level order, with the shapes they took.
  static std::map<int, Done> done[2];
  static std::set<std::string> shapes[2];
  static int next[2] = {1, kMultiplayerFirst};
  int kind = mp ? 1 : 0;
  if (!RecipeForLevel(number, mp)) {
    if (error) *error = "there is no recipe for " + std::string(mp ? "multiplayer course " : "level ") + std::to_string(number);
    return false;
  }
  // Catches up from the last settled level: asking for 5 first settles 1 to 5, and a later request
  // for 3 is read from the map. A failure leaves the counter where it is, so the next request that
  // far repeats the search.
  while (next[kind] <= number) {
    int n = next[kind];
    const CourseRecipe* r = RecipeForLevel(n, mp);
    int level = mp ? 14 + (n - kMultiplayerFirst) * 3 : n;  // multiplayer: moderate, like levels 14..29
    std::string why;
    bool found = false;
    for (uint64_t seed = r->firstSeed; seed < r->firstSeed + kMaxSeeds && !found; ++seed) {
      std::vector<PlannedPiece> plan;
      if (!LayOutRecipe(r->steps, level, seed, &plan, &why)) {
        // Only a collision depends on the seed. The test matches the start of LayOutRecipe's
        // message, so the two texts must change together.
        if (why.rfind("the course runs", 0) == 0) continue;
        break;  // the recipe itself is wrong: no seed helps
      }
      std::string key = ShapeKey(plan);
      if (shapes[kind].count(key)) {
        why = "every draw has the shape of an earlier course";
        continue;
      }
      shapes[kind].insert(key);
      done[kind][n] = {std::move(plan), seed};
      found = true;
    }
    if (!found) {
      if (error) *error = (mp ? "multiplayer course " : "level ") + std::to_string(n) + ": " + why;
      return false;
    }
    ++next[kind];
  }
  // The recipe check and the loop above guarantee an entry for this number.
  const Done& d = done[kind].at(number);
  *out = d.pieces;
  if (seedOut) *seedOut = d.seed;
  return true;
}

}  // namespace game
