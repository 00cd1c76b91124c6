// Key/value preferences: int32, float32 and UTF-8 string values by key.
//
// Reads and writes act on an in-memory copy; Save() makes every change durable in one
// atomic step. A store that was never opened (or was closed) lives in memory only.
// A store file SQLite cannot read is moved aside as <name>.corrupt-YYYYMMDD-HHMMSS and the
// store starts empty; a single unreadable value is skipped (logged) and the rest kept.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/prefs/prefs_backend.h"
#include "platform/prefs/prefs_value.h"

namespace qf {

class PrefsStore {
 public:
  // File name of the store inside the data folder.
  static constexpr const char* kFileName = "prefs.db";

  PrefsStore();  // in memory, empty
  ~PrefsStore();  // saves pending changes
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Loads the store at path (created when absent). Pending changes of a previously open
  // file are saved first. Returns false with a message when the file cannot be used at all;
  // the store is then empty and in memory, and the file is left untouched.
  bool Open(const std::string& path, std::string* error = nullptr,
            PrefsBackendKind kind = PrefsBackendKind::Sqlite);
  // Reads every value of the SQLite store at path without changing anything on disk: no file
  // is created, converted or set aside (a damaged store is reported and left as it is).
  static bool ReadOnly(const std::string& path, PrefsMap* values, std::string* error);
  // Saves pending changes and returns to an empty in-memory store.
  void Close();
  bool IsOpen() const { return backend_ != nullptr; }
  const std::string& Path() const { return path_; }
  // Where the last Open moved a damaged file to; empty when it did not.
  const std::string& MovedAsidePath() const { return movedAside_; }

  // A key holding a value of another type reads as the default.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  std::optional<PrefsValue> Get(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  const PrefsMap& All() const { return values_; }

  // A set replaces the key's value and its type.
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void Set(const std::string& key, PrefsValue value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  bool HasUnsavedChanges() const { return !changed_.empty(); }
  // Writes pending changes to disk (nothing to do in memory). On failure the changes stay
  // pending, an error is logged and false is returned; the next Save retries.
  bool Save();

 private:
  std::string path_;
  std::string movedAside_;
  std::unique_ptr<PrefsBackend> backend_;
  PrefsMap values_;
  std::set<std::string> changed_;
};

}  // namespace qf
