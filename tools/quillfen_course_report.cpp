// quillfen-course report: plays every shipped course with the course bot (through `validate
// --all`) and writes the course report: per course its pieces, obstacles, the shots allowed, the
// bot's strikes and what is left to spare, and which levels are meant as hard ones.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "course/authoring/course_curve.h"
#include "course/authoring/course_recipes.h"
#include "course/course_file.h"
#include "course/piece_catalog.h"
#include "platform/core/core.h"

namespace {

const char* kReportUsage =
    "usage: quillfen-course report [--out FILE] [-j N] [FILE...]\n"
    "  plays the shipped courses (or the files named) with the course bot and writes the course\n"
    "  report (default FILE: docs/course_report.md); exits 1 when a course is not holed in time\n";

// One course's line of validate output. ok is kept apart from the numbers, because the report
// takes validate's verdict and does not work it out from strikes and allowed.
struct Row {
  std::string file;
  int allowed = 0, strikes = 0;
  double seconds = 0;
  bool ok = false;
  std::string note;
};

// The validate table: "<course> <allowed> <strikes> <seconds> <ok|FAIL>  <note>".
std::map<std::string, Row> ParseTable(const std::string& text) {
  // Must follow the line format validate prints. The whole line has to match, so headings and
  // other messages are skipped: "Track_3.json 4 2 31.5 ok" gives allowed 4, strikes 2, 31.5
  // seconds and an empty note.
  static const std::regex line(R"(^(\S+\.json)\s+(-?\d+)\s+(\d+)\s+([\d.]+)\s+(ok|FAIL)\s*(.*)$)");
  std::map<std::string, Row> rows;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    std::smatch m;
    if (!std::regex_match(l, m, line)) continue;
    Row r;
    r.file = m[1];
    r.allowed = std::stoi(m[2]);
    r.strikes = std::stoi(m[3]);
    r.seconds = std::stod(m[4]);
    r.ok = m[5] == "ok";
    r.note = m[6];
    // Keyed by the file name as printed; if a name comes up twice, the later line wins.
    rows[r.file] = r;
  }
  return rows;
}

// For the shell command that popen runs. Inside single quotes the shell leaves everything alone
// except the quote itself, which is written as close, escaped quote, reopen: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What the report takes from the course file itself, as opposed to the figures in Row, which come
// from playing it.
struct CourseFacts {
  int level = 0;
  bool multiplayer = false;
  size_t pieces = 0;
  std::vector<std::string> features;
};

CourseFacts Facts(const std::string& path, const game::CourseData& c) {
  CourseFacts f;
  f.pieces = c.pieces.size();
  f.multiplayer = c.multiplayer();
  std::string stem = std::filesystem::path(path).stem().string();
  std::smatch m;
  static const std::regex num(R"((\d+)$)");
  // The level is the run of digits at the end of the file name without its extension:
  // Track_Multiplayer_11 gives 11. Without such digits it stays 0.
  if (std::regex_search(stem, m, num)) f.level = std::stoi(m[1]);
  for (const game::CoursePiece& p : c.pieces) {
    const game::PieceInfo* info = game::FindPiece(p.templateName);
    std::string feat = info ? info->feature : "";
    // Keeps the features of middle pieces, leaving out slopes and bumps. Each piece adds its own
    // entry, so two pieces with the same feature list it twice. A template missing from the
    // catalog adds nothing.
    if (info && info->role == game::PieceRole::Middle && !feat.empty() && feat != "slope" && feat != "bump")
      f.features.push_back(feat);
  }
  return f;
}

}  // namespace

// Defined in quillfen_course.cpp, outside its unnamed namespaces so that it can be linked from
// here.
std::vector<std::string> ShippedCourseFilesIn(const std::string& dir);

int CourseReport(const std::vector<std::string>& args) {
  std::string out = std::filesystem::path(qf::Application::assetDir() + "/../docs/course_report.md").lexically_normal().string();
  std::string jobs;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::printf("%s", kReportUsage);
      return 0;
    } else if (a == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else if (a == "-j" && i + 1 < args.size()) {
      jobs = args[++i];
    } else if (!a.empty() && a[0] != '-') {
      files.push_back(a);
    } else {
      std::fprintf(stderr, "report: bad argument '%s'\n%s", a.c_str(), kReportUsage);
      return 2;
    }
  }
  if (files.empty()) files = ShippedCourseFilesIn(qf::Application::assetDir() + "/courses");
  if (files.empty()) {
    std::fprintf(stderr, "report: no courses to play\n");
    return 2;
  }
  // All files are read before the bot starts, so an unreadable one ends the run before the long
  // part. The vector keeps the order of the files, which becomes the order of the table.
  std::vector<std::pair<std::string, CourseFacts>> courses;
  for (const std::string& f : files) {
    game::CourseData c;
    std::string error;
    if (!game::ReadCourseFile(f, &c, &error)) {
      std::fprintf(stderr, "report: %s\n", error.c_str());
      return 1;
    }
    courses.emplace_back(f, Facts(f, c));
  }

  // The bot's figures come from validate, run as a child so each course gets its own process.
  std::string cmd = Quote(std::filesystem::read_symlink("/proc/self/exe").string()) + " validate";
  if (!jobs.empty()) cmd += " -j " + Quote(jobs);
  // The files are named one by one instead of passing --all, so validate plays exactly the list
  // whose facts were read above.
  for (const std::string& f : files) cmd += " " + Quote(f);
  // Just the child's stdout is captured; what it writes to stderr still reaches the terminal.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    std::fprintf(stderr, "report: could not run validate\n");
    return 1;
  }
  std::string text;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  // The status goes into the message below but does not decide anything: a table with rows is used
  // whatever validate returned, so courses that failed still reach the report.
  int status = pclose(p);
  std::map<std::string, Row> rows = ParseTable(text);
  if (rows.empty()) {
    std::fprintf(stderr, "report: validate gave no results (status %d)\n", status);
    return 1;
  }

  std::ostringstream md;
  md << "# Course report\n\n"
     << "The course bot's strikes on every shipped course against the shots it allows (`Max_Hits` − 1: the\n"
     << "level fails when the last shot comes to rest outside the cup). Written by\n"
     << "`quillfen-course report` (it runs `quillfen-course validate --all`); rerun it after changing a\n"
     << "course or the bot. Spare = allowed − strikes. Levels marked hard are meant to be: there the bot\n"
     << "may need every allowed shot.\n\n";
  int failed = 0, tight = 0;
  std::vector<int> hard;
  // Built apart from md because the totals stand above the table in the report but are known only
  // after the loop.
  std::ostringstream table;
  table << "| course | pieces | obstacles and devices | allowed | bot strikes | spare | seconds | |\n"
        << "|---|---|---|---|---|---|---|---|\n";
  for (auto& [file, f] : courses) {
    // Rows are found by the bare file name, so the directory a course was given with plays no
    // part.
    std::string name = std::filesystem::path(file).filename().string();
    auto it = rows.find(name);
    const game::CourseRecipe* recipe = game::RecipeForLevel(f.level, f.multiplayer);
    bool isHard = recipe && recipe->hard;
    // The "Meant as hard" line lists bare level numbers, so multiplayer courses are left out of
    // it. They still get the mark in their table row.
    if (isHard && !f.multiplayer) hard.push_back(f.level);
    std::string label = (f.multiplayer ? "M" : "") + std::to_string(f.level);
    std::string feats;
    for (const std::string& s : f.features) feats += (feats.empty() ? "" : ", ") + s;
    table << "| " << label << " | " << f.pieces << " | " << (feats.empty() ? "—" : feats) << " | ";
    // A course without a result counts as failed, so the number holed can be taken as courses
    // minus failed.
    if (it == rows.end()) {
      table << "— | — | — | — | not played |\n";
      ++failed;
      continue;
    }
    const Row& r = it->second;
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", r.seconds);
    // A failure outranks the hard mark. The next test concerns courses that were holed and are not
    // hard: 4 strikes of 4 allowed leave nothing to spare, so the row is marked and counted as
    // tight.
    std::string mark = !r.ok ? "**FAIL** " + r.note : isHard ? "hard" : "";
    if (r.ok && r.strikes >= r.allowed && !isHard) {
      mark = "every shot used";
      ++tight;
    }
    if (!r.ok) ++failed;
    table << r.allowed << " | " << r.strikes << " | " << r.allowed - r.strikes << " | " << secs << " | " << mark << " |\n";
  }
  md << courses.size() << " courses: " << courses.size() - static_cast<size_t>(failed) << " holed within their limit";
  md << ", " << failed << " not; " << tight << " not meant as hard where the bot needed every shot.\n\n";
  md << "Meant as hard:";
  for (size_t i = 0; i < hard.size(); ++i) md << (i ? ", " : " ") << hard[i];
  if (hard.empty()) md << " none";
  md << ".\n\n" << table.str();
  // Written beside the old report and moved over it, so a failed write leaves the old one whole.
  std::string tmp = out + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o << md.str();
    // Writes are buffered, so an error such as a full disk may not show until the flush. The
    // enclosing block closes the stream before the rename.
    if (!o.flush()) {
      std::fprintf(stderr, "report: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  std::error_code ec;
  // The temporary file lies in the same directory as the report, so the rename stays within one
  // file system and replaces the old report in one step.
  std::filesystem::rename(tmp, out, ec);
  if (ec) {
    std::fprintf(stderr, "report: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    // Uses ec again, so the message with the rename's error has to be printed first.
    std::filesystem::remove(tmp, ec);
    return 1;
  }
  std::printf("report: %zu courses, %d not holed in time, %d tight; written to %s\n", courses.size(), failed, tight, out.c_str());
  // The report is written in full even when courses fail; the status lets a script notice.
  return failed ? 1 : 0;
}
