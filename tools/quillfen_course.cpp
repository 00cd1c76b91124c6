// quillfen-course: the course builder and previewer for designers.
//   quillfen-course build --number N [--pieces M] [--seed S] [--multiplayer] [--out DIR]
//   quillfen-course build --all [--out DIR]        every shipped course, with a progress bar
//   quillfen-course preview FILE... --out PNG [--size PX]   top-down picture / contact sheet
//   quillfen-course reverse-path FILE              reverse a course's walkthrough path
//   quillfen-course validate [--all | FILE...]     the course bot holes every course within its limit
//   quillfen-course report [--out FILE] [-j N]     the course report: bot strikes against each limit
//   quillfen-course shot-limits                    "Level N = Max_Hits" for the shipped courses
//   quillfen-course master-build [--out DIR] [--sheet PNG] [--size PX]   every course and the contact sheet
//   quillfen-course <piece tool> FILE ...          name, template and scale edits (quillfen_course_pieces.cpp)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "course/authoring/course_builder.h"
#include "course/authoring/course_curve.h"
#include "course/authoring/correct_path_direction.h"
#include "course/course_assembly.h"
#include "course/course_file.h"
#include "platform/core/core.h"
#include "scenes/scenes.h"
#include "services/write_text_file.h"
#include "tools/bot/validate.h"

// Declared by hand rather than in a header, so each signature here has to match its definition in
// the tool's other source files. A parameter list changed on one side alone fails at link time.
int CourseReport(const std::vector<std::string>& args);
int PreviewCourses(const std::vector<std::string>& files, const std::string& out, int size);
void PieceToolsUsage(FILE* to);
int RunPieceTool(const std::string& cmd, const std::vector<std::string>& args, bool* handled);

namespace {

// Returns 2 so that callers can write "return Usage()" for a bad command line. Exit status 1 is
// used for work that was tried and failed.
int Usage() {
  std::fprintf(stderr,
               "usage: quillfen-course build --number N [--pieces M] [--seed S] [--multiplayer] [--out DIR]\n"
               "       quillfen-course build --all [--out DIR]\n"
               "       quillfen-course preview FILE... --out PNG [--size PX]\n"
               "       quillfen-course reverse-path FILE\n"
               "       quillfen-course validate [--all | FILE...]\n"
               "       quillfen-course shot-limits\n"
               "       quillfen-course report [--out FILE] [-j N] [FILE...]\n"
               "       quillfen-course master-build [--out DIR] [--sheet PNG] [--size PX]\n");
  PieceToolsUsage(stderr);
  return 2;
}

// The whole string must be one decimal number: "12" gives true, "12px" and "" give false. *v is
// written even when the result is false ("12px" leaves 12 there), so read it only after a true
// result. A number too large for long long is clamped by strtoll and still counts as parsed, so a
// caller that needs an upper bound has to test for it.
bool ParseInt(const std::string& s, long long* v) {
  char* end = nullptr;
  *v = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

// Redraws one line on stderr, which leaves stdout to the results. The leading \r returns to the
// start of the line and the padded label covers a longer one from the call before. With done 3 of
// 12 the bar is 3 * 30 / 12 = 7 hashes and 23 dots; a total of 0 draws it full rather than
// dividing by zero. The line is ended when done reaches total, so a run needs that last call.
void Progress(int done, int total, const std::string& what) {
  const int width = 30;
  int filled = total ? done * width / total : width;
  std::fprintf(stderr, "\r[%s%s] %3d/%d %-28s", std::string(filled, '#').c_str(), std::string(width - filled, '.').c_str(),
               done, total, what.c_str());
  if (done == total) std::fprintf(stderr, "\n");
  std::fflush(stderr);
}

// Each call makes its own engine, which goes away on return, so no scene objects carry over from
// one course of a batch to the next. *written is set on success alone; on failure the reason is
// left in *error.
bool BuildOne(const game::BuildRequest& req, const std::string& dir, std::string* written, std::string* error) {
  qf::Engine engine;
  game::CourseData data;
  if (!game::BuildCourseData(req, &data, error)) return false;
  engine.RunFrames(1);
  // The file name comes from the name the builder gave the course, not from the request.
  // MasterBuild spells the same names out by hand, so the two must agree.
  std::string path = dir + "/" + data.name + ".json";
  if (!game::WriteCourseFile(path, data, error)) return false;
  *written = path;
  return true;
}

// Turns the arguments into a list of build requests and runs them in turn. A course that fails is
// reported and counted, and the rest are still built; the exit status is 1 if at least one failed.
int Build(const std::vector<std::string>& args) {
  game::BuildRequest req;
  bool all = false, haveNumber = false;
  std::string dir = qf::Application::assetDir() + "/courses";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the option's value before parsing it. When the value is missing, malformed or
    // out of range, the else-if chain runs on to the final else, where `a` still refers to the
    // option, so the message names the option and not its value.
    auto value = [&](long long* v) { return i + 1 < args.size() && ParseInt(args[++i], v); };
    long long v = 0;
    if (a == "--all") all = true;
    else if (a == "--multiplayer") req.multiplayer = true;
    else if (a == "--number" && value(&v) && v >= 1 && v <= 9999) req.number = static_cast<int>(v), haveNumber = true;
    else if (a == "--pieces" && value(&v) && v >= 3 && v <= 60) req.pieces = static_cast<int>(v);
    else if (a == "--seed" && value(&v) && v >= 1) req.seed = static_cast<uint64_t>(v);
    else if (a == "--out" && i + 1 < args.size()) dir = args[++i];
    else {
      std::fprintf(stderr, "build: bad argument '%s'\n", a.c_str());
      return Usage();
    }
  }
  std::error_code ec;
  // The overload with an error code does not throw, and a directory that already exists is no
  // error.
  std::filesystem::create_directories(dir, ec);
  std::vector<game::BuildRequest> jobs;
  if (all) {
    // With --all the requests are made afresh here, so --number, --pieces, --seed and
    // --multiplayer given beside it have no effect on them.
    for (int n = 1; n <= game::kShippedLevels; ++n) jobs.push_back({n, 0, 0, false});
    for (int n = game::kMultiplayerFirst; n <= game::kMultiplayerLast; ++n) jobs.push_back({n, 0, 0, true});
  } else if (haveNumber) {
    jobs.push_back(req);
  } else {
    return Usage();
  }
  int failures = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::string written, error;
    std::string label = (jobs[i].multiplayer ? "Track_Multiplayer_" : "Track_") + std::to_string(jobs[i].number);
    // Drawn before the build, so the bar counts finished courses while the label names the one in
    // work. The call after the loop brings it to full.
    if (jobs.size() > 1) Progress(static_cast<int>(i), static_cast<int>(jobs.size()), label);
    if (!BuildOne(jobs[i], dir, &written, &error)) {
      std::fprintf(stderr, "\nbuild: %s: %s\n", label.c_str(), error.c_str());
      ++failures;
    } else if (jobs.size() == 1) {
      // A single build prints the path it wrote to stdout; a batch shows just the bar and its
      // errors.
      std::printf("%s\n", written.c_str());
    }
  }
  if (jobs.size() > 1) Progress(static_cast<int>(jobs.size()), static_cast<int>(jobs.size()), "done");
  return failures ? 1 : 0;
}

// Rebuilds the path as scene objects, lets the CorrectPathDirection component work on them, and
// copies the positions back into the course. The result overwrites the input file.
int ReversePath(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  game::CourseData data;
  std::string error;
  if (!game::ReadCourseFile(args[0], &data, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  qf::Engine engine;
  qf::GameObject* parent = qf::GameObject::Create("_WalkthroughPath");
  for (size_t i = 0; i < data.path.size(); ++i) {
    // The nodes are created before the tool object, under the same parent, so that they come first
    // among its children and node i can be found at index i.
    qf::GameObject* n = qf::GameObject::Create(game::PathNodeName(static_cast<int>(i)), parent->transform());
    n->transform()->localPosition = data.path[i];
  }
  qf::GameObject* tool = qf::GameObject::Create("CorrectPathDirection", parent->transform());
  auto* c = tool->AddComponent<game::CorrectPathDirection>();
  // The component is switched off while TotalNodes is filled in, and switching it on again lets it
  // start with the right count. Set the count before the second SetEnabled, not after.
  c->SetEnabled(false);
  c->TotalNodes = static_cast<int>(data.path.size());
  c->SetEnabled(true);
  // Read back by child index, not by node name, so what counts is the order and the positions of
  // the children after the component has run.
  for (size_t i = 0; i < data.path.size(); ++i) data.path[i] = parent->transform()->GetChild(static_cast<int>(i))->localPosition;
  if (!game::WriteCourseFile(args[0], data, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

const char* kMasterBuildUsage =
    "usage: quillfen-course master-build [--out DIR] [--sheet PNG] [--size PX]\n"
    "  rebuilds every shipped course (default DIR: the game's courses) and their contact sheet\n"
    "  (default PNG: docs/courses_contact_sheet.png, tiles of 160 px), with a progress bar\n";

// Every shipped course rebuilt, then the contact sheet of all of them in level order.
int MasterBuild(const std::vector<std::string>& args) {
  std::string dir = qf::Application::assetDir() + "/courses";
  std::string sheet = qf::Application::assetDir() + "/../docs/courses_contact_sheet.png";
  long long size = 160;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::printf("%s", kMasterBuildUsage);
      return 0;
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      dir = args[++i];
    } else if (args[i] == "--sheet" && i + 1 < args.size()) {
      sheet = args[++i];
    } else if (args[i] == "--size" && i + 1 < args.size() && ParseInt(args[i + 1], &size) && size >= 64 && size <= 2048) {
      // The condition looked at the value through args[i + 1] without moving, so the step over it
      // happens here. A bad size therefore reports "--size" itself.
      ++i;
    } else {
      std::fprintf(stderr, "master-build: bad argument '%s'\n%s", args[i].c_str(), kMasterBuildUsage);
      return 2;
    }
  }
  // Goes through the same argument parsing as the command line. If a course fails to build, the
  // contact sheet is not made and Build's status is returned.
  if (int rc = Build({"--all", "--out", dir})) return rc;
  std::vector<std::string> files;
  // The order of this list is the order of the tiles in the sheet: single-player levels first,
  // then multiplayer.
  for (int n = 1; n <= game::kShippedLevels; ++n) files.push_back(dir + "/Track_" + std::to_string(n) + ".json");
  for (int n = game::kMultiplayerFirst; n <= game::kMultiplayerLast; ++n)
    files.push_back(dir + "/Track_Multiplayer_" + std::to_string(n) + ".json");
  int rc = PreviewCourses(files, sheet, static_cast<int>(size));
  if (rc == 0) std::printf("master-build: %zu courses in %s, contact sheet %s\n", files.size(), dir.c_str(), sheet.c_str());
  return rc;
}

}  // namespace

// Every shipped course file, single-player levels in level order and then the multiplayer courses.
std::vector<std::string> ShippedCourseFilesIn(const std::string& dir) {
  // Sort key and path. The key is the level number as an integer, which puts Track_2 before
  // Track_10, and multiplayer courses get 100000 added: Track_Multiplayer_11 sorts as 100011,
  // behind the single-player levels, whose numbers stay below 100000.
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  // A directory that can't be opened gives an empty loop and so an empty list, not an exception;
  // the callers report the empty list.
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    // The longer prefix has to be tried first, because a multiplayer name also starts with
    // "Track_".
    for (auto [prefix, base] : {std::pair<std::string, int>{"Track_Multiplayer_", 100000}, {"Track_", 0}}) {
      // The 5 is the length of ".json". The size test asks for at least one character between
      // prefix and extension, and it runs before substr cuts the name.
      if (name.rfind(prefix, 0) != 0 || name.size() <= prefix.size() + 5 || name.substr(name.size() - 5) != ".json") continue;
      long long n = 0;
      if (ParseInt(name.substr(prefix.size(), name.size() - prefix.size() - 5), &n) && n >= 1 && n < 100000)
        found.emplace_back(base + static_cast<int>(n), e.path().string());
      break;
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

namespace {

// validate: "--all" stands for every shipped course, the multiplayer courses included.
int Validate(std::vector<std::string> args) {
  // The first "--all" is replaced in place by the list of files, so options before and after it
  // keep their positions.
  auto all = std::find(args.begin(), args.end(), "--all");
  if (all != args.end()) {
    std::string dir = qf::Application::assetDir() + "/courses";
    std::vector<std::string> files = ShippedCourseFilesIn(dir);
    if (files.empty()) {
      std::fprintf(stderr, "validate: no courses found in %s\n", dir.c_str());
      return 2;
    }
    all = args.erase(all);
    args.insert(all, files.begin(), files.end());
  }
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must not be changed from here until
  // RunValidate returns. The closing null follows the argv convention and is not part of the count
  // passed on.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return game::RunValidate(static_cast<int>(args.size()), argv.data(), game::RegisterScenes);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The authoring components log their steps ("Done", ...); keep the terminal for results.
  qf::Debug::SetConsoleLevel(qf::Debug::Level::Warning);
  if (args.empty()) return Usage();
  std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "build") return Build(args);
  if (cmd == "reverse-path") return ReversePath(args);
  if (cmd == "validate") return Validate(args);
  if (cmd == "shot-limits") return game::DumpShotLimits(std::cout);
  if (cmd == "master-build") return MasterBuild(args);
  if (cmd == "report") return CourseReport(args);
  bool handled = false;
  // The piece tools are looked up by name in their own table. When the table doesn't have the
  // command, handled stays false, rc means nothing, and the search goes on with preview.
  int rc = RunPieceTool(cmd, args, &handled);
  if (handled) return rc;
  if (cmd == "preview") {
    std::vector<std::string> files;
    std::string out;
    long long size = 480;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
      else if (args[i] == "--size" && i + 1 < args.size() && ParseInt(args[i + 1], &size) && size >= 64 && size <= 2048) ++i;
      else files.push_back(args[i]);
    }
    // PreviewCourses needs at least one file to lay out its grid, so an empty list has to be
    // stopped here.
    if (files.empty() || out.empty()) return Usage();
    return PreviewCourses(files, out, static_cast<int>(size));
  }
  return Usage();
}
