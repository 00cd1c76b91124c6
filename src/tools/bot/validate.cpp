#include "tools/bot/validate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "course/course_file.h"
#include "tools/bot/course_run.h"
#include "platform/core/core.h"

namespace game {
using namespace qf;

namespace {

struct Entry {
  std::string file;
  int level = 0;
};

// The level number of a course file name "Track_<n>.json"; 0 when it is not one.
int LevelOf(const std::string& path) {
  static const std::regex pattern(R"(Track_(\d{1,6})\.json)");
  std::smatch m;
  std::string name = std::filesystem::path(path).filename().string();
  if (std::regex_match(name, m, pattern)) return std::stoi(m[1]);
  return 0;
}

void Bar(int done, int total, const std::string& what) {
  const int width = 30;
  int filled = total > 0 ? done * width / total : width;
  std::fprintf(stderr, "\r[%s%s] %d/%d %-24s", std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(), done,
               total, what.c_str());
  std::fflush(stderr);
}

}  // namespace

int RunValidate(int argc, char** argv, const std::function<void()>& registerScenes) {
  std::vector<std::string> args(argv, argv + argc);
  std::vector<Entry> entries;
  bool all = false, verbose = false;
  for (const auto& a : args) {
    if (a == "--all")
      all = true;
    else if (a == "--verbose")
      verbose = true;
    else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "validate: unknown option %s\n", a.c_str());
      return 2;
    } else
      entries.push_back({a, LevelOf(a)});
  }
  if (all) {
    std::error_code ec;
    std::string dir = Application::assetDir() + "/courses";
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
      if (int n = LevelOf(e.path().string())) entries.push_back({e.path().string(), n});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });
    if (ec || entries.empty()) {
      std::fprintf(stderr, "validate: no courses found in %s\n", dir.c_str());
      return 2;
    }
  }
  if (entries.empty()) {
    std::fprintf(stderr, "usage: quillfen-course validate [--verbose] [--all | FILE...]\n");
    return 2;
  }

  Debug::SetConsoleLevel(verbose ? Debug::Level::Info : Debug::Level::Error);
  struct Row {
    std::string name;
    int maxHits = 0;
    CourseRunResult run;
    bool pass = false;
  };
  std::vector<Row> rows;
  int failures = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    std::string name = std::filesystem::path(e.file).filename().string();
    Bar(static_cast<int>(i), static_cast<int>(entries.size()), name);
    CourseRunOptions o;
    o.file = e.file;
    o.registerScenes = registerScenes;
    // Files without a level number play under a number of their own.
    o.level = e.level > 0 ? e.level : 9000 + static_cast<int>(i);
    Row r;
    r.name = name;
    r.run = RunCourseBot(o);
    r.maxHits = r.run.maxHits;
    r.pass = r.run.error.empty() && r.run.report.holed && r.run.report.strikes <= r.maxHits - 1;
    if (!r.pass) ++failures;
    rows.push_back(std::move(r));
  }
  Bar(static_cast<int>(entries.size()), static_cast<int>(entries.size()), "done");
  std::fprintf(stderr, "\n");

  std::printf("%-26s %8s %7s %8s %8s  %s\n", "course", "allowed", "strikes", "seconds", "result", "note");
  for (const Row& r : rows) {
    const auto& rep = r.run.report;
    std::string note = !r.run.error.empty() ? r.run.error : rep.note;
    if (r.run.error.empty() && rep.holed && !r.pass) note = "holed over the limit";
    std::printf("%-26s %8d %7d %8.1f %8s  %s\n", r.name.c_str(), r.maxHits - 1, rep.strikes, rep.seconds, r.pass ? "ok" : "FAIL",
                note.c_str());
  }
  std::printf("%zu courses, %d failed\n", rows.size(), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace game
