// The recipe table. Levels 1..60 are written one by one: each odd level up to 37 brings one new
// obstacle or device alone on a short course, the even level after it puts it into a longer mix,
// and 39..60 pair what the player knows. From 61 the wide greens arrive, one kind every other
// level up to 85, each alone on its level, then the banked curves, the tunnel, the jump over
// water, the chute and the small end greens up to 95. Otherwise, from 61 on, each level chains a few designed motifs
// (short set pieces around one or two obstacles): two up to level 130, three after it; the first
// level of each ten is a breather with one motif fewer, and every 25th level (and the
// last) is a hard one with a motif more.
#include "course/authoring/course_recipes.h"

#include <map>

#include "course/authoring/course_curve.h"
#include "course/piece_catalog.h"

namespace game {

namespace {

const std::map<std::string, std::vector<std::string>>& Tokens() {
  static const std::map<std::string, std::vector<std::string>> t = {
      {"S", {Pieces::Straight}},
      {"L", {Pieces::BendLeft}},
      {"R", {Pieces::BendRight}},
      {"T", {Pieces::BendLeft, Pieces::BendRight}},
      {"U", {Pieces::SlopeUp}},
      {"D", {Pieces::SlopeDown}},
      {"B", {Pieces::Bump}},
      {"P", {Pieces::Dip}},
      {"H", {Pieces::Bump, Pieces::Dip}},
      {"~", {Pieces::Straight, Pieces::BendLeft, Pieces::BendRight, Pieces::Bump, Pieces::Dip}},
      {"boost", {Pieces::Booster}},
      {"hang", {Pieces::HangingBall}},
      {"hang2", {Pieces::HangingBall2}},
      {"door", {Pieces::AutoDoor}},
      {"spin", {Pieces::RotatingObstacle}},
      {"narrow", {Pieces::NarrowBridge}},
      {"strike", {Pieces::Striker}},
      {"rotor", {Pieces::Rotor}},
      {"portal", {Pieces::Portal}},
      {"plat", {Pieces::MovingPlatforms}},
      {"fan", {Pieces::RotatingFan}},
      {"bridge", {Pieces::Bridge}},
      {"rbridge", {Pieces::RotatingBridge}},
      {"gap", {Pieces::RampGap}},
      {"glass", {Pieces::Glass}},
      {"green", {Pieces::Green3}},
      {"jog", {Pieces::GreenJogLeft, Pieces::GreenJogRight}},
      {"wturn", {Pieces::Green3Left, Pieces::Green3Right}},
      {"gturn", {Pieces::GreenTurnLeft, Pieces::GreenTurnRight}},
      {"posts", {Pieces::GreenPosts}},
      {"bumpers", {Pieces::GreenBumpers}},
      {"pond", {Pieces::GreenPond}},
      {"open", {Pieces::GreenOpen}},
      {"fork", {Pieces::Fork}},
      {"shortcut", {Pieces::ForkShortcut}},
      {"bank", {Pieces::BankLeft, Pieces::BankRight}},
      {"tunnel", {Pieces::Tunnel}},
      {"jump", {Pieces::JumpWater}},
      {"chute", {Pieces::ChuteDrop}},
      {"E", {Pieces::EndHole}},
      {"Eb", {Pieces::EndHoleBank}},
      {"Er", {Pieces::EndHoleRing}},
      {"Eg", {Pieces::EndGreen}},
      {"Eh", {Pieces::EndGreenHump}},
      {"Ec", {Pieces::EndGreenLeft, Pieces::EndGreenRight}},
  };
  return t;
}

// Levels 1..60, one designed course each.
const char* const kFirstSixty[] = {
    "S E",                                // 1: one straight putt
    "S S E",                              // 2: a longer one
    "T E",                                // 3: the first bend
    "S T S E",                            // 4: round a corner
    "U S E",                              // 5: a slope
    "T U T E",                            // 6: climb between bends
    "S B E",                              // 7: a bump
    "P T S T E",                          // 8: a dip, then a dog-leg
    "S? S/T boost S/T E",                 // 9: booster
    "T boost U T E",                      // 10
    "S? S/T hang S/T E",                  // 11: hanging ball
    "T S hang Eb",                        // 12: the banked cup
    "S? S/T door S/T E",                  // 13: automatic door
    "T door H T Eb",                      // 14
    "S? S/T spin S/T E",                  // 15: rotating obstacle
    "T spin U S T E",                     // 16
    "S? S/T narrow S/T E",                // 17: narrow bridge
    "T narrow H T boost Eb",              // 18
    "S? S/T strike S/T E",                // 19: striker
    "T strike U T hang E",                // 20
    "S? T? S rotor S/T E",                // 21: rotor
    "T S rotor H T door Eb",              // 22
    "S? S/T portal S/T E",                // 23: portal
    "T portal T spin Eb",                 // 24
    "S? S/T hang2 S/T E",                 // 25: swinging pendulum
    "T hang2 U T narrow Er",              // 26: the ringed cup
    "S? S/T plat S/T E",                  // 27: moving platforms
    "T plat H T strike Eb",               // 28
    "S? S/T fan S/T E",                   // 29: fan
    "T fan U T S rotor Er",               // 30
    "S? S/T bridge S/T E",                // 31: drawbridge
    "T bridge H T portal Eb",             // 32
    "S? S/T rbridge S/T E",               // 33: turning bridge
    "T rbridge U T hang2 Er",             // 34
    "S? S/T gap S/T E",                   // 35: ramp and jump
    "T gap H T plat Eb",                  // 36
    "S? S glass S/T E",                   // 37: glass pane
    "T S glass U T fan Er",               // 38
    "S door door T E",                    // 39: two of a kind
    "T boost boost T H Eb",               // 40: a booster run
    "U U door T S E",                     // 41: climb to a door
    "T spin T spin H Er",                 // 42
    "D narrow D T Eb",                    // 43: downhill onto the narrow bridge
    "T hang hang2 T U E",                 // 44: two pendulums
    "S portal T strike T Er",             // 45
    "T S rotor S fan T Eb",               // 46: spinner pair
    "U gap T S glass S E",                // 47
    "T plat T bridge H Er",               // 48
    "S rbridge T door T Eb",              // 49
    "T U F T D F Eb",                     // 50: a mix
    "S strike strike T H E",              // 51
    "T narrow T narrow Er",               // 52
    "H boost gap T S Eb",                 // 53: boost into the jump
    "T hang T spin S rotor E",            // 54
    "U portal D T fan Er",                // 55
    "T S glass S door T plat Eb",         // 56
    "S bridge T rbridge T H E",           // 57: both bridges
    "T hang2 U strike T narrow Er",       // 58
    "T F T F T F Eb",                     // 59: three of anything
    "S gap T plat T rbridge U fan Er",    // 60: the first long test
};

// Set pieces the later levels chain together. A glass pane gets a straight run-up: it breaks only
// for a ball faster than one coming out of a bend usually is. A rotor always gets one too and stands
// alone: coming off a bend or another obstacle, a ball that stops off-centre in front of the
// windmill has no line into its tunnel and must first be played back. Likewise a lane leaves a
// green of posts or a fork straight: a ball that stops in the green's far corner has no line
// round the bend, and one that leaves the island's way at an angle meets the platforms side-on.
const char* const kMotifs[] = {
    "T boost S",      "S hang T",        "door S door",     "T spin S",     "U narrow D",     "strike S strike",
    "S rotor T",      "portal T",        "hang2 S hang2",   "T plat S",     "fan T",          "bridge T",
    "rbridge S",      "U gap",           "S glass T",       "boost U U",    "spin H spin",    "T door S hang",
    "narrow T narrow", "portal spin",    "plat S bridge",   "H H T",        "D D T",          "fan strike",
    "gap S glass",    "rbridge T hang",  "T hang2 door",    "boost gap",    "T S glass plat", "S rotor S fan T",
    "green T",        "jog S jog",       "wturn S",         "gturn boost",  "posts S",        "bumpers S",
    "fork T",         "shortcut S",      "pond T",          "open S",       "T green door",   "jog spin",
    "wturn hang",     "S posts strike",  "bumpers T fan",   "fork S plat",  "pond S rbridge", "U open D",
    "bank S",         "tunnel T",        "S jump",          "chute S",      "bank door bank", "tunnel spin",
    "U jump",         "chute green",     "bank boost",      "S tunnel hang2", "jump T strike", "chute T bumpers",
};
// The wide greens, each alone on its own level first (the level of IntroLevel).
const char* const kGreenIntros[][2] = {
    {"green", "S? T? green S/T? E"},    {"jog", "S? jog S/T? E"},        {"Eg", "S? T S Eg"},
    {"wturn", "S? wturn S/T? E"},       {"gturn", "S? T? gturn S? E"},   {"posts", "S? T? posts S/T? E"},
    {"bumpers", "S? T? bumpers S? E"},  {"fork", "S? T? fork S/T? E"},   {"shortcut", "S? T? shortcut S? E"},
    {"pond", "S? T? pond S/T? E"},      {"open", "S? T? open S? E"},     {"Eh", "S? T S? Eh"},
    {"bank", "S? bank S/T? E"},         {"tunnel", "S? T? tunnel S? E"}, {"jump", "S? T? jump S? E"},
    {"chute", "S? T? chute S? E"},      {"Ec", "S? T S? Ec"},
};
constexpr int kMotifCount = static_cast<int>(sizeof kMotifs / sizeof kMotifs[0]);
const char* const kEnds[] = {"E", "Eb", "Er", "Eg", "Ec", "Eh"};

// Six races of two: the same obstacles for both players, nothing that sends one ball back a long
// way on an unlucky bounce (no narrow bridge, jump or glass), coins on the main line.
const char* const kMultiplayer[] = {
    "T S door T H Eb",                    // 11
    "S spin T S boost T E",               // 12
    "T hang S T rotor H Eb",              // 13
    "U T strike S T D Er",                // 14
    "T portal S fan T B Eb",              // 15
    "S T hang2 S T door S Er",            // 16
};

// Shots added after watching the course bot play (docs/course_report.md): where it needed every
// shot of a level not meant as hard, or ran out, the level gets one spare (two when it ran out).
const std::map<int, int> kPlayTested = {
    {24, 1}, {37, 3}, {38, 4}, {47, 1}, {56, 2}, {62, 2}, {63, 1}, {64, 2}, {72, 2}, {77, 3}, {82, 1},
    {115, 1}, {124, 4}, {129, 3}, {131, 3}, {132, 3}, {135, 1}, {136, 3}, {139, 1}, {140, 1}, {146, 2},
    {147, 1}, {158, 3}, {167, 5}, {182, 1}, {184, 4}, {189, 4}, {191, 4}, {192, 1}, {195, 2}, {196, 3},
    {199, 3}, {200, 2}, {205, 4},
};
const std::map<int, int> kPlayTestedMultiplayer = {{15, 1}};

// Levels whose first layouts played badly (the bot wandered between obstacles for a dozen shots)
// start their layout search at a later seed.
const std::map<int, uint64_t> kFirstSeed = {
    {38, 200}, {48, 200}, {64, 200}, {66, 200}, {68, 400}, {72, 200}, {80, 400}, {82, 200}, {84, 200},
    {103, 200}, {115, 400}, {120, 400}, {122, 200}, {124, 200}, {133, 400}, {138, 400}, {139, 200},
    {145, 1200}, {146, 400}, {147, 200}, {148, 200}, {149, 200}, {152, 200}, {154, 400}, {156, 200},
    {166, 600}, {175, 200}, {182, 200}, {193, 400}, {195, 3000}, {199, 600},
};

// Whether every piece a recipe names has been met by level n.
bool Known(const std::string& steps, int n) {
  std::string tok;
  for (size_t i = 0; i <= steps.size(); ++i) {
    if (i < steps.size() && steps[i] != ' ' && steps[i] != '/' && steps[i] != '?') {
      tok += steps[i];
      continue;
    }
    if (!tok.empty() && tok != "F" && tok != "~")
      for (const std::string& t : TokenTemplates(tok, n))
        if (IntroLevel(t) == 0 || IntroLevel(t) > n) return false;
    tok.clear();
  }
  return true;
}

// Levels whose composed course the bot could not get round however many shots it had (a ball
// parked in a green's corner before a bend): laid out by hand instead.
const std::map<int, const char*> kRedesigned = {
    {142, "S green S door T bank S boost Eg"},
    {202, "T jog S spin U jump S rbridge T Eb"},
};

CourseRecipe Compose(int n) {
  CourseRecipe r;
  if (auto it = kRedesigned.find(n); it != kRedesigned.end()) {
    r.steps = it->second;
    return r;
  }
  int motifs = n <= 130 ? 2 : 3;
  if (n % 25 == 0 || n == kShippedLevels) {
    r.hard = true;
    ++motifs;
  } else if (n % 10 == 1) {
    --motifs;
  }
  for (const auto& intro : kGreenIntros)
    if (IntroLevel(TokenTemplates(intro[0], n).front()) == n) {
      r.steps = intro[1];
      return r;
    }
  r.steps = "~?";
  for (int j = 0, k = n * 7 + j * 11; j < motifs; ++j, k += 11) {
    // Motifs whose pieces the player has not met yet are passed over.
    while (!Known(kMotifs[k % kMotifCount], n)) ++k;
    if (j > 0) r.steps += " ~?";
    r.steps += std::string(" ") + kMotifs[k % kMotifCount];
  }
  const char* end = kEnds[n % 6];
  if (!Known(end, n)) end = kEnds[n % 3];
  r.steps += std::string(" ~? ") + end;
  return r;
}

}  // namespace

const CourseRecipe* RecipeForLevel(int n, bool mp) {
  static const std::vector<CourseRecipe> single = [] {
    std::vector<CourseRecipe> v;
    for (const char* s : kFirstSixty) v.push_back({s, false, 0, 1});
    for (int n = static_cast<int>(v.size()) + 1; n <= kShippedLevels; ++n) v.push_back(Compose(n));
    v[59].hard = true;  // level 60 closes the first world
    for (auto [n, extra] : kPlayTested) v[n - 1].extraShots = extra;
    for (auto [n, seed] : kFirstSeed) v[n - 1].firstSeed = seed;
    return v;
  }();
  static const std::vector<CourseRecipe> multi = [] {
    std::vector<CourseRecipe> v;
    for (const char* s : kMultiplayer) v.push_back({s, false, 0, 1});
    for (auto [n, extra] : kPlayTestedMultiplayer) v[n - kMultiplayerFirst].extraShots = extra;
    return v;
  }();
  if (mp) {
    int i = n - kMultiplayerFirst;
    return i >= 0 && i < static_cast<int>(multi.size()) ? &multi[i] : nullptr;
  }
  return n >= 1 && n <= static_cast<int>(single.size()) ? &single[n - 1] : nullptr;
}

std::vector<std::string> TokenTemplates(const std::string& token, int level) {
  if (token == "F") {
    std::vector<std::string> out;
    for (const PieceInfo& p : PieceCatalog()) {
      std::string f = p.feature;
      int at = IntroLevel(p.name);
      if (p.role == PieceRole::Middle && !f.empty() && f != "slope" && f != "bump" && at > 0 && at <= level)
        out.push_back(p.name);
    }
    return out;
  }
  auto it = Tokens().find(token);
  return it == Tokens().end() ? std::vector<std::string>{} : it->second;
}

}  // namespace game
