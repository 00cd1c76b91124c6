// Reading flow files: every step kind with its arguments, runFlow pieces spliced in with their own
// lines, and the refusals a flow author meets (each naming the file and the line).
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"
#include "tools/flow/flow_file.h"

namespace game {
namespace {

TEST(FlowFile, ReadsEveryStepKind) {
  // In this raw string both backslashes of \\d reach the parser. YAML's double quotes turn them
  // into one, so the regex gets \d.
  const char* text = R"(# a comment
- tapOn: "PLAY"
- tapOn: {id: Level_1, index: 1, timeout: 3}
- tapOn: {point: "50%,80%"}
- longPress: {text: "Buy", duration: 1500}
- assertVisible: {regex: "LEVEL \\d+"}
- assertNotVisible: "PAUSED"
- swipe: {start: "10%,50%", end: "90%,50%", duration: 300}
- back
- key: F11
- waitFor: {notVisible: "LOADING...", timeout: 20}
- wait: 1.5
- playHole
- playHole: {strikes: 2}
- assertStored: {key: Credits, equals: 150}
- assertStored: {key: Volume, equals: 0.5, tolerance: 0.01}
- assertStored: {key: Name, equals: "150"}
- takeScreenshot: menu
)";
  Flow f;
  std::string error;
  ASSERT_TRUE(ParseFlowText(text, "flows/x.yaml", &f, &error)) << error;
  // This has to stop the test on a mismatch, since the checks below index up to s[16] without
  // looking at the size.
  ASSERT_EQ(f.steps.size(), 17u);
  using K = FlowStep::Kind;
  // Points into the vector's own storage, so f.steps must not grow or be reassigned while s is in
  // use.
  const FlowStep* s = f.steps.data();
  EXPECT_EQ(s[0].kind, K::TapOn);
  EXPECT_EQ(s[0].line, 2);
  EXPECT_EQ(s[0].target.kind, FlowTarget::Kind::Text);
  EXPECT_EQ(s[0].target.value, "PLAY");
  EXPECT_EQ(s[0].timeout, 10.0f) << "the default wait";
  EXPECT_EQ(s[1].target.kind, FlowTarget::Kind::Id);
  EXPECT_EQ(s[1].target.index, 1);
  EXPECT_EQ(s[1].timeout, 3.0f);
  // Percentages are kept as fractions of the screen, so "50%,80%" becomes 0.5 and 0.8.
  EXPECT_FLOAT_EQ(s[2].target.point.x, 0.5f);
  EXPECT_FLOAT_EQ(s[2].target.point.y, 0.8f);
  EXPECT_EQ(s[3].kind, K::LongPress);
  EXPECT_EQ(s[3].durationMs, 1500.0f);
  EXPECT_TRUE(std::regex_match("LEVEL 12", s[4].target.pattern));
  EXPECT_FALSE(std::regex_match("LEVEL 12 COMPLETED", s[4].target.pattern)) << "a pattern matches the whole text";
  EXPECT_EQ(s[5].kind, K::AssertNotVisible);
  EXPECT_FLOAT_EQ(s[6].end.x, 0.9f);
  EXPECT_EQ(s[6].durationMs, 300.0f);
  // back has no kind of its own to check here: it is read as a press of Escape, in the same field
  // that key: F11 fills.
  EXPECT_EQ(s[7].key, qf::KeyCode::Escape);
  EXPECT_EQ(s[8].key, qf::KeyCode::F11);
  // The same waitFor step serves both directions; notVisible is told apart by this flag being
  // false.
  EXPECT_FALSE(s[9].waitVisible);
  EXPECT_EQ(s[9].timeout, 20.0f);
  EXPECT_EQ(s[10].seconds, 1.5f);
  // -1 stands for a playHole without a strike count. It cannot be mistaken for a real count,
  // because a flow that gives one below 1 is refused.
  EXPECT_EQ(s[11].strikes, -1);
  EXPECT_EQ(s[12].strikes, 2);
  // The stored type is part of the comparison: 150 is read as an int, 0.5 as a float and "150" in
  // quotes as a text.
  EXPECT_EQ(s[13].equals, qf::PrefsValue(int32_t{150}));
  EXPECT_EQ(s[14].equals, qf::PrefsValue(0.5f));
  EXPECT_EQ(s[14].tolerance, 0.01f);
  EXPECT_EQ(s[15].equals, qf::PrefsValue(std::string("150"))) << "a quoted value is a text";
  EXPECT_EQ(s[16].name, "menu");
}

// Each case gives a flow, the line the error must name and a fragment of the message. Only a
// fragment is compared, so the rest of the wording can change without breaking the test.
TEST(FlowFile, RefusesWhatCannotRunNamingTheLine) {
  struct Case {
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"- tapOn: \"PLAY\"\n- tapOnn: \"X\"\n", 2, "unknown command 'tapOnn'"},
      {"- tapOn: [1, 2\n", 2, "not valid YAML"},
      {"tapOn: PLAY\n", 1, "a flow is a list of steps"},
      {"", 1, "no steps"},
      {"- wait: soon\n", 1, "wait needs a number"},
      {"- wait: -1\n", 1, "between 0"},
      {"- tapOn: {text: A, id: B}\n", 1, "exactly one of"},
      {"- tapOn: {txt: A}\n", 1, "no field 'txt'"},
      {"- tapOn\n", 1, "needs an argument"},
      {"- tapOn: {point: \"50,80\"}\n", 1, "x%,y%"},
      {"- tapOn: {point: \"50%,180%\"}\n", 1, "between 0% and 100%"},
      {"- assertVisible: {regex: \"(\"}\n", 1, "not a valid regular expression"},
      // The standard regex compiler overflows on these rather than refusing them.
      {"- assertVisible: {regex: \"(A)\\\\7777777777777777777\"}\n", 1, "back-references"},
      {"- assertVisible: {regex: \"A{2,99999999999}\"}\n", 1, "repeat counts above 1000"},
      {"- assertVisible: {regex: \"" + std::string(30, '(') + "A" + std::string(30, ')') + "\"}\n", 1, "more than 20 groups"},
      {"- assertVisible: {regex: \"" + std::string(500, 'A') + "\"}\n", 1, "longer than 400"},
      {"- assertVisible: {point: \"1%,1%\"}\n", 1, "no field 'point'"},
      {"- swipe: {start: \"1%,1%\"}\n", 1, "start and end"},
      {"- key: Hyper\n", 1, "not a key the game reads"},
      {"- back: now\n", 1, "takes no argument"},
      {"- playHole: {strikes: 0}\n", 1, "between 1"},
      {"- playHole: {strikes: 1.5}\n", 1, "whole number"},
      {"- assertStored: {key: Credits}\n", 1, "key and equals"},
      {"- assertStored: {key: A, equals: x, tolerance: 1}\n", 1, "tolerance goes with a number"},
      {"- takeScreenshot: ../evil\n", 1, "plain name"},
      {"- wait: 1\n- {tapOn: A, back: null}\n", 2, "one command"},
      {"- tapOn: {text: A, optional: maybe}\n", 1, "true or false"},
      {"- runFlow: missing.yaml\n", 1, "cannot read"},
      {"- wait: 1\n- tapOn: " + std::string(5000, '['), 2, "nests deeper"},
  };
  for (const Case& c : cases) {
    Flow f;
    std::string error;
    EXPECT_FALSE(ParseFlowText(c.text, "flows/bad.yaml", &f, &error)) << c.text;
    EXPECT_EQ(error.rfind("flows/bad.yaml:" + std::to_string(c.line) + ":", 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
  }
}

// The guard against regexes the standard compiler mishandles lets through
// counts and bracketed text that only look like them.
TEST(FlowFile, RegexGuardKeepsOrdinaryPatterns) {
  // A null matches means that the pattern only has to be accepted; nothing is matched against it.
  struct Case {
    const char* regex;
    const char* matches;
  };
  // Four backslashes here are two in the YAML text and one in the regex. Inside square brackets
  // {99999} is a set of plain characters, so "{9}" matches, and escaped braces are literal as
  // well. A{1000} sits exactly on the highest repeat count allowed.
  const Case cases[] = {
      {"LEVEL \\\\d{1,3}", "LEVEL 120"},
      {"[{99999}]+", "{9}"},
      {"COINS \\\\{1000000\\\\}", "COINS {1000000}"},
      {"A{1000}", nullptr},
  };
  for (const Case& c : cases) {
    Flow f;
    std::string error;
    // Stops on a refusal, because steps[0] is read next and would not exist.
    ASSERT_TRUE(ParseFlowText(std::string("- assertVisible: {regex: \"") + c.regex + "\"}\n", "flows/x.yaml", &f, &error))
        << c.regex << " -> " << error;
    if (c.matches) {
      EXPECT_TRUE(std::regex_match(c.matches, f.steps[0].target.pattern)) << c.regex;
    }
  }
}

// The unnamed stream is closed when the statement ends, so the text is on disk before LoadFlowFile
// opens the file. A file already at that path is replaced.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(FlowFile, RunFlowSplicesPiecesWithTheirOwnLines) {
  qf::testing::TempDir dir;
  Write(dir.File("piece.yaml"), "- wait: 1\n- tapOn: \"NEXT\"\n");
  Write(dir.File("main.yaml"), "- back\n- runFlow: piece.yaml\n- key: F11\n");
  Flow f;
  std::string error;
  ASSERT_TRUE(LoadFlowFile(dir.File("main.yaml"), &f, &error)) << error;
  // back, the two steps of the piece, then the key: the runFlow line gives way to the piece's
  // steps and leaves none of its own.
  ASSERT_EQ(f.steps.size(), 4u);
  // main.yaml names the piece without a folder, so it is looked up beside the file that runs it,
  // not in the working directory.
  EXPECT_EQ(f.steps[2].file, dir.File("piece.yaml"));
  EXPECT_EQ(f.steps[2].line, 2);
  EXPECT_EQ(f.steps[2].Where(), dir.File("piece.yaml") + ":2 (run from " + dir.File("main.yaml") + ":2)");

  // An error inside a piece names the piece's line and where it was run from; a loop is refused.
  Write(dir.File("broken.yaml"), "- wait: 1\n- jump\n");
  Write(dir.File("uses_broken.yaml"), "- runFlow: broken.yaml\n");
  EXPECT_FALSE(LoadFlowFile(dir.File("uses_broken.yaml"), &f, &error));
  // The error has to begin with the place of the mistake itself; the file that ran the piece is
  // checked separately, as it comes later in the message.
  EXPECT_EQ(error.rfind(dir.File("broken.yaml") + ":2: unknown command 'jump'", 0), 0u) << error;
  EXPECT_NE(error.find("run from " + dir.File("uses_broken.yaml") + ":1"), std::string::npos) << error;
  // The shortest possible loop, a file that names itself. Splicing it in without a check would
  // never come to an end.
  Write(dir.File("loop.yaml"), "- runFlow: loop.yaml\n");
  EXPECT_FALSE(LoadFlowFile(dir.File("loop.yaml"), &f, &error));
  EXPECT_NE(error.find("runs itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace game
