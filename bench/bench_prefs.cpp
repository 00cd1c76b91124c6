// Cost of a preferences Save against the raw cost of getting the same bytes to disk.
//
// BM_PrefsWriteSave/<keys>             one int write + Save on the SQLite store (the one the game uses)
// BM_PrefsWriteSave_AtomicFile/<keys>  the same on the whole-file design (temp + fsync + rename + dir fsync)
// BM_RawWriteFsync/<bytes>             pwrite of <bytes> at the start of a file + fsync
//
// <keys> is the number of keys in the store (a player has a few hundred). The raw benchmark runs
// with the bytes one Save writes: one WAL frame (page + 24-byte frame header) for SQLite, the
// whole file for the other design. Files go to $QF_BENCH_DIR, else the system temp folder;
// that must be a real disk, not tmpfs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;

constexpr long kTmpfsMagic = 0x01021994;

const std::string& BenchDir() {
  static std::string dir = [] {
    const char* env = std::getenv("QF_BENCH_DIR");
    std::string base = env && *env ? env : fs::temp_directory_path().string();
    std::string tmpl = base + "/qf-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    struct statfs st {};
    if (statfs(tmpl.c_str(), &st) == 0 && static_cast<long>(st.f_type) == kTmpfsMagic) {
      std::fprintf(stderr, "warning: %s is on tmpfs; fsync costs nothing there, set QF_BENCH_DIR\n", tmpl.c_str());
    }
    return tmpl;
  }();
  return dir;
}

// A player's data: per-level records, ball and track purchases, settings, positions.
void FillPlayer(qf::PrefsStore& s, int keys) {
  for (int i = 0; static_cast<int>(s.All().size()) < keys; ++i) {
    switch (i % 6) {
      case 0: s.SetInt("Best_Shots_" + std::to_string(i / 6 + 1), 3 + i % 5); break;
      case 1: s.SetFloat("Best_Time_" + std::to_string(i / 6 + 1), 30.5f + static_cast<float>(i)); break;
      case 2: s.SetInt("IsBest_FixedShots_" + std::to_string(i / 6 + 1), i % 2); break;
      case 3: s.SetInt("Ball_" + std::to_string(i / 6 + 1) + "_Status", 1); break;
      case 4: s.SetFloat("X_Checkpoint" + std::to_string(i / 6), 12.25f * static_cast<float>(i)); break;
      case 5: s.SetString("Note_" + std::to_string(i / 6), "reward collected on day " + std::to_string(i)); break;
    }
  }
  s.SetInt("Credits", 0);
}

void WriteSave(benchmark::State& state, qf::PrefsBackendKind kind, const char* file) {
  const std::string path = BenchDir() + "/" + file;
  fs::remove(path);
  qf::PrefsStore store;
  if (!store.Open(path, nullptr, kind)) {
    state.SkipWithError("cannot open the store");
    return;
  }
  FillPlayer(store, static_cast<int>(state.range(0)));
  store.Save();
  int32_t credits = 0;
  for (auto _ : state) {
    store.SetInt("Credits", ++credits);
    if (!store.Save()) {
      state.SkipWithError("save failed");
      break;
    }
  }
  store.Close();
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}

void BM_PrefsWriteSave(benchmark::State& state) { WriteSave(state, qf::PrefsBackendKind::Sqlite, "prefs.db"); }

void BM_PrefsWriteSave_AtomicFile(benchmark::State& state) {
  WriteSave(state, qf::PrefsBackendKind::AtomicFile, "prefs.json");
}

void BM_RawWriteFsync(benchmark::State& state) {
  const std::string path = BenchDir() + "/raw.bin";
  const std::string data(static_cast<size_t>(state.range(0)), 'x');
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::pwrite(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0) {
    state.SkipWithError("cannot write the file");
    if (fd >= 0) ::close(fd);
    return;
  }
  for (auto _ : state) {
    if (::pwrite(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
  }
  ::close(fd);
}

// Bytes one Save of the whole-file design writes for a store of `keys` keys.
int64_t AtomicFileBytes(int keys) {
  const std::string path = BenchDir() + "/size.json";
  qf::PrefsStore store;
  store.Open(path, nullptr, qf::PrefsBackendKind::AtomicFile);
  FillPlayer(store, keys);
  store.Close();
  return static_cast<int64_t>(fs::file_size(path));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  constexpr int64_t kWalFrameBytes = 4096 + 24;  // one changed page per Save
  for (int keys : {300, 3000}) {
    benchmark::RegisterBenchmark("BM_PrefsWriteSave", BM_PrefsWriteSave)->Arg(keys)->UseRealTime();
    benchmark::RegisterBenchmark("BM_PrefsWriteSave_AtomicFile", BM_PrefsWriteSave_AtomicFile)
        ->Arg(keys)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("BM_RawWriteFsync", BM_RawWriteFsync)->Arg(kWalFrameBytes)->UseRealTime();
  for (int keys : {300, 3000}) {
    benchmark::RegisterBenchmark("BM_RawWriteFsync", BM_RawWriteFsync)->Arg(AtomicFileBytes(keys))->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(BenchDir());
  return 0;
}
