// Runs the built quillfen-data tool and checks its exit codes and output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefs/prefs_store.h"
#include "tests/platform/prefs/prefs_test_util.h"

namespace qf {
namespace {

// code is the exit code, or -1 if the command did not end with a normal exit; out holds standard
// output only.
struct Result {
  int code;
  std::string out;
};

// Within single quotes a POSIX shell takes every character but the quote literally. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// argument becomes '' and so still reaches the tool.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// env: assignments placed before the command (the data-folder variables are cleared first).
Result RunTool(const std::vector<std::string>& args, const std::string& env = "") {
  // env goes into the command as it is, so callers quote the values in it themselves. Clearing the
  // two variables keeps the settings of the machine running the test out of the result.
  std::string cmd = "env -u QUILLFEN_DATA_DIR -u XDG_DATA_HOME " + env + " " + Quote(QF_TOOL_QUILLFEN_DATA);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  Result r{-1, ""};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  // The output has been read to its end before pclose waits, so the tool cannot block on a full
  // pipe.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class QuillfenDataTest : public ::testing::Test {
 protected:
  // Puts the folder option ahead of the command word, so the tool works on this test's own folder.
  std::vector<std::string> In(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir_.Path()});
    return args;
  }
  testing::TempDir dir_;
};

TEST_F(QuillfenDataTest, CommandLineErrorsExitWith2AndChangeNothing) {
  // A store with one known int is needed first, both for the type conflict among the cases and to
  // have bytes to compare afterwards.
  ASSERT_EQ(RunTool(In({"set", "Credits", "int", "40"})).code, 0);
  const std::string before = testing::ReadBytes(dir_.File(PrefsStore::kFileName));
  // The numbers sit just past the limits or well beyond: 2147483648 is one more than an int32 can
  // hold, and 1e60 exceeds the largest float, about 3.4e38. Setting Credits as a float must fail
  // too, although PrefsStore itself would replace the type.
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{}, 2},
      {{"frobnicate"}, 2},
      {{"--bogus", "dump"}, 2},
      {{"--data-dir"}, 2},
      {{"--data-dir", "", "dump"}, 2},
      {{"--data-dir=", "dump"}, 2},
      {In({"get"}), 2},
      {In({"dump", "extra"}), 2},
      {In({"set", "Credits", "int"}), 2},
      {In({"set", "Credits", "int", "12abc"}), 2},
      {In({"set", "Credits", "int", ""}), 2},
      {In({"set", "Credits", "int", "2147483648"}), 2},
      {In({"set", "Credits", "int", "1.5"}), 2},
      {In({"set", "MusicVolume", "float", "nan"}), 2},
      {In({"set", "MusicVolume", "float", "1e60"}), 2},
      {In({"set", "MusicVolume", "float", "0.5x"}), 2},
      {In({"set", "Name", "string", "\xC3\x28"}), 2},  // invalid UTF-8
      {In({"set", "Credits", "double", "1"}), 2},
      {In({"set", "Credits", "float", "1"}), 2},  // Credits holds an int
      {In({"set", "", "int", "1"}), 2},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    Result r = RunTool(c.args);
    EXPECT_EQ(r.code, c.code);
    // Standard error is discarded by RunTool, so this checks that no part of an error goes to
    // standard output, where a script would take it for a value.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(testing::ReadBytes(dir_.File(PrefsStore::kFileName)), before);
  EXPECT_EQ(RunTool(In({"get", "Credits"})).out, "40\n");
}

TEST_F(QuillfenDataTest, HelpPrintsUsage) {
  Result r = RunTool({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("usage: quillfen-data"), std::string::npos);
}

TEST_F(QuillfenDataTest, SetGetAndDumpAreTyped) {
  EXPECT_EQ(RunTool(In({"set", "Credits", "int", "-250"})).code, 0);
  EXPECT_EQ(RunTool(In({"set", "MusicVolume", "float", "0.1"})).code, 0);
  EXPECT_EQ(RunTool(In({"set", "Rating_Response", "string", "later \"maybe\""})).code, 0);
  // Setting the same key again with the same type replaces its value, so the dump below has three
  // keys and not four.
  EXPECT_EQ(RunTool(In({"set", "Credits", "int", "300"})).code, 0);

  EXPECT_EQ(RunTool(In({"get", "Credits"})).out, "300\n");
  // The float is printed in a short form, not with the digits of its nearest double,
  // 0.10000000149.
  EXPECT_EQ(RunTool(In({"get", "MusicVolume"})).out, "0.1\n");
  EXPECT_EQ(RunTool(In({"get", "Rating_Response"})).out, "later \"maybe\"\n");

  Result missing = RunTool(In({"get", "Nope"}));
  // An absent key gives 1, distinct from 2 for a bad command line and 3 for a damaged store.
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");

  Result dump = RunTool(In({"dump"}));
  ASSERT_EQ(dump.code, 0);
  nlohmann::json j = nlohmann::json::parse(dump.out);
  EXPECT_EQ(j.size(), 3u);
  EXPECT_TRUE(j["Credits"].is_number_integer());
  EXPECT_EQ(j["Credits"], 300);
  EXPECT_TRUE(j["MusicVolume"].is_number_float());
  EXPECT_EQ(j["MusicVolume"].get<float>(), 0.1f);
  EXPECT_EQ(j["Rating_Response"], "later \"maybe\"");

  // The game reads what the tool wrote.
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir_.File(PrefsStore::kFileName)));
  EXPECT_EQ(s.GetInt("Credits"), 300);
  EXPECT_EQ(s.GetFloat("MusicVolume"), 0.1f);
}

TEST_F(QuillfenDataTest, DataFolderResolvesLikeTheGame) {
  const std::string a = dir_.File("a"), b = dir_.File("b"), home = dir_.File("home");
  // Each of the three ways of finding the folder writes its own name under the same key, so a
  // value read back tells which folder was used. QUILLFEN_DATA_DIR is taken as it is, while
  // XDG_DATA_HOME gets /quillfen added, as the reads below show.
  EXPECT_EQ(RunTool({"set", "Where", "string", "env"}, "QUILLFEN_DATA_DIR=" + Quote(a)).code, 0);
  EXPECT_EQ(RunTool({"set", "Where", "string", "xdg"}, "XDG_DATA_HOME=" + Quote(b)).code, 0);
  EXPECT_EQ(RunTool({"set", "Where", "string", "home"}, "HOME=" + Quote(home)).code, 0);
  EXPECT_EQ(RunTool({"--data-dir", a, "get", "Where"}).out, "env\n");
  EXPECT_EQ(RunTool({"--data-dir=" + b + "/quillfen", "get", "Where"}).out, "xdg\n");
  EXPECT_EQ(RunTool({"get", "Where"}, "HOME=" + Quote(home)).out, "home\n");
  // --data-dir wins over the variable.
  EXPECT_EQ(RunTool({"--data-dir", a, "get", "Where"}, "QUILLFEN_DATA_DIR=" + Quote(b)).out, "env\n");
}

TEST_F(QuillfenDataTest, ReadingAnAbsentStoreCreatesNothing) {
  const std::string folder = dir_.File("new");
  EXPECT_EQ(RunTool({"--data-dir", folder, "dump"}).out, "{}\n");
  EXPECT_EQ(RunTool({"--data-dir", folder, "get", "Credits"}).code, 1);
  // Not even the folder may appear, although set creates a missing one.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Reading a damaged store reports it (exit 3) and leaves every file as it was: the game, not a
// look from the command line, decides to set it aside.
TEST_F(QuillfenDataTest, ReadingADamagedStoreChangesNothing) {
  ASSERT_EQ(RunTool(In({"set", "Credits", "int", "40"})).code, 0);
  const std::string path = dir_.File("prefs.db");
  testing::WriteBytes(path, "damaged beyond reading, but long enough to be taken for a header.......");
  for (const char* cmd : {"get", "dump"}) {
    std::vector<std::string> args{cmd};
    if (std::string(cmd) == "get") args.push_back("Credits");
    EXPECT_EQ(RunTool(In(args)).code, 3) << cmd;
  }
  std::vector<std::string> files;
  for (auto& e : std::filesystem::directory_iterator(dir_.Path())) files.push_back(e.path().filename());
  // The list must hold the store alone: a log or a moved-aside copy would add a second name.
  EXPECT_EQ(files, std::vector<std::string>{"prefs.db"});
}

}  // namespace
}  // namespace qf
