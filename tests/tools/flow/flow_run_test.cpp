// The game run with --flow as a tester runs it: a flow that passes exits 0; a failing step exits 1
// naming its file and line, what it expected and the texts that were visible, with a screenshot;
// an invalid flow file exits 2 before the game starts. Also: taps go through the real input path
// (a popup takes a tap meant for a button under it), and a recorded session replays to the same
// stored data.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Result RunTool(const std::string& tool, const std::vector<std::string>& args, const std::string& dir) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + tool + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>'" + dir + "/stderr.txt'";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadText(dir + "/stderr.txt");
  return r;
}

// Plays `flow` headless on the data folder `data` (fresh unless it already exists).
Result PlayFlow(const qf::testing::TempDir& dir, const std::string& flow, const std::string& data = "data",
                std::vector<std::string> extra = {}) {
  std::ofstream(dir.File("flow.yaml")) << flow;
  std::vector<std::string> args = {"--headless", "--data-dir", dir.File(data), "--flow", dir.File("flow.yaml"),
                                   "--flow-out", dir.File("out")};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunTool(QF_TOOL_QUILLFEN, args, dir.Path());
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* kMenu = "- waitFor: {visible: \"PLAY\", timeout: 20}\n";

TEST(FlowRun, FailuresNameTheLineTheExpectationAndWhatWasVisible) {
  struct Case {
    std::string name, flow;
    std::vector<std::string> extra;
    std::vector<std::string> says;
  } cases[] = {
      {"a text that never shows", std::string(kMenu) + "- tapOn: {text: \"Nowhere to be seen\", timeout: 1}\n", {},
       {"flow.yaml:2: tapOn \"Nowhere to be seen\": expected \"Nowhere to be seen\" on screen within 1 s, it never showed"}},
      {"a button under a popup", std::string(kMenu) + "- tapOn: \"SETTINGS\"\n- assertVisible: \"PROFILE\"\n- tapOn: {text: \"STORE\", timeout: 1}\n",
       {}, {"flow.yaml:4: tapOn \"STORE\"", "a finger cannot reach it", "covered by"}},
      {"a key that is not stored", std::string(kMenu) + "- assertStored: {key: No_Such_Key, equals: 1}\n", {},
       {"flow.yaml:2: assertStored No_Such_Key: expected stored No_Such_Key = 1 (int), but the player data has no key No_Such_Key"}},
      {"a stored value that differs", std::string(kMenu) + "- assertStored: {key: Credits, equals: \"lots\"}\n", {},
       {"flow.yaml:2:", "the player data has no key Credits"}},
      {"a flow past its time limit", "- wait: 30\n", {"--flow-timeout", "2"}, {"flow.yaml:1: wait: the flow ran longer than its time limit of 2 s"}},
      {"the game quitting first", std::string(kMenu) + "- tapOn: \"EXIT\"\n- tapOn: \"YES\"\n- wait: 5\n", {},
       {"flow.yaml:4: wait: the game ended before the flow did"}},
      {"a step that waited too long", std::string(kMenu) + "- tapOn: \"SETTINGS\"\n- waitFor: {notVisible: \"PROFILE\", timeout: 1}\n",
       {}, {"flow.yaml:3: waitFor notVisible \"PROFILE\": waited for \"PROFILE\" to leave the screen within 1 s, it stayed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qf::testing::TempDir dir("qf-flow");
    Result r = PlayFlow(dir, c.flow, "data", c.extra);
    EXPECT_EQ(r.code, 1) << r.err;
    for (const std::string& s : c.says) EXPECT_TRUE(Has(r.err, s)) << s << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, "visible texts: ")) << r.err;
    if (c.name != "a flow past its time limit") {
      EXPECT_TRUE(Has(r.err, "\"PLAY\"")) << "the menu's texts are listed\n" << r.err;
      EXPECT_TRUE(fs::exists(dir.File("out/flow-failure.png"))) << "a screenshot of the failing frame";
    }
  }
}

TEST(FlowRun, ATapLandsOnWhateverCoversTheElement) {
  // The store button's place on the menu: a tap there opens the store, unless the settings
  // screen is over it, which then takes the tap.
  const std::string tapStore = "- tapOn: {point: \"11.5%,90%\"}\n- wait: 0.5\n";
  struct Case {
    std::string name, flow;
  } cases[] = {
      {"on the menu", std::string(kMenu) + tapStore + "- assertVisible: \"BALLS\"\n"},
      {"under the settings screen", std::string(kMenu) + "- tapOn: \"SETTINGS\"\n- assertVisible: \"PROFILE\"\n" + tapStore +
                                        "- wait: 5\n- assertNotVisible: {text: \"BALLS\", timeout: 0}\n- assertVisible: \"PROFILE\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qf::testing::TempDir dir("qf-flow");
    Result r = PlayFlow(dir, c.flow);
    EXPECT_EQ(r.code, 0) << r.err;
  }
}

TEST(FlowRun, AnInvalidFlowIsRefusedBeforeTheGameStarts) {
  qf::testing::TempDir dir("qf-flow");
  Result r = PlayFlow(dir, "- tapOn: \"PLAY\"\n- wait: 1\n- tapOnn: \"X\"\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(Has(r.err, "quillfen: invalid flow: " + dir.File("flow.yaml") + ":3: unknown command 'tapOnn'")) << r.err;
  EXPECT_EQ(r.out, "") << "no step ran";
  EXPECT_FALSE(fs::exists(dir.File("data"))) << "the game did not start: not even its data folder was made";
}

// What a recording run stored and what its replay stored, key by key.
TEST(FlowRun, ARecordedSessionReplaysToTheSameStore) {
  qf::testing::TempDir dir("qf-flow");
  // The "player" is a flow here so the test can drive it; the recorder sees only the fingers.
  std::string session = std::string(kMenu) +
                        "- tapOn: \"SETTINGS\"\n- tapOn: \"CONTROLS\"\n- tapOn: \"Left\"\n- tapOn: \"Right\"\n- tapOn: {id: Close}\n"
                        "- tapOn: \"PLAY\"\n- tapOn: {id: Level_1}\n- waitFor: {visible: \"Shots Left : 04\", timeout: 20}\n"
                        "- tapOn: \"NEXT\"\n- wait: 0.5\n"
                        "- swipe: {start: \"89.7%,82%\", end: \"89.7%,79%\", duration: 300}\n- wait: 4\n"
                        "- assertVisible: \"Shots Left : 03\"\n";
  Result rec = PlayFlow(dir, session, "recorded", {"--record-flow", dir.File("recorded.yaml")});
  ASSERT_EQ(rec.code, 0) << rec.err;
  std::string recorded = ReadText(dir.File("recorded.yaml"));
  EXPECT_TRUE(Has(recorded, "- tapOn: \"SETTINGS\"")) << recorded;
  EXPECT_TRUE(Has(recorded, "- tapOn: \"1\"")) << "the level button by the number it shows\n" << recorded;
  EXPECT_TRUE(Has(recorded, "- swipe: {start: ")) << recorded;

  Result replay = RunTool(QF_TOOL_QUILLFEN, {"--headless", "--data-dir", dir.File("replayed"), "--flow", dir.File("recorded.yaml"),
                                         "--flow-out", dir.File("out")},
                      dir.Path());
  ASSERT_EQ(replay.code, 0) << replay.err << "\n" << recorded;
  Result a = RunTool(QF_TOOL_QUILLFEN_DATA, {"--data-dir", dir.File("recorded"), "dump"}, dir.Path());
  Result b = RunTool(QF_TOOL_QUILLFEN_DATA, {"--data-dir", dir.File("replayed"), "dump"}, dir.Path());
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_TRUE(Has(a.out, "ControlSide")) << a.out;
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
