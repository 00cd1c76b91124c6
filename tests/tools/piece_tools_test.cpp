// quillfen-course's piece tools, each run on a small course file: the one change it makes, what
// it reports, and that a refused edit leaves the file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "course/authoring/piece_edits.h"
#include "course/course_file.h"
#include "tests/support/temp_dir.h"

using namespace game;

namespace {

// Start, three lanes carrying the names a modelling tool leaves behind, end. Piece 3 is mirrored.
const char* kFixture = R"({
 "format": "quillfen-course", "version": 1, "name": "Track_900",
 "Level_Details": {"Max_Hits": 5, "Max_Time": 40},
 "pieces": [
  {"template": "Track_Start", "name": "_Track_Start", "position": [0, 0, 0]},
  {"template": "Track_Straight", "name": "12_Bridge_A", "position": [0, 0, 4]},
  {"template": "Track_Straight", "name": "Leaf_Road", "position": [0, 0, 8]},
  {"template": "Track_Straight", "name": "Track_Bump", "position": [0, 0, 12], "rotation": [0, 90, 0],
   "scale": [-1, 1, 1]},
  {"template": "Track_End_Hole", "name": "mesh_Track_End_Hole_Bank", "position": [0, 0, 16]}
 ],
 "path": [[0, 0.2, 0], [0, 0.2, 16]],
 "fall_height": -3
})";

// The code stays -1 unless the shell exits normally, so a run cut short cannot pass for an exit
// code of 0.
struct ToolRun {
  int code = -1;
  std::string out;
};

// The first argument is the name of the piece tool. Each argument is put in single quotes, so
// spaces survive, but an apostrophe inside one would end the quote early. Errors are merged into
// the same output, so a check on out holds whichever stream the tool wrote to.
ToolRun Tool(const std::vector<std::string>& args, const std::string& dir) {
  std::string cmd = std::string("'") + QF_TOOL_QUILLFEN_COURSE + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  (void)dir;
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The file name is fixed, so each run needs a folder of its own to start from an unedited fixture.
std::string WriteFixture(const std::string& dir) {
  std::string path = dir + "/Track_900.json";
  std::ofstream(path) << kFixture;
  return path;
}

// A file that cannot be read fails the test but does not stop it, and the data comes back
// regardless. Callers must check the number of pieces before they index them.
CourseData Read(const std::string& path) {
  CourseData d;
  std::string error;
  EXPECT_TRUE(ReadCourseFile(path, &d, &error)) << error;
  return d;
}

std::string Text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// CropName keeps what starts two places after the 'f': in "Leaf_Road" the 'f' is at index 3, so
// the name is cut at 5 and "Road" is left. In "Roof" index 5 lies past the end, which gives an
// empty name. An empty search text replaces nothing, and ExpandName adds an ending only if the
// name does not already have it.
TEST(PieceEdits, NameRules) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {RemoveNumbers("12_Bridge_A"), "Bridge_A"},
      {RemoveNumbers("Bridge"), "Bridge"},  // nothing to strip: the name stays
      {CropName("Leaf_Road"), "Road"},
      {CropName("Road"), ""},  // no 'f'
      {CropName("Roof"), ""},  // nothing two places after it
      {ReplaceInName("Road_Road", "Road", "Beach"), "Beach_Beach"},
      {ReplaceInName("Road", "", "x"), "Road"},
      {ExpandName("Bridge", "_A"), "Bridge_A"},
      {ExpandName("Bridge_A", "_A"), "Bridge_A"},
      {ExpandName("Bridge", ""), "Bridge"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Only the signs of the old x and z survive, not their sizes: -1 and -3 both become -200 in the
// second line. The second argument becomes y and also decides how large x and z are. RevisedScale
// takes no such argument and sets every axis to 2, so -0.5 becomes -2 and 3 becomes 2.
TEST(PieceEdits, ReplacementScaleKeepsMirroring) {
  EXPECT_EQ(ReplacementScale({-1, 1, 1}, 1.0f), qf::Vector3(-2, 1, 2));
  EXPECT_EQ(ReplacementScale({-1, 1, -3}, 80.0f), qf::Vector3(-200, 80, -200));
  EXPECT_EQ(RevisedScale({-0.5f, 3, 1}), qf::Vector3(-2, 2, 2));
}

// Each tool on the fixture: the piece it changes and how, and the line it prints.
TEST(PieceTools, EachToolDoesItsOneJobOnACourseFile) {
  // piece counts from 0 in the fixture's list, and the fields after it are what that piece must
  // hold once the tool has run. crop-name and find-from-resources only print here: their rows
  // expect the piece just as the fixture has it.
  struct Case {
    std::vector<std::string> args;
    size_t piece;
    std::string name, templateName;
    qf::Vector3 scale;
    std::string says;
  } cases[] = {
      {{"remove-numbers", "--piece", "12_Bridge_A"}, 1, "Bridge_A", "Track_Straight", {1, 1, 1}, "1 of 1 pieces changed"},
      {{"rename", "--from", "Road", "--to", "Lane"}, 2, "Leaf_Lane", "Track_Straight", {1, 1, 1}, "1 of 5 pieces changed"},
      {{"set-name-beach"}, 2, "Leaf_Beach", "Track_Straight", {1, 1, 1}, "1 of 5 pieces changed"},
      {{"expand-name", "--add", "_X", "--piece", "12_Bridge_A"}, 1, "12_Bridge_A_X", "Track_Straight", {1, 1, 1}, "changed"},
      {{"crop-name", "--piece", "Leaf_Road"}, 2, "Leaf_Road", "Track_Straight", {1, 1, 1}, "Leaf_Road -> Road"},
      {{"find-from-resources"}, 1, "12_Bridge_A", "Track_Straight", {1, 1, 1}, "find-from-resources: Leaf_Road"},
      // The mirrored lane named as the bump becomes a bump at x scale -2.
      {{"replace-object", "--piece", "Track_Bump"}, 3, "Track_Bump", "Track_Bump", {-2, 1, 2}, "1 of 1 pieces changed"},
      {{"revise-scaling", "--piece", "Track_Bump"}, 3, "Track_Bump", "Track_Straight", {-2, 2, 2}, "1 of 1"},
      {{"form-track"}, 4, "Track_End_Hole_Bank", "Track_End_Hole_Bank", {1, 1, 1}, "1 of 5 pieces changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    qf::testing::TempDir dir("qf-piece-tools");
    std::string file = WriteFixture(dir.Path());
    std::vector<std::string> args = c.args;
    // The course file goes straight after the tool's name and before its options, so the cases can
    // leave out a path that is new on each turn.
    args.insert(args.begin() + 1, file);
    ToolRun r = Tool(args, dir.Path());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    CourseData d = Read(file);
    // Guards the index below, and also shows that no tool added or dropped a piece.
    ASSERT_EQ(d.pieces.size(), 5u);
    const CoursePiece& p = d.pieces[c.piece];
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.templateName, c.templateName);
    EXPECT_EQ(p.scale, c.scale);
    // The fixture sets its pieces 4 apart along z, so piece 3 belongs at z = 12.
    EXPECT_EQ(p.position, qf::Vector3(0, 0, 4.0f * c.piece));  // every tool keeps the place
  }
}

// A tool that cannot do its job says why and leaves the file untouched.
TEST(PieceTools, RefusedEditsLeaveTheFileAsItWas) {
  // The exit codes differ by the kind of refusal. A piece whose name matches no template is only
  // reported, with 0; a piece that is not in the course gives 1; a missing or unknown option gives
  // 2.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {{"replace-object", "--piece", "Leaf_Road"}, 0, "Leaf_Road Not found"},
      {{"remove-numbers", "--piece", "Nothing"}, 1, "no piece named \"Nothing\""},
      {{"rename", "--from", "Road"}, 2, "--to is required"},
      {{"remove-numbers", "--bogus"}, 2, "bad argument '--bogus'"},
  };
  for (const Case& c : cases) {
    // Reads a second argument without checking for it, so every case here needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    qf::testing::TempDir dir("qf-piece-tools");
    std::string file = WriteFixture(dir.Path());
    // The raw text is compared rather than the parsed course, so even a rewrite that changed
    // nothing but the layout would be noticed.
    std::string before = Text(file);
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, file);
    ToolRun r = Tool(args, dir.Path());
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(Text(file), before);
  }
  qf::testing::TempDir dir("qf-piece-tools");
  std::string file = WriteFixture(dir.Path());
  std::string before = Text(file);
  // The mesh_ prefix is what keeps this name from being found. In the cases above form-track turns
  // the same piece into Track_End_Hole_Bank, which is a template's name.
  ToolRun r = Tool({"replace-object", file, "--piece", "mesh_Track_End_Hole_Bank"}, dir.Path());
  EXPECT_NE(r.out.find("Not found"), std::string::npos) << r.out;
  EXPECT_EQ(Text(file), before);
  // A course file that does not exist counts as a failed job, 1, and not as a wrong command line,
  // 2.
  ToolRun missing = Tool({"remove-numbers", dir.Path() + "/none.json"}, dir.Path());
  EXPECT_EQ(missing.code, 1);
}

// Help has to work without a course file, so none is written or passed. The usage line must carry
// the tool's own name, which a general help text shared by all of them would not satisfy. A new
// piece tool has to be added to this list by hand to be covered.
TEST(PieceTools, EveryToolHasHelp) {
  qf::testing::TempDir dir("qf-piece-tools");
  for (const char* t : {"remove-numbers", "rename", "expand-name", "set-name-beach", "crop-name", "find-from-resources",
                        "form-track", "replace-object", "revise-scaling", "master-build"}) {
    ToolRun r = Tool({t, "--help"}, dir.Path());
    EXPECT_EQ(r.code, 0) << t;
    EXPECT_NE(r.out.find(std::string("usage: quillfen-course ") + t), std::string::npos) << r.out;
  }
}

}  // namespace
