// Every command line the README and `quillfen --help` document, run as a player would type it
// (headless and short), so a documented option cannot quietly break. A last check fails when an
// option is documented but no case here runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a tool with the display variables cleared; "{D}" in an argument is the case's folder.
Result RunTool(const std::string& tool, std::vector<std::string> args, const std::string& dir,
           const std::string& env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy") {
  std::string cmd = "cd " + Quote(dir) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u QUILLFEN_DATA_DIR " +
                    env + " " + Quote(tool);
  for (std::string a : args) {
    for (size_t at; (at = a.find("{D}")) != std::string::npos;) a.replace(at, 3, dir);
    cmd += " " + Quote(a);
  }
  cmd += " 2>" + Quote(dir + "/stderr.txt");
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadText(dir + "/stderr.txt");
  return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// A blank frame packs into a few kilobytes; a drawn scene into far more.
bool DrawnPicture(const std::string& path) { return fs::exists(path) && fs::file_size(path) > 40000; }

// Width and height from a PNG's header (0, 0 when it is not one).
std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

struct Case {
  std::vector<std::string> args;  // --data-dir <a folder shared by the cases> is added unless given
  int code;
  std::function<void(const Result&, const std::string& dir)> check;
  bool offscreenDriver = true;  // false: as on a machine without a display
};

const std::vector<Case>& GameCases() {
  static const std::vector<Case> cases = {
      // README: the short help and the long one.
      {{"--help"}, 0, [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "usage: quillfen")); }},
      {{"-h"}, 0, [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "--render-every")); }},
      // README: ./scripts/play --headless --seconds 10 --screenshot shot.png (shorter).
      {{"--headless", "--seconds", "1", "--screenshot", "shot.png"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(DrawnPicture(d + "/shot.png")); }},
      // README: ./scripts/play --level 3.
      {{"--headless", "--frames", "5", "--level", "3"}, 0, nullptr},
      {{"--headless", "--frames", "3", "--data-dir", "{D}/mine"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/mine/prefs.db")); }},
      {{"--headless", "--frames", "3", "--fullscreen", "--mute"}, 0, nullptr},
      {{"--headless", "--frames", "5", "--level", "2", "--mode", "time"}, 0, nullptr},
      {{"--headless", "--frames", "3", "--window-size", "320x180", "--screenshot", "{D}/small.png"}, 0,
       [](auto&, const std::string& d) { EXPECT_EQ(PngSize(d + "/small.png"), std::make_pair(320, 180)); }},
      {{"--headless", "--level", "1", "--autoplay", "--json"}, 0,
       [](const Result& r, auto&) { EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\{"level":1,"holed":true,"strikes":\d+,"seconds":)"))) << r.out; }},
      {{"--headless", "--level", "1", "--autoplay"}, 0,
       [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "level 1: holed in")) << r.out; }},
      {{"--headless", "--frames", "20", "--test-scene", "--screenshot", "{D}/test.png", "--data-dir", "{D}"}, 0,
       [](const Result& r, const std::string& d) {
         EXPECT_TRUE(DrawnPicture(d + "/test.png"));
         EXPECT_FALSE(Has(r.out + r.err + ReadText(d + "/quillfen.log"), "not in the build order"));
       }},
      {{"--headless", "--frames", "3", "--lang", "ru"}, 0, nullptr},
      {{"--headless", "--frames", "5", "--store", "--screenshot", "{D}/store.png"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(DrawnPicture(d + "/store.png")); }},
      {{"--headless", "--frames", "3", "--level", "2", "--analytics-stdout"}, 0,
       [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "{\"category\":")) << r.out; }},
      {{"--headless", "--frames", "3", "--from-notification"}, 0, nullptr},
      {{"--headless", "--frames", "3", "--frame-times", "{D}/frames.txt"}, 0,
       [](auto&, const std::string& d) {
         const std::string t = ReadText(d + "/frames.txt");
         EXPECT_TRUE(Has(t, "frame start_s ms scene\n1 ")) << t;
         EXPECT_TRUE(Has(t, "\n3 ")) << t;
       }},
      {{"--headless", "--render-sounds", "{D}/sounds"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/sounds/bounce.wav")); }},
      {{"--headless", "--frames", "4", "--render-every", "2", "--screenshot", "{D}/run.png"}, 0,
       [](auto&, const std::string& d) {
         EXPECT_TRUE(DrawnPicture(d + "/run-000002.png"));
         EXPECT_FALSE(fs::exists(d + "/run-000003.png"));
         EXPECT_TRUE(DrawnPicture(d + "/run.png"));
       }},
      // README: flows.
      {{"--headless", "--flow", std::string(QF_ASSET_DIR) + "/../flows/pieces/daily_reward_if_offered.yaml", "--flow-out", "{D}/out",
        "--flow-timeout", "60"},
       0, [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "flow passed")) << r.out; }},
      {{"--headless", "--flow", std::string(QF_ASSET_DIR) + "/../flows/pieces/daily_reward_if_offered.yaml", "--flow-realtime"},
       0, [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "flow passed")) << r.out; }},
      {{"--headless", "--frames", "3", "--record-flow", "{D}/rec.yaml"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/rec.yaml")); }},
      {{"--headless", "--flow", "{D}/missing.yaml"}, 2, nullptr},
      {{"--headless", "--flow-out", "{D}/out"}, 2, nullptr},
      // README: an unknown option or a bad value: one line, exit 2; likewise an option without
      // the one it needs.
      {{"--bogus"}, 2, nullptr},
      // Rewarded videos: how loads behave; a wrong name is one clear line.
      {{"--headless", "--frames", "3", "--ads", "fail-first-2"}, 0, nullptr},
      {{"--headless", "--frames", "3", "--ads", "sometimes"}, 2,
       [](const Result& r, auto&) { EXPECT_TRUE(Has(r.err, "ads must be ready, slow, fail or fail-first-N")); }},
      {{"--headless", "--frames", "x"}, 2, nullptr},
      {{"--headless", "--json"}, 2, nullptr},
      {{"--headless", "--autoplay"}, 2, nullptr},
      {{"--headless", "--mode", "time"}, 2, nullptr},
      {{"--headless", "--level", "2", "--json"}, 2, nullptr},
      // A level that is not installed: one line saying so, not a black screen.
      {{"--headless", "--frames", "3", "--level", "206"}, 2,
       [](const Result& r, auto&) { EXPECT_TRUE(Has(r.err, "there is no level 206 (levels 1 to 205 are installed)")) << r.err; }},
      {{"--headless", "--data-dir", ""}, 2, nullptr},
      {{"--render-every", "2"}, 2, nullptr},
      {{"--headless", "--frames", "1", "--window-size", "640"}, 2, nullptr},
      {{"--headless", "--frames", "1", "--window-size", "10x10"}, 2, nullptr},
      // README: without a display (and without --headless) the game says so and exits.
      {{"--frames", "1"}, 2, nullptr, false},
  };
  return cases;
}

std::string Joined(const std::vector<std::string>& args) {
  std::string s;
  for (auto& a : args) s += (s.empty() ? "" : " ") + (a.empty() ? std::string("''") : a);
  return s;
}

TEST(DocumentedCommandsTest, TheGameRunsEveryDocumentedCommandLine) {
  // One data folder for the cases, so the sound cache is made once.
  qf::testing::TempDir data("qf-cmd-data");
  for (const Case& c : GameCases()) {
    SCOPED_TRACE("quillfen " + Joined(c.args));
    qf::testing::TempDir dir("qf-cmd");
    std::vector<std::string> args = c.args;
    bool ownData = false;
    for (auto& a : args) ownData = ownData || a == "--data-dir";
    if (!ownData) args.insert(args.begin(), {"--data-dir", data.Path()});
    Result r = RunTool(QF_TOOL_QUILLFEN, args, dir.Path(), c.offscreenDriver ? "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy" : "");
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code == 2) {
      EXPECT_EQ(r.out, "");
      std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
      EXPECT_TRUE(last.rfind("quillfen: ", 0) == 0) << r.err;
    }
    if (c.check) c.check(r, dir.Path());
  }
}

TEST(DocumentedCommandsTest, TheCourseToolRunsItsDocumentedCommands) {
  const std::string course = std::string(QF_ASSET_DIR) + "/courses/Track_2.json";
  const std::vector<Case> cases = {
      {{"build", "--number", "3", "--pieces", "8", "--seed", "5", "--multiplayer", "--out", "{D}"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/Track_Multiplayer_3.json")); }},
      {{"build", "--all", "--out", "{D}"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/Track_205.json")); }},
      {{"preview", course, "--out", "{D}/p.png"}, 0, [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/p.png")); }},
      // validate --all plays every shipped course (minutes); one course shows the command works.
      {{"validate", course}, 0, nullptr},
      {{"report", course, "--out", "{D}/report.md"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/report.md")); }},
      {{"shot-limits"}, 0, [](const Result& r, auto&) { EXPECT_TRUE(Has(r.out, "Level 3 = ")); }},
      {{"master-build", "--out", "{D}", "--sheet", "{D}/sheet.png", "--size", "64"}, 0,
       [](auto&, const std::string& d) { EXPECT_TRUE(fs::exists(d + "/Track_Multiplayer_16.json") && fs::exists(d + "/sheet.png")); }},
      // The piece tools edit the copy of Track_2 in the case's folder.
      {{"remove-numbers", "{D}/Track_2.json"}, 0, nullptr},
      {{"rename", "{D}/Track_2.json", "--from", "Track", "--to", "Lane", "--piece", "Track_Straight"}, 0, nullptr},
      {{"expand-name", "{D}/Track_2.json", "--add", "_A"}, 0, nullptr},
      {{"set-name-beach", "{D}/Track_2.json"}, 0, nullptr},
      {{"crop-name", "{D}/Track_2.json"}, 0, nullptr},
      {{"find-from-resources", "{D}/Track_2.json"}, 0, nullptr},
      {{"form-track", "{D}/Track_2.json"}, 0, nullptr},
      {{"replace-object", "{D}/Track_2.json"}, 0, nullptr},
      {{"revise-scaling", "{D}/Track_2.json"}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("quillfen-course " + Joined(c.args));
    qf::testing::TempDir dir("qf-cmd");
    fs::copy_file(course, dir.Path() + "/Track_2.json");
    Result r = RunTool(QF_TOOL_QUILLFEN_COURSE, c.args, dir.Path());
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.check) c.check(r, dir.Path());
  }
}

// Options named in the README's table and in --help: each must be run by a case above.
TEST(DocumentedCommandsTest, EveryDocumentedOptionHasACase) {
  std::set<std::string> documented;
  std::regex option(R"(--[a-z][a-z-]*)");
  std::istringstream readme(ReadText(std::string(QF_ASSET_DIR) + "/../README.md"));
  for (std::string line; std::getline(readme, line);)
    if (line.rfind("| `--", 0) == 0)
      for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) documented.insert(it->str());
  qf::testing::TempDir dir("qf-cmd");
  std::string help = RunTool(QF_TOOL_QUILLFEN, {"--help"}, dir.Path()).out;
  std::istringstream helpLines(help);
  for (std::string line; std::getline(helpLines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(R"(^  (--[a-z][a-z-]*))"))) documented.insert(m[1].str());
  }
  EXPECT_GT(documented.size(), 10u);
  std::set<std::string> run;
  for (const Case& c : GameCases())
    for (auto& a : c.args)
      if (a.rfind("--", 0) == 0) run.insert(a);
  for (auto& o : documented) EXPECT_TRUE(run.count(o)) << o << " is documented but no case runs it";
}

}  // namespace
