// GameServices: the game-services platform the game signs in to — the player's account, saved games
// kept in the cloud and achievements. The engine holds one as a system; the desktop has two
// backends behind this interface: LocalGameServices (a "cloud" folder on this machine, no network)
// and HttpGameServices (our quillfen-cloud service over HTTP).
//
// Every operation answers through its callback, always later (never inside the call) and always
// on the main thread during OnFrameBegin, the way a phone's service answers. Callers that may be
// destroyed before the answer capture a Ref and check it.
//
// Saved games: one per account and name. Each commit carries the time it was saved on the device
// (savedAtMs); the store keeps the most recently saved version, so two devices (or two quick
// uploads arriving out of order) resolve to the later save.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"

namespace qf {

enum class GameServicesStatus {
  Success,
  NotAuthenticated,  // no signed-in account, or the session has expired
  BadCredentials,    // unknown account or wrong password
  AccountExists,     // creating an account whose name is taken
  InvalidInput,      // an account name or password the service does not accept
  RateLimited,       // too many sign-in attempts; try again later
  NetworkError,      // the service could not be reached
  Failure,           // anything else (a damaged answer, a store that cannot be written)
};
const char* StatusName(GameServicesStatus status);

struct SavedGameMetadata {
  std::string name;
  std::string description;
  int64_t savedAtMs = 0;  // 0: never written
  bool exists = false;
};

struct AchievementState {
  std::string id;
  bool unlocked = false;
  int currentSteps = 0;
  int64_t unlockedAtMs = 0;
};

class GameServices : public EngineSystem {
 public:
  using DoneFn = std::function<void(GameServicesStatus)>;
  using MetadataFn = std::function<void(GameServicesStatus, const SavedGameMetadata&)>;
  using BytesFn = std::function<void(GameServicesStatus, const std::vector<uint8_t>&)>;
  using AchievementsFn = std::function<void(GameServicesStatus, const std::vector<AchievementState>&)>;

  virtual const char* backendName() const = 0;
  // True when the backend talks to a server (so a connectivity check means something).
  virtual bool usesNetwork() const = 0;
  // True when signing in by hand asks for a password as well as the account name.
  virtual bool needsPassword() const = 0;
  // The account to offer in the sign-in popup (the last one used, or the configured one).
  virtual std::string suggestedAccount() const = 0;

  // Silent sign-in with what this device remembers (the account or a session that has not expired).
  virtual void Authenticate(DoneFn done) = 0;
  // Sign-in by hand. create = make a new account first. The password is used for this call only:
  // it is never stored or logged.
  virtual void SignIn(const std::string& account, const std::string& password, bool create, DoneFn done) = 0;
  // Forgets the session on this device.
  virtual void SignOut() = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string UserName() const = 0;

  // Opens the saved game `name` of the signed-in account (metadata with exists = false when it
  // was never written).
  virtual void OpenSavedGame(const std::string& name, MetadataFn done) = 0;
  // Reads the content of an opened saved game (empty when it was never written).
  virtual void ReadSavedGame(const SavedGameMetadata& opened, BytesFn done) = 0;
  // Writes new content; savedAtMs is the time of this save on the device. The answer carries the
  // metadata that is now stored (an older save than the stored one leaves the stored one).
  virtual void CommitSavedGame(const SavedGameMetadata& opened, const std::vector<uint8_t>& bytes,
                               const std::string& description, int64_t savedAtMs, MetadataFn done) = 0;

  // Achievements of the signed-in account: unlock one, or add steps to one that unlocks at
  // totalSteps; list every achievement the account has touched.
  virtual void UnlockAchievement(const std::string& id, DoneFn done) = 0;
  virtual void IncrementAchievement(const std::string& id, int steps, int totalSteps, DoneFn done) = 0;
  virtual void LoadAchievements(AchievementsFn done) = 0;

  // Delivers the answers queued by Post.
  void OnFrameBegin() override;
  size_t pendingAnswers() const { return answers_.size(); }

 protected:
  // Queues an answer for the next frame begin.
  void Post(std::function<void()> answer) { answers_.push_back(std::move(answer)); }

 private:
  std::deque<std::function<void()>> answers_;
};

// Milliseconds since the Unix epoch, strictly increasing within this process, so two saves made
// in the same millisecond still order.
int64_t SaveClockMs();

// An account name both backends accept: 1-32 characters of A-Z a-z 0-9 _ . - , not starting
// with '.' (it names a folder of the local backend).
bool IsValidAccountName(const std::string& name);

}  // namespace qf
