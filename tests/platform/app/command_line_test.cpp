// The option table's parser: values, the short help flag, empty values and options that need
// another option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/command_line.h"

using qf::CommandLine;
using qf::OptionSpec;
using K = OptionSpec::Kind;

namespace {

// Each row gives name, kind, value label and help text, then a range, a list of allowed values and
// the options it needs. The rows from "mode" down spell out a huge range only to reach the two
// lists after it.
CommandLine Table() {
  CommandLine cl;
  cl.Add({"help", K::Flag, "", "show help"});
  cl.Add({"data-dir", K::Text, "DIR", "data folder"});
  cl.Add({"level", K::Int, "N", "course", 1, 100});
  cl.Add({"mode", K::Text, "MODE", "mode", -1e300, 1e300, {"fixed", "time"}, {"level"}});
  cl.Add({"autoplay", K::Flag, "", "bot", -1e300, 1e300, {}, {"level"}});
  cl.Add({"json", K::Flag, "", "json", -1e300, 1e300, {}, {"level", "autoplay"}});
  return cl;
}

// Takes the arguments by value because the parser gets mutable char pointers into these strings,
// which stay alive until the call returns. The program name goes in first, before any pointer is
// taken, since inserting moves the strings.
bool Parse(CommandLine& cl, std::vector<std::string> args, std::string* error) {
  args.insert(args.begin(), "quillfen");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return cl.Parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(CommandLineTest, AcceptsWhatTheTableAllows) {
  CommandLine cl = Table();
  std::string error;
  // Mixes the spaced and the "=" form of giving a value, and supplies both options that "json"
  // needs.
  ASSERT_TRUE(Parse(cl, {"--level", "3", "--mode=time", "--autoplay", "--json", "--data-dir", "/tmp/x"}, &error)) << error;
  EXPECT_EQ(cl.Int("level"), 3);
  EXPECT_EQ(cl.Text("mode"), "time");
  EXPECT_TRUE(cl.Has("json"));
  EXPECT_EQ(cl.Text("data-dir"), "/tmp/x");
}

TEST(CommandLineTest, ShortHelpIsHelpAndWinsOverMissingOptions) {
  // The second list would be refused for lacking "level" if "-h" were not there.
  for (std::vector<std::string> args : {std::vector<std::string>{"-h"}, {"--json", "-h"}}) {
    CommandLine cl = Table();
    std::string error;
    EXPECT_TRUE(Parse(cl, args, &error)) << error;
    EXPECT_TRUE(cl.Has("help"));
  }
}

TEST(CommandLineTest, RefusesWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Needs are reported one at a time in table order: "json" alone names "level", and once that is
  // given it names "autoplay".
  const Case cases[] = {
      {{"--data-dir", ""}, "option '--data-dir' needs a value (DIR), got ''"},
      {{"--data-dir="}, "option '--data-dir' needs a value (DIR), got ''"},
      {{"--mode", "time"}, "option '--mode' needs --level"},
      {{"--autoplay"}, "option '--autoplay' needs --level"},
      {{"--json"}, "option '--json' needs --level"},
      {{"--json", "--level", "2"}, "option '--json' needs --autoplay"},
      {{"--level", "0"}, "option '--level' must be between 1 and 100, got '0'"},
      {{"-x"}, "unexpected argument '-x'"},
      {{"--nope"}, "unknown option '--nope'"},
  };
  for (const Case& c : cases) {
    // A fresh table per case keeps options parsed in one case from satisfying the needs of the
    // next.
    CommandLine cl = Table();
    std::string error;
    EXPECT_FALSE(Parse(cl, c.args, &error)) << c.args[0];
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
