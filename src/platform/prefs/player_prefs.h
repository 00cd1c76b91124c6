// The game's preferences: a static facade over one PrefsStore.
//
// The app installs the store file with Open(DataDir::File(PrefsStore::kFileName)).
// Until then (and in unit tests) an in-memory store is used; UseMemoryStore() gives a fresh one.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/prefs/prefs_store.h"

namespace qf {

class PlayerPrefs {
 public:
  static bool Open(const std::string& path, std::string* error = nullptr);
  // True after Open failed in this run (the file is held by another copy of the game, or
  // cannot be read or written): the run plays on from memory and keeps nothing.
  static bool NotSavedThisRun();
  static void Close();  // saves, then continues with an empty in-memory store
  static void UseMemoryStore();  // drops the current store (saving it) for a fresh in-memory one
  static PrefsStore& Current();

  static int32_t GetInt(const std::string& key, int32_t def = 0) { return Current().GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0.0f) { return Current().GetFloat(key, def); }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return Current().GetString(key, def);
  }
  static void SetInt(const std::string& key, int32_t value) { Current().SetInt(key, value); }
  static void SetFloat(const std::string& key, float value) { Current().SetFloat(key, value); }
  static void SetString(const std::string& key, const std::string& value) { Current().SetString(key, value); }
  static bool HasKey(const std::string& key) { return Current().HasKey(key); }
  static void DeleteKey(const std::string& key) { Current().DeleteKey(key); }
  static void DeleteAll() { Current().DeleteAll(); }
  static bool Save() { return Current().Save(); }
};

}  // namespace qf
