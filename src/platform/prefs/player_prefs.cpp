#include "platform/prefs/player_prefs.h"

namespace qf {
namespace {
// Never destroyed: the app calls Close() at quit, and a store outliving static destruction
// cannot log into an already destroyed logger.
PrefsStore*& Instance() {
  static PrefsStore* store = new PrefsStore();
  return store;
}
}  // namespace

namespace {
bool& OpenFailed() {
  static bool failed = false;
  return failed;
}
}  // namespace

bool PlayerPrefs::Open(const std::string& path, std::string* error) {
  bool ok = Current().Open(path, error);
  OpenFailed() = !ok;
  return ok;
}
bool PlayerPrefs::NotSavedThisRun() { return OpenFailed(); }
void PlayerPrefs::Close() { Current().Close(); }

void PlayerPrefs::UseMemoryStore() {
  delete Instance();  // saves a file-backed store first
  Instance() = new PrefsStore();
}

PrefsStore& PlayerPrefs::Current() { return *Instance(); }

}  // namespace qf
