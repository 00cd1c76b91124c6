/*
 * Keeps accounts, saves and achievements as JSON files in a folder on this machine. An account is
 * a folder under the root, with one file per save and one for its achievements. UseAccount sets
 * account_, from which the other paths are built, so signing in comes first. Operations do their
 * file work inside the call and only Post the outcome, which gives callers the same late answers
 * as a network backend.
 */
#include "platform/services/local_game_services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/debug.h"
#include "platform/services/cloud_session_file.h"

namespace qf {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A missing file and a damaged one both give nullopt, so callers treat a damaged save as never
// written. Only damage is logged, since a missing file is normal for a new account.
std::optional<json> ReadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogWarning("local cloud: " + path + " is damaged; ignored");
    return std::nullopt;
  }
  return j;
}

// Writes a temporary file beside the target and then renames it over the target. On POSIX systems
// the rename replaces in one step, so a failed write leaves the earlier content readable.
bool WriteJson(const std::string& path, const json& j) {
  std::error_code ec;
  // The error code is not looked at here, because a folder that could not be made shows up as a
  // failed write below.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename. The flush brings buffered write errors
    // to light while they can still stop it.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump(1, ' ', false, json::error_handler_t::replace);
    out.flush();
    if (!out) {
      Debug::LogWarning("local cloud: cannot write " + tmp);
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogWarning("local cloud: cannot replace " + path);
    return false;
  }
  return true;
}

int64_t Int(const json& j, const char* key) {
  return j.contains(key) && j[key].is_number_integer() ? j[key].get<int64_t>() : 0;
}
bool Bool(const json& j, const char* key) { return j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); }

// Any readable object counts as an existing save, even without a time; savedAtMs is then 0 and a
// commit with a later time replaces it.
SavedGameMetadata MetaFrom(const std::string& name, const std::optional<json>& j) {
  SavedGameMetadata m;
  m.name = name;
  if (!j) return m;
  m.exists = true;
  if (j->contains("description") && (*j)["description"].is_string()) m.description = (*j)["description"];
  if (j->contains("saved_at_ms") && (*j)["saved_at_ms"].is_number_integer()) m.savedAtMs = (*j)["saved_at_ms"];
  return m;
}

}  // namespace

// An empty root selects the default folder. An empty session path turns remembering off, and the
// session file is then neither read, written nor removed.
LocalGameServices::LocalGameServices(std::string root, std::string sessionPath, std::string configuredAccount)
    : root_(root.empty() ? DefaultRoot() : std::move(root)),
      sessionPath_(std::move(sessionPath)),
      configuredAccount_(std::move(configuredAccount)) {}

// An empty variable counts as unset. With only HOME=/home/me set the result is
// /home/me/.local/share/quillfen-cloud; without HOME the same path starts at /tmp.
std::string LocalGameServices::DefaultRoot() {
  if (const char* env = std::getenv("QUILLFEN_CLOUD_DIR"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quillfen-cloud";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/quillfen-cloud";
}

// A session written by another backend is passed over, so its account name does not turn into a
// local folder.
std::string LocalGameServices::suggestedAccount() const {
  if (!sessionPath_.empty())
    if (auto s = CloudSessionFile::Read(sessionPath_); s && s->backend == "local") return s->account;
  return configuredAccount_;
}

std::string LocalGameServices::AccountDir() const { return root_ + "/" + account_; }
// The name goes into the path as it is, so callers check it with IsValidAccountName first. Root
// /c, account amy and save slot1 give /c/amy/saves/slot1.json.
std::string LocalGameServices::SavePath(const std::string& name) const {
  return AccountDir() + "/saves/" + name + ".json";
}

// Makes the account folder if needed and switches to it. An existing folder is no error, so new
// and returning accounts take the same path. account_ changes only after the folder is there, so a
// failure leaves the current account signed in.
GameServicesStatus LocalGameServices::UseAccount(const std::string& account) {
  if (!IsValidAccountName(account)) return GameServicesStatus::InvalidInput;
  std::error_code ec;
  fs::create_directories(root_ + "/" + account, ec);
  if (ec) {
    Debug::LogWarning("local cloud: cannot create " + root_ + "/" + account + ": " + ec.message());
    return GameServicesStatus::Failure;
  }
  account_ = account;
  if (!sessionPath_.empty()) CloudSessionFile::Write(sessionPath_, {"local", "", account, "", 0});
  return GameServicesStatus::Success;
}

// Takes the suggested account without asking; with none remembered or configured the answer is
// NotAuthenticated and no folder is made.
void LocalGameServices::Authenticate(DoneFn done) {
  std::string account = suggestedAccount();
  GameServicesStatus st = account.empty() ? GameServicesStatus::NotAuthenticated : UseAccount(account);
  Post([done, st] { done(st); });
}

// A new name creates the account and a known one reopens it, so the outcome is that of UseAccount
// alone.
void LocalGameServices::SignIn(const std::string& account, const std::string& password, bool create, DoneFn done) {
  GameServicesStatus st = UseAccount(account);
  Post([done, st] { done(st); });
}

// Only the memory of the account goes; its folder stays, and a later sign-in finds the saves
// again.
void LocalGameServices::SignOut() {
  account_.clear();
  if (!sessionPath_.empty()) CloudSessionFile::Remove(sessionPath_);
}

void LocalGameServices::OpenSavedGame(const std::string& name, MetadataFn done) {
  if (!IsAuthenticated()) return Post([done, name] { done(GameServicesStatus::NotAuthenticated, {name}); });
  if (!IsValidAccountName(name)) return Post([done, name] { done(GameServicesStatus::InvalidInput, {name}); });
  SavedGameMetadata m = MetaFrom(name, ReadJson(SavePath(name)));
  Post([done, m] { done(GameServicesStatus::Success, m); });
}

void LocalGameServices::ReadSavedGame(const SavedGameMetadata& opened, BytesFn done) {
  if (!IsAuthenticated()) return Post([done] { done(GameServicesStatus::NotAuthenticated, {}); });
  if (!IsValidAccountName(opened.name)) return Post([done] { done(GameServicesStatus::InvalidInput, {}); });
  std::vector<uint8_t> bytes;
  // A save that was never written, or has no text data, answers Success with empty bytes.
  if (auto j = ReadJson(SavePath(opened.name)); j && j->contains("data") && (*j)["data"].is_string()) {
    std::string d = (*j)["data"];
    bytes.assign(d.begin(), d.end());
  }
  Post([done, bytes] { done(GameServicesStatus::Success, bytes); });
}

void LocalGameServices::CommitSavedGame(const SavedGameMetadata& opened, const std::vector<uint8_t>& bytes,
                                        const std::string& description, int64_t savedAtMs, MetadataFn done) {
  const std::string name = opened.name;
  if (!IsAuthenticated()) return Post([done, name] { done(GameServicesStatus::NotAuthenticated, {name}); });
  if (!IsValidAccountName(name)) return Post([done, name] { done(GameServicesStatus::InvalidInput, {name}); });
  const std::string path = SavePath(name);
  SavedGameMetadata stored = MetaFrom(name, ReadJson(path));
  GameServicesStatus st = GameServicesStatus::Success;
  // The later save wins and equal times overwrite. With 500 stored, a commit at 400 writes nothing
  // and answers Success with the stored metadata.
  if (!stored.exists || stored.savedAtMs <= savedAtMs) {
    json j = {{"description", description},
              {"saved_at_ms", savedAtMs},
              {"data", std::string(bytes.begin(), bytes.end())}};
    // Updated only after the write worked, so on failure the answer still describes the earlier
    // save.
    if (WriteJson(path, j)) stored = MetaFrom(name, j);
    else st = GameServicesStatus::Failure;
  }
  Post([done, st, stored] { done(st, stored); });
}

// Shared by unlock and increment: reads the account's achievements, changes one entry and writes
// the whole file back. A totalSteps of 0 means unlock now; otherwise steps are added towards that
// total.
GameServicesStatus LocalGameServices::ChangeAchievement(const std::string& id, int steps, int totalSteps) {
  if (!IsAuthenticated()) return GameServicesStatus::NotAuthenticated;
  if (id.empty() || steps < 0 || totalSteps < 0) return GameServicesStatus::InvalidInput;
  const std::string path = AccountDir() + "/achievements.json";
  json all = ReadJson(path).value_or(json::object());
  // Indexing adds a null entry for an unknown id, which the next line turns into an object, as it
  // does with a damaged one.
  json& a = all[id];
  if (!a.is_object()) a = json::object();
  bool unlocked = Bool(a, "unlocked");
  // Returning here keeps the time of the first unlock and saves a write.
  if (unlocked) return GameServicesStatus::Success;
  int current = static_cast<int>(Int(a, "steps"));
  if (totalSteps == 0) {
    unlocked = true;  // a plain unlock
  } else {
    // With a total of 10, 7 plus 2 gives 9 and stays locked; 8 plus 5 is capped at 10 and unlocks.
    current = std::min(totalSteps, current + steps);
    unlocked = current >= totalSteps;
  }
  a["steps"] = current;
  a["unlocked"] = unlocked;
  if (unlocked) a["unlocked_at_ms"] = SaveClockMs();
  return WriteJson(path, all) ? GameServicesStatus::Success : GameServicesStatus::Failure;
}

void LocalGameServices::UnlockAchievement(const std::string& id, DoneFn done) {
  GameServicesStatus st = ChangeAchievement(id, 0, 0);
  Post([done, st] { if (done) done(st); });
}

void LocalGameServices::IncrementAchievement(const std::string& id, int steps, int totalSteps, DoneFn done) {
  // The minimum of 1 keeps a total of 0 from being read as a plain unlock: adding 0 steps then
  // leaves the achievement locked.
  GameServicesStatus st = ChangeAchievement(id, steps, std::max(1, totalSteps));
  Post([done, st] { if (done) done(st); });
}

void LocalGameServices::LoadAchievements(AchievementsFn done) {
  if (!IsAuthenticated()) return Post([done] { done(GameServicesStatus::NotAuthenticated, {}); });
  std::vector<AchievementState> list;
  // Without a file the account has touched nothing yet, and the answer is Success with an empty
  // list.
  if (auto all = ReadJson(AccountDir() + "/achievements.json"))
    for (auto& [id, a] : all->items()) {
      if (!a.is_object()) continue;
      AchievementState s;
      s.id = id;
      s.unlocked = Bool(a, "unlocked");
      s.currentSteps = static_cast<int>(Int(a, "steps"));
      s.unlockedAtMs = Int(a, "unlocked_at_ms");
      list.push_back(s);
    }
  Post([done, list] { done(GameServicesStatus::Success, list); });
}

}  // namespace qf
