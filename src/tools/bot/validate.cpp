/*
 * Turns the command line into a list of course files, has the course bot play each one and prints
 * a table of the outcomes. With more than one course, the parent forks a child per course; the
 * child plays it and writes the result as lines of text into a pipe, and the parent polls the
 * pipes, decodes an answer when its pipe closes and reaps the child. Results and rows are indexed
 * like the entries, so the table keeps their order whatever order the children end in. A single
 * course is played in the calling process, without a fork.
 */
#include "tools/bot/validate.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "course/course_file.h"
#include "tools/bot/course_run.h"
#include "platform/core/core.h"

namespace game {
using namespace qf;

namespace {

// A level of 0 means the file name carries no number; RunOne then makes one up from the entry's
// index.
struct Entry {
  std::string file;
  int level = 0;
};

// The level number of a course file name "Track_<n>.json"; 0 when it is not one.
int LevelOf(const std::string& path) {
  // The whole name has to match, and six digits at most keep std::stoi within int. "Track_12.json"
  // gives 12, while "Track_12.json.bak" gives 0.
  static const std::regex pattern(R"(Track_(\d{1,6})\.json)");
  std::smatch m;
  std::string name = std::filesystem::path(path).filename().string();
  if (std::regex_match(name, m, pattern)) return std::stoi(m[1]);
  return 0;
}

// Redraws one line on stderr with a carriage return, which leaves stdout to the table. With 7 of
// 20 done, 7 * 30 / 20 fills 10 of the 30 cells. `done` must not exceed `total`, or the count of
// blanks would go negative.
void Bar(int done, int total, const std::string& what) {
  const int width = 30;
  int filled = total > 0 ? done * width / total : width;
  std::fprintf(stderr, "\r[%s%s] %d/%d %-24s", std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(), done,
               total, what.c_str());
  std::fflush(stderr);
}

struct Row {
  std::string name;
  int maxHits = 0;
  CourseRunResult run;
  bool pass = false;
};

// One line of text, safe to send as one field of a worker's answer.
std::string OneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// A worker's answer: the run's figures, one field a line.
std::string Encode(const CourseRunResult& r) {
  std::ostringstream o;
  // The order of these eight fields is the format Decode reads back, so the two change together.
  // Note and error come last and are flattened first, because Decode takes them as whole lines
  // that may hold spaces.
  o << r.maxHits << "\n" << r.report.level << "\n" << (r.report.holed ? 1 : 0) << "\n" << r.report.strikes << "\n"
    << r.report.seconds << "\n" << (r.report.strikeLimit ? 1 : 0) << "\n" << OneLine(r.report.note) << "\n"
    << OneLine(r.error) << "\n";
  return o.str();
}

// Returns false when the answer is cut short or empty, as from a child that died early. `r` may be
// partly filled by then, so the caller resets it.
bool Decode(const std::string& text, CourseRunResult* r) {
  std::istringstream in(text);
  int holed = 0, limit = 0;
  if (!(in >> r->maxHits >> r->report.level >> holed >> r->report.strikes >> r->report.seconds >> limit)) return false;
  r->report.holed = holed != 0;
  r->report.strikeLimit = limit != 0;
  // Skips the newline after the last number; without this the first getline would return an empty
  // note and the error would receive the note.
  in.ignore(1);
  return static_cast<bool>(std::getline(in, r->report.note)) && static_cast<bool>(std::getline(in, r->error));
}

CourseRunResult RunOne(const Entry& e, size_t index, const std::function<void()>& registerScenes) {
  CourseRunOptions o;
  o.file = e.file;
  o.registerScenes = registerScenes;
  // Files without a level number play under a number of their own.
  o.level = e.level > 0 ? e.level : 9000 + static_cast<int>(index);
  return RunCourseBot(o);
}

// What the parent keeps about a running child: the read end of its pipe, the entry it plays and
// the answer text received so far.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  size_t index = 0;
  std::string out;
};

// Plays the courses in up to `jobs` child processes at once. Each child has its own engine and
// the process-wide state that comes with it (scenes, resources, preferences), so runs cannot
// disturb each other. `finished` is called in the parent as each course's result arrives.
void RunInWorkers(const std::vector<Entry>& entries, int jobs, const std::function<void()>& registerScenes,
                  std::vector<CourseRunResult>* results, const std::function<void(size_t)>& finished) {
  std::vector<Worker> running;
  size_t next = 0;
  // Text still buffered at the fork would be copied into the child and printed a second time by
  // the child's own flush.
  std::fflush(stdout);
  std::fflush(stderr);
  while (next < entries.size() || !running.empty()) {
    while (next < entries.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      Worker w;
      w.index = next++;
      if (pipe(fds) != 0 || (w.pid = fork()) < 0) {
        (*results)[w.index].error = "could not start a worker process";
        finished(w.index);
        continue;
      }
      if (w.pid == 0) {
        close(fds[0]);
        std::string text = Encode(RunOne(entries[w.index], w.index, registerScenes));
        // write may accept only part of the text or be interrupted by a signal, so it goes on from
        // the last byte sent.
        for (size_t sent = 0; sent < text.size();) {
          ssize_t n = write(fds[1], text.data() + sent, text.size() - sent);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
        close(fds[1]);
        std::fflush(nullptr);
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent. _exit does not flush stdio either, hence the flush just before.
        _exit(0);
      }
      // The parent must drop its write end at once: the read below sees the end of the answer only
      // when no process holds it open, and children forked later would inherit it.
      close(fds[1]);
      w.fd = fds[0];
      running.push_back(std::move(w));
    }
    if (running.empty()) continue;
    std::vector<pollfd> polls;
    // Entry i of `polls` belongs to entry i of `running`; the list is rebuilt on each pass because
    // finished workers are erased.
    for (const Worker& w : running) polls.push_back({w.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
    // Goes backwards so that erasing worker i leaves the positions of those still to be visited
    // unchanged.
    for (size_t i = polls.size(); i-- > 0;) {
      // A hang-up can arrive with data still in the pipe, so it leads to a read like any other
      // event; the worker is finished only once read stops returning bytes.
      if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = running[i];
      char buf[4096];
      ssize_t n = read(w.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        w.out.append(buf, static_cast<size_t>(n));
        continue;
      }
      close(w.fd);
      int status = 0;
      waitpid(w.pid, &status, 0);
      CourseRunResult& r = (*results)[w.index];
      // The exit status matters only when the answer cannot be decoded; a complete answer counts
      // however the child ended.
      if (!Decode(w.out, &r)) {
        r = CourseRunResult{};
        r.error = WIFSIGNALED(status) ? "the run crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                                      : "the run ended without a result";
      }
      finished(w.index);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace

int RunValidate(int argc, char** argv, const std::function<void()>& registerScenes) {
  std::vector<std::string> args(argv, argv + argc);
  std::vector<Entry> entries;
  bool all = false, verbose = false;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // -j N, -jN, --jobs N, --jobs=N
    if (a == "-j" || a == "--jobs" || (a.size() > 2 && a.rfind("-j", 0) == 0) || a.rfind("--jobs=", 0) == 0) {
      // "-j8" drops two characters and "--jobs=8" seven, both leaving "8". A bare "-j" takes the
      // next argument, or an empty text at the end of the line, which is refused below.
      std::string v = a == "-j" || a == "--jobs" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(a[1] == 'j' ? 2 : 7);
      char* end = nullptr;
      long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > 1024) {
        std::fprintf(stderr, "validate: -j needs a number of parallel runs from 1 to 1024\n");
        return 2;
      }
      jobs = static_cast<int>(n);
    } else if (a == "--all")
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
    // Sorts by number, so Track_2 comes before Track_10. Files named next to --all are sorted in
    // with the rest, those without a number first.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.level < b.level; });
    if (ec || entries.empty()) {
      std::fprintf(stderr, "validate: no courses found in %s\n", dir.c_str());
      return 2;
    }
  }
  if (entries.empty()) {
    std::fprintf(stderr, "usage: quillfen-course validate [--verbose] [-j N] [--all | FILE...]\n");
    return 2;
  }

  Debug::SetConsoleLevel(verbose ? Debug::Level::Info : Debug::Level::Error);
  std::vector<Row> rows(entries.size());
  std::vector<CourseRunResult> results(entries.size());
  int failures = 0, done = 0;
  // Needs results[i] to be filled in already. It runs in the parent for both ways of playing, so
  // the counters need no lock.
  auto finished = [&](size_t i) {
    Row& r = rows[i];
    r.name = std::filesystem::path(entries[i].file).filename().string();
    r.run = results[i];
    r.maxHits = r.run.maxHits;
    // With maxHits 6, a ball holed in 5 strikes passes and one holed in 6 fails.
    r.pass = r.run.error.empty() && r.run.report.holed && r.run.report.strikes <= r.maxHits - 1;
    if (!r.pass) ++failures;
    Bar(++done, static_cast<int>(entries.size()), r.name);
  };
  Bar(0, static_cast<int>(entries.size()), "");
  if (entries.size() == 1) {
    results[0] = RunOne(entries[0], 0, registerScenes);
    finished(0);
  } else {
    RunInWorkers(entries, std::min<int>(jobs, static_cast<int>(entries.size())), registerScenes, &results, finished);
  }
  Bar(static_cast<int>(entries.size()), static_cast<int>(entries.size()), "done");
  std::fprintf(stderr, "\n");

  std::printf("%-26s %8s %7s %8s %8s  %s\n", "course", "allowed", "strikes", "seconds", "result", "note");
  for (const Row& r : rows) {
    const auto& rep = r.run.report;
    std::string note = !r.run.error.empty() ? r.run.error : rep.note;
    // With no error and the ball holed, too many strikes is the one reason left for failing.
    if (r.run.error.empty() && rep.holed && !r.pass) note = "holed over the limit";
    std::printf("%-26s %8d %7d %8.1f %8s  %s\n", r.name.c_str(), r.maxHits - 1, rep.strikes, rep.seconds, r.pass ? "ok" : "FAIL",
                note.c_str());
  }
  std::printf("%zu courses, %d failed\n", rows.size(), failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace game
