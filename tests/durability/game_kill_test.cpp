// The game under kills: the real game is started headless on one data folder again and again and
// killed with SIGKILL at a random moment of its start-up and menu; now and then it runs to its end.
// Between runs `quillfen-data set` stores a value of its own (confirmed by its exit 0). After every
// run the store must read, nothing may have been set aside, and every confirmed value (the tool's,
// and those of the game's finished runs) must still be there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int Shell(const std::string& cmd, std::string* out = nullptr) {
  FILE* p = popen(cmd.c_str(), "r");
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameUnderKills, NoConfirmedValueIsLost) {
  qf::testing::TempDir dir;
  const std::string data = dir.File("data");
  const std::string tool = Quote(QF_TOOL_QUILLFEN_DATA) + " --data-dir " + Quote(data);
  std::mt19937 rng(1225);
  std::map<std::string, int> confirmed;
  for (int round = 1; round <= 24; ++round) {
    SCOPED_TRACE("run " + std::to_string(round));
    const std::string key = "Round_" + std::to_string(round);
    ASSERT_EQ(Shell(tool + " set " + key + " int " + std::to_string(round) + " 2>&1"), 0);
    confirmed[key] = round;

    const bool finish = round % 4 == 0;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(QF_TOOL_QUILLFEN, QF_TOOL_QUILLFEN, "--headless", "--data-dir", data.c_str(), "--seconds", "3",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!finish) {
      usleep(50000 + rng() % 1500000);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (finish) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::string dump;
    ASSERT_EQ(Shell(tool + " dump 2>&1", &dump), 0) << dump;
    nlohmann::json values = nlohmann::json::parse(dump, nullptr, false);
    ASSERT_TRUE(values.is_object()) << dump;
    for (const auto& [k, v] : confirmed) ASSERT_EQ(values.value(k, -1), v) << k << " was lost";
    if (finish) {
      // What the finished game stored at its start-up is confirmed from now on.
      for (const char* k : {"InputType", "ControlSide"}) {
        ASSERT_TRUE(values.contains(k)) << k;
        confirmed[k] = values[k].get<int>();
      }
    }
    for (auto& e : std::filesystem::directory_iterator(data))
      ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
  }
}

}  // namespace
