// quillfen-course's piece tools: small one-job edits a designer runs on a course file's pieces
// (names, templates, scales). Each reads the file, does its job on every piece (or only those
// named with --piece), writes the file back when something changed and prints one short line.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "course/authoring/piece_edits.h"
#include "course/course_file.h"
#include "course/piece_catalog.h"

namespace {

// One row of the tool table. The rows are filled by position, so the order of the fields matters
// and a new field belongs at the end, with a default.
struct PieceTool {
  const char* usage;  // after "quillfen-course <name> "
  const char* job;
  // Each option listed here is also required: RunPieceTool refuses to start without it. That is
  // why the edits can use o.at() without a check of their own.
  std::vector<const char*> options;  // options that take a value, besides --piece
  // Edits one piece; true when it changed. `say` collects what the tool reports for the piece.
  std::function<bool(game::CoursePiece&, size_t index, size_t count, const std::map<std::string, std::string>& opt,
                     std::string* say)>
      edit;
  // False for tools that merely print; it drops the closing "pieces changed" line. It does not
  // itself prevent a save: what keeps the file untouched is that such an edit returns false for
  // each piece.
  bool writes = true;
};

// Built on the first call and kept for the rest of the run, so references into it stay valid. The
// map is sorted by name, which also sets the order of the usage lines.
const std::map<std::string, PieceTool>& Tools() {
  using Opt = std::map<std::string, std::string>;
  static const std::map<std::string, PieceTool> tools = {
      {"remove-numbers",
       {"FILE [--piece NAME]", "names each piece with the text after its first '_' (12_Bridge_A -> Bridge_A)", {},
        [](game::CoursePiece& p, size_t, size_t, const Opt&, std::string*) {
          std::string n = game::RemoveNumbers(p.name);
          // An empty result is thrown away and the piece keeps its name, so the tool can't leave a
          // piece nameless.
          bool changed = n != p.name && !n.empty();
          if (changed) p.name = n;
          return changed;
        }}},
      {"rename",
       {"FILE --from TEXT --to TEXT [--piece NAME]", "replaces TEXT in piece names", {"--from", "--to"},
        [](game::CoursePiece& p, size_t, size_t, const Opt& o, std::string*) {
          std::string n = game::ReplaceInName(p.name, o.at("--from"), o.at("--to"));
          // Replacing the whole name with an empty text would leave nothing, and such a piece is
          // left as it was and not counted.
          bool changed = n != p.name && !n.empty();
          if (changed) p.name = n;
          return changed;
        }}},
      {"expand-name",
       {"FILE --add TEXT [--piece NAME]", "appends TEXT to piece names that lack it", {"--add"},
        [](game::CoursePiece& p, size_t, size_t, const Opt& o, std::string*) {
          std::string n = game::ExpandName(p.name, o.at("--add"));
          bool changed = n != p.name;
          if (changed) p.name = n;
          return changed;
        }}},
      {"set-name-beach",
       {"FILE [--piece NAME]", "replaces Road by Beach in piece names", {},
        [](game::CoursePiece& p, size_t, size_t, const Opt&, std::string*) {
          // The same replacement as rename with a fixed pair of words. It has no test for an empty
          // result because putting in "Beach" cannot empty a name.
          std::string n = game::ReplaceInName(p.name, "Road", "Beach");
          bool changed = n != p.name;
          if (changed) p.name = n;
          return changed;
        }}},
      {"crop-name",
       {"FILE [--piece NAME]", "prints, per piece, the part of its name two places after its first 'f'", {},
        [](game::CoursePiece& p, size_t, size_t, const Opt&, std::string* say) {
          *say = p.name + " -> " + game::CropName(p.name);
          return false;
        },
        false}},
      {"find-from-resources",
       {"FILE [--piece NAME]", "lists the pieces whose name is not a piece template", {},
        [](game::CoursePiece& p, size_t, size_t, const Opt&, std::string* say) {
          // Looks up the piece's name, not its templateName. A name that is found leaves say empty
          // and so prints no line.
          if (!game::FindPiece(p.name)) *say = p.name;
          return false;
        },
        false}},
      {"form-track",
       {"FILE [--piece NAME]", "turns raw pieces named mesh_X into template X (place and scale kept)", {},
        [](game::CoursePiece& p, size_t i, size_t n, const Opt&, std::string* say) {
          // Pieces without "mesh_" in their name are passed over without a message, so the tool
          // can run on a course that is partly converted.
          if (p.name.find("mesh_") == std::string::npos) return false;
          // The name is copied first because FormTrack gets the whole piece to modify, and the
          // failure message should show the name the designer knows.
          std::string was = p.name;
          if (game::FormTrack(&p, i, n, say)) return true;
          *say = was + ": " + *say;
          return false;
        }}},
      {"replace-object",
       {"FILE [--piece NAME]", "remakes each piece from the template named as it, at scale 2 keeping mirroring", {},
        [](game::CoursePiece& p, size_t i, size_t n, const Opt&, std::string* say) {
          return game::ReplaceObject(&p, i, n, say);
        }}},
      {"revise-scaling",
       {"FILE [--piece NAME]", "sets each piece's scale to 2 on every axis, keeping each axis's sign", {},
        [](game::CoursePiece& p, size_t, size_t, const Opt&, std::string*) {
          qf::Vector3 s = game::RevisedScale(p.scale);
          // Compared before it is assigned, so a piece already at the wanted scale does not count
          // as changed and does not by itself cause the file to be rewritten.
          bool changed = s != p.scale;
          p.scale = s;
          return changed;
        }}},
  };
  return tools;
}

void ToolUsage(FILE* to, const std::string& name, const PieceTool& t) {
  std::fprintf(to, "usage: quillfen-course %s %s\n  %s\n", name.c_str(), t.usage, t.job);
}

// "courses/Track_3.json" gives "Track_3.json"; a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Lines for the main usage text.
void PieceToolsUsage(FILE* to) {
  // The indent lines these up under the "usage:" block that Usage in quillfen_course.cpp prints
  // just before.
  for (const auto& [name, t] : Tools()) std::fprintf(to, "       quillfen-course %s %s\n", name.c_str(), t.usage);
}

// Runs the piece tool `cmd`; false in *handled when there is no such tool.
int RunPieceTool(const std::string& cmd, const std::vector<std::string>& args, bool* handled) {
  // *handled is settled before the arguments are looked at. It stays true for --help and for bad
  // arguments, so main returns this function's status and does not go on to other commands.
  auto it = Tools().find(cmd);
  *handled = it != Tools().end();
  if (!*handled) return 2;
  const PieceTool& tool = it->second;
  std::string file, only;
  std::map<std::string, std::string> opt;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --piece is accepted by each tool in the table; other options with a value come from the
    // tool's own list.
    bool takesValue = a == "--piece";
    for (const char* o : tool.options) takesValue = takesValue || a == o;
    if (a == "--help" || a == "-h") {
      ToolUsage(stdout, cmd, tool);
      // The next argument is taken as it stands, even if it starts with dashes. An option at the
      // very end, with no value after it, falls through to the bad argument message, as does a
      // second file name.
      return 0;
    } else if (takesValue && i + 1 < args.size()) {
      (a == "--piece" ? only : opt[a]) = args[++i];
    } else if (a.rfind("--", 0) != 0 && file.empty()) {
      file = a;
    } else {
      std::fprintf(stderr, "%s: bad argument '%s'\n", cmd.c_str(), a.c_str());
      ToolUsage(stderr, cmd, tool);
      return 2;
    }
  }
  // Checked after the loop, so the options may come in any order. --piece is not in these lists
  // and stays optional.
  for (const char* o : tool.options)
    if (!opt.count(o)) {
      std::fprintf(stderr, "%s: %s is required\n", cmd.c_str(), o);
      ToolUsage(stderr, cmd, tool);
      return 2;
    }
  if (file.empty()) {
    ToolUsage(stderr, cmd, tool);
    return 2;
  }
  game::CourseData data;
  std::string error;
  if (!game::ReadCourseFile(file, &data, &error)) {
    std::fprintf(stderr, "%s: %s\n", cmd.c_str(), error.c_str());
    return 1;
  }
  // matched counts the pieces that pass the --piece filter and changed those an edit altered, so
  // changed is never above matched.
  int changed = 0, matched = 0;
  std::vector<std::string> said;
  for (size_t i = 0; i < data.pieces.size(); ++i) {
    game::CoursePiece& p = data.pieces[i];
    // Names need not be unique: each piece with this name is edited. The test uses the piece's
    // name before its own edit.
    if (!only.empty() && p.name != only) continue;
    ++matched;
    std::string say;
    if (tool.edit(p, i, data.pieces.size(), opt, &say)) ++changed;
    if (!say.empty()) said.push_back(say);
  }
  // A --piece name that matches nothing is an error with status 1, so a typing mistake is not
  // taken for "0 pieces changed".
  if (!only.empty() && matched == 0) {
    std::fprintf(stderr, "%s: %s: no piece named \"%s\"\n", cmd.c_str(), file.c_str(), only.c_str());
    return 1;
  }
  if (changed) {
    // Written only as a whole valid course: an edit that breaks the course is not saved.
    game::CourseData check;
    // The edited course is turned into text and parsed again. The parsed copy is dropped; what
    // counts is whether parsing succeeds, and that has to be known before the file is overwritten.
    if (!game::ParseCourse(game::WriteCourse(data), file, &check, &error)) {
      std::fprintf(stderr, "%s: not saved: %s\n", cmd.c_str(), error.c_str());
      return 1;
    }
    if (!game::WriteCourseFile(file, data, &error)) {
      std::fprintf(stderr, "%s: %s\n", cmd.c_str(), error.c_str());
      return 1;
    }
  }
  // Printed after the save, so a run that could not save ends with its error and none of these
  // lines.
  for (const std::string& s : said) std::printf("%s: %s\n", cmd.c_str(), s.c_str());
  if (tool.writes)
    std::printf("%s: %s: %d of %d pieces changed\n", cmd.c_str(), BaseName(file).c_str(), changed, matched);
  return 0;
}
