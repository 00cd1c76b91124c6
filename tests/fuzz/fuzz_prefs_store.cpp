// The preferences store file (prefs.db): any bytes open as a store (damage set aside, unreadable
// values skipped) or fail with a message, in the game's mode and in the read-only look; a store
// that opened takes a write.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/prefs/prefs_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
std::string Folder() {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qf-fuzz-prefs-XXXXXX").string();
    return std::string(mkdtemp(tmpl.data()));
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  const std::string dir = Folder();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
  const std::string path = dir + "/prefs.db";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  qf::PrefsMap values;
  std::string error;
  if (!qf::PrefsStore::ReadOnly(path, &values, &error)) fuzz::Require(!error.empty(), "a refused look says why");

  qf::PrefsStore store;
  if (store.Open(path, &error)) {
    store.SetInt("Credits", 7);
    fuzz::Require(store.Save(), "an opened store saves");
    fuzz::Require(store.GetInt("Credits") == 7, "a saved value reads back");
  }
  store.Close();
  return 0;
}
