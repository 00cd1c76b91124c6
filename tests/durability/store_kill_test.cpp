// The store under kills: a child process writes and saves in a loop, reporting every finished
// Save through a pipe, and is killed with SIGKILL at a random moment, a few hundred times over one
// store. No reported (confirmed) value may ever be missing afterwards, and the store is never
// found damaged. Also the command-line tool: a `quillfen-data set` that exited 0 is never lost to a
// later set killed half way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "tests/support/temp_dir.h"

using namespace qf;

namespace {

TEST(StoreUnderKills, NoConfirmedValueIsLostInHundredsOfKills) {
  qf::testing::TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::mt19937 rng(20261225);
  int32_t confirmed = 0;  // the highest Save a child reported
  const int kKills = 300;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int32_t start = confirmed + 1;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      PrefsStore* s = new PrefsStore();  // never closed: the process only ever ends by the kill
      if (!s->Open(path)) _exit(3);
      for (int32_t i = start;; ++i) {
        s->SetInt("Counter", i);
        s->SetInt("K_" + std::to_string(i % 500), i);  // the store keeps growing and rewriting rows
        s->SetString("Last", "save " + std::to_string(i));
        if (!s->Save()) _exit(4);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    close(fds[1]);
    // Kill anywhere: before the store is open, while it opens, or inside some Save.
    usleep(rng() % 15000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own, status " << status;
    for (int32_t v; read(fds[0], &v, sizeof v) == sizeof v;) confirmed = v;
    close(fds[0]);

    PrefsStore s;
    ASSERT_TRUE(s.Open(path));
    ASSERT_TRUE(s.MovedAsidePath().empty()) << "the store was found damaged";
    const int32_t counter = s.GetInt("Counter");
    ASSERT_GE(counter, confirmed) << "a confirmed Save is missing";
    ASSERT_LE(counter, confirmed + 1);
    ASSERT_EQ(s.GetString("Last", "save 0"), "save " + std::to_string(counter));
    for (int32_t k = std::max(1, counter - 499); k <= counter; ++k)
      ASSERT_EQ(s.GetInt("K_" + std::to_string(k % 500), -1), k) << k;
    confirmed = counter;
  }
  EXPECT_GT(confirmed, kKills / 3) << "the children hardly saved anything before their kills";
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

TEST(StoreUnderKills, ACompletedToolSetIsNeverLost) {
  qf::testing::TempDir dir;
  std::mt19937 rng(7);
  int confirmed = 0;
  for (int round = 1; round <= 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::string value = std::to_string(round);
      execl(QF_TOOL_QUILLFEN_DATA, QF_TOOL_QUILLFEN_DATA, "--data-dir", dir.Path().c_str(), "set", "Credits", "int",
            value.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Half the rounds are killed somewhere inside the tool's run; the others finish.
    if (round % 2) {
      usleep(rng() % 8000);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      confirmed = round;
    }
    FILE* p = popen((Quote(QF_TOOL_QUILLFEN_DATA) + " --data-dir " + Quote(dir.Path()) + " get Credits").c_str(), "r");
    char buf[64] = {0};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    int rc = pclose(p);
    if (confirmed == 0 && n == 0) continue;  // nothing confirmed yet, nothing stored yet
    ASSERT_EQ(WEXITSTATUS(rc), 0);
    int got = std::atoi(buf);
    ASSERT_TRUE(got == confirmed || got == round) << "read " << got << ", last confirmed " << confirmed;
  }
  for (auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

}  // namespace
