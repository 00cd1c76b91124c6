// Internal: the on-disk side of PrefsStore. Two designs exist; the store uses the SQLite one
// (see docs/architecture.md, "Preferences store"), the other is kept for the benchmark.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs/prefs_value.h"

namespace qf {

enum class PrefsBackendKind { Sqlite, AtomicFile };

class PrefsBackend {
 public:
  enum class LoadResult { Ok, Damaged, Failed, Unwritable };

  virtual ~PrefsBackend() = default;
  // Opens (creating when absent) the file and reads every value into out. Ok may come with a
  // message naming values that could not be read and were left out.
  // Damaged: the file exists but is not a readable store (message says why); nothing was written to it.
  // Failed: the file could not be opened at all (permissions, I/O); nothing was written to it.
  // Unwritable: every value was read into out, but damage (to the file header) keeps SQLite
  // from writing the file; the store is to be rebuilt from those values.
  virtual LoadResult Load(PrefsMap& out, std::string* message) = 0;
  // Makes the current values durable. `all` is the whole map, `changed` the keys set or
  // deleted since the last successful write (absent from `all` means deleted).
  virtual bool Write(const PrefsMap& all, const std::set<std::string>& changed, std::string* error) = 0;
  // The files that make up the store on disk (main file first); moved aside together when damaged.
  virtual std::vector<std::string> Files() const = 0;
  // Files that only hold derived state and can be removed safely after a move aside.
  virtual std::vector<std::string> ScratchFiles() const { return {}; }
};

// readOnly: reads the values and closes; creates, converts and writes nothing.
std::unique_ptr<PrefsBackend> MakeSqliteBackend(const std::string& path, bool readOnly = false);
std::unique_ptr<PrefsBackend> MakeAtomicFileBackend(const std::string& path);

}  // namespace qf
