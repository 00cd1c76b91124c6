/*
 * Keeps preferences in an in-memory map that answers all reads, and brings it to disk through a
 * backend only on Save or Close. Setters and deletes change the map and record the touched keys;
 * Save passes both to the backend and forgets the keys once the write succeeds. Open first closes
 * the current store, then loads the file, moving a damaged one aside and starting a new one in its
 * place. Without a backend the same calls work purely in memory.
 */
#include "platform/prefs/prefs_store.h"

#include <filesystem>
#include <system_error>

#include "platform/core/debug.h"
#include "platform/core/set_aside.h"

namespace qf {
namespace {

namespace fs = std::filesystem;

// Renames every file of a damaged store to <file>.corrupt-<stamp> (with -2, -3... when a
// name is taken) and removes the scratch files. Nothing holding data is ever deleted.
bool MoveAside(const std::vector<std::string>& files, const std::vector<std::string>& scratch,
               std::string* mainTarget, std::string* error) {
  // One suffix, chosen from the main file, serves the whole set, so files that belong together can
  // still be matched after the move.
  const std::string suffix = SetAsideSuffix(files[0]);
  std::error_code ec;
  for (size_t i = 0; i < files.size(); ++i) {
    // Side files need not exist at any given moment, so a missing one is skipped.
    if (!fs::exists(files[i], ec)) continue;
    fs::rename(files[i], files[i] + suffix, ec);
    if (ec) {
      *error = "cannot move " + files[i] + " aside: " + ec.message();
      return false;
    }
  }
  // Scratch files go only after every rename has succeeded; a failure to remove one is ignored.
  for (const std::string& f : scratch) fs::remove(f, ec);
  *mainTarget = files[0] + suffix;
  return true;
}

std::unique_ptr<PrefsBackend> MakeBackend(PrefsBackendKind kind, const std::string& path) {
  return kind == PrefsBackendKind::Sqlite ? MakeSqliteBackend(path) : MakeAtomicFileBackend(path);
}

}  // namespace

// The atomic file backend writes these names into its file and compares them on load, so changing
// one would make existing files read as damaged.
const char* TypeName(PrefsType type) {
  switch (type) {
    case PrefsType::Int: return "int";
    case PrefsType::Float: return "float";
    case PrefsType::String: return "string";
  }
  return "?";
}

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() { Close(); }

// The members are filled only at the very end. Since Close has already emptied them, any failure
// on the way leaves a working, empty in-memory store. movedAside_ is the exception: it stays set
// if the damaged file was moved but the new one could not be opened.
bool PrefsStore::Open(const std::string& path, std::string* error, PrefsBackendKind kind) {
  Close();
  movedAside_.clear();
  auto fail = [&](const std::string& message) {
    Debug::LogError("preferences: " + message + "; using in-memory values until restart");
    if (error) *error = message;
    return false;
  };

  std::unique_ptr<PrefsBackend> backend = MakeBackend(kind, path);
  PrefsMap loaded;
  std::string message;
  PrefsBackend::LoadResult result = backend->Load(loaded, &message);
  const bool salvage = result == PrefsBackend::LoadResult::Unwritable;
  if (result == PrefsBackend::LoadResult::Damaged || salvage) {
    // Only Unwritable promises a complete set of values. After Damaged, whatever was loaded may be
    // partial and is dropped.
    PrefsMap kept = salvage ? std::move(loaded) : PrefsMap();
    // Both lists are copied out now because the backend is gone by the time the files are moved.
    std::vector<std::string> files = backend->Files();
    std::vector<std::string> scratch = backend->ScratchFiles();
    backend.reset();  // release the file before renaming it
    std::string target, moveError;
    if (!MoveAside(files, scratch, &target, &moveError)) {
      return fail(path + " is damaged (" + message + ") and " + moveError);
    }
    Debug::LogError("preferences: " + path + " is damaged (" + message + "); moved it to " + target +
                    (salvage ? " and rebuilt the store from its values" : " and starting with default values"));
    movedAside_ = target;
    backend = MakeBackend(kind, path);
    loaded.clear();
    result = backend->Load(loaded, &message);
    // A second Damaged or Unwritable on the new file becomes Failed, so the move aside is tried
    // once and never loops.
    if (result != PrefsBackend::LoadResult::Ok) result = PrefsBackend::LoadResult::Failed;
    if (result == PrefsBackend::LoadResult::Ok && salvage) {
      // Every value read from the damaged file goes into the new one at once.
      std::set<std::string> keys;
      for (const auto& [k, v] : kept) keys.insert(k);
      std::string writeError;
      if (!backend->Write(kept, keys, &writeError))
        Debug::LogError("preferences: cannot write the rebuilt store " + path + ": " + writeError);
      loaded = std::move(kept);
    }
  } else if (result == PrefsBackend::LoadResult::Ok && !message.empty()) {
    // Ok with a message means that some values were left out; the rest of the store is used as
    // usual.
    Debug::LogWarning("preferences: " + path + ": " + message + "; they read as their defaults");
    message.clear();
  }
  if (result == PrefsBackend::LoadResult::Failed) return fail("cannot open " + path + ": " + message);

  values_ = std::move(loaded);
  changed_.clear();
  backend_ = std::move(backend);
  path_ = path;
  return true;
}

// Reads through a backend of its own and touches no member of an open store. Unwritable passes as
// success, with its message logged, because all values were read. On failure *values is left as it
// was.
bool PrefsStore::ReadOnly(const std::string& path, PrefsMap* values, std::string* error) {
  std::unique_ptr<PrefsBackend> backend = MakeSqliteBackend(path, /*readOnly=*/true);
  std::string message;
  PrefsMap loaded;
  PrefsBackend::LoadResult result = backend->Load(loaded, &message);
  if (result == PrefsBackend::LoadResult::Damaged) {
    if (error) *error = path + " is damaged (" + message + "); the game will set it aside when it next starts";
    return false;
  }
  if (result == PrefsBackend::LoadResult::Failed) {
    if (error) *error = "cannot open " + path + ": " + message;
    return false;
  }
  if (!message.empty()) Debug::LogWarning("preferences: " + path + ": " + message);
  *values = std::move(loaded);
  return true;
}

// Save must come first, while the backend, the values and the changed keys are still there.
void PrefsStore::Close() {
  Save();
  backend_.reset();
  path_.clear();
  values_.clear();
  changed_.clear();
}

std::optional<PrefsValue> PrefsStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // A value of another type is not converted: a key stored as float 2.0 gives def here. GetFloat
  // and GetString follow the same rule.
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefsStore::SetInt(const std::string& key, int32_t value) { Set(key, value); }
void PrefsStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void PrefsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void PrefsStore::Set(const std::string& key, PrefsValue value) {
  auto it = values_.find(key);
  // The comparison covers the type as well, so replacing int 1 with float 1.0 counts as a change.
  // NaN equals nothing, so setting it again is recorded each time.
  if (it != values_.end() && it->second == value) return;  // unchanged: nothing to write
  values_[key] = std::move(value);
  changed_.insert(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
  // A key in changed_ but absent from values_ tells the backend to delete it. Deleting an unknown
  // key records nothing and causes no write.
  if (values_.erase(key)) changed_.insert(key);
}

void PrefsStore::DeleteAll() {
  // The keys must be noted before the map is cleared, or the backend would not learn what to
  // delete.
  for (const auto& [key, value] : values_) changed_.insert(key);
  values_.clear();
}

bool PrefsStore::Save() {
  if (changed_.empty()) return true;
  // In memory there is nowhere to write, so the record is dropped and the call counts as a
  // success.
  if (!backend_) {
    changed_.clear();
    return true;
  }
  std::string error;
  // On failure changed_ stays whole, so the next Save sends these keys again together with any
  // newer ones.
  if (!backend_->Write(values_, changed_, &error)) {
    Debug::LogError("preferences: cannot save " + path_ + ": " + error + " (changes kept, will retry)");
    return false;
  }
  changed_.clear();
  return true;
}

}  // namespace qf
