// PostgresCluster: a throw-away PostgreSQL server for one test process — initdb into a fresh
// folder under /tmp (as the postgres user: initdb refuses root), started with pg_ctl listening
// only on a Unix socket in that folder (no TCP port, so parallel tests never clash), stopped
// (immediate) and removed when the object goes. uri() is a libpq connection URI.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace qf::testing {

class PostgresCluster {
 public:
  PostgresCluster() {
    std::string bin = BinDir();
    if (bin.empty()) {
      why_ = "PostgreSQL server programs not found (pg_config --bindir)";
      return;
    }
    char tmpl[] = "/tmp/pgtest.XXXXXX";
    if (!mkdtemp(tmpl)) {
      why_ = "cannot make a temporary folder";
      return;
    }
    dir_ = tmpl;
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
      struct passwd* pw = getpwnam("postgres");
      if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        why_ = "running as root needs the postgres user to own the cluster";
        return;
      }
      prefix = {"runuser", "-u", "postgres", "--"};
    }
    auto with = [&](std::vector<std::string> cmd) {
      cmd.insert(cmd.begin(), prefix.begin(), prefix.end());
      return cmd;
    };
    if (Run(with({bin + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "-A", "trust", "--no-sync", "-E", "UTF8",
                  "--locale=C.UTF-8"})) != 0) {
      why_ = "initdb failed";
      return;
    }
    stop_ = with({bin + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "stop"});
    if (Run(with({bin + "/pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/pg.log", "-w", "-t", "30", "-o",
                  "-k " + dir_ + " -c listen_addresses='' -c fsync=off", "start"}),
            true) != 0) {
      why_ = "pg_ctl start failed (see " + dir_ + "/pg.log)";
      stop_.clear();
      return;
    }
    running_ = true;
  }
  ~PostgresCluster() {
    if (!stop_.empty()) Run(stop_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool running() const { return running_; }
  const std::string& why() const { return why_; }
  std::string uri() const { return "postgresql://postgres@/postgres?host=" + dir_; }

 private:
  static std::string BinDir() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
      std::string d = std::string("/usr/lib/postgresql/") + v + "/bin";
      if (std::filesystem::exists(d + "/initdb")) return d;
    }
    return "";
  }
  // Runs a program without a shell, its output into the cluster's log; the exit code.
  int Run(std::vector<std::string> argv, bool start = false) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    std::string log = dir_ + "/commands.log";
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (start) posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_, why_;
  std::vector<std::string> stop_;
  bool running_ = false;
};

}  // namespace qf::testing
