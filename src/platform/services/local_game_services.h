// LocalGameServices: the game-services backend that needs no network. The "cloud" is a folder
// outside the game's data folder (default $XDG_DATA_HOME/quillfen-cloud, else
// ~/.local/share/quillfen-cloud; QUILLFEN_CLOUD_DIR overrides), one subfolder per account:
//
//   <root>/<account>/saves/<name>.json     {"description", "saved_at_ms", "data"}
//   <root>/<account>/achievements.json     {"<id>": {"unlocked", "steps", "unlocked_at_ms"}}
//
// so deleting the data folder and signing in again brings the progress back, as a reinstall
// does on a phone. Signing in takes an account name only (this machine's user owns the folder).
// The account signed in last is remembered in the session file inside the data folder; a
// configured account (settings) signs in silently too. Files are replaced atomically.
#pragma once

#include <string>

#include "platform/services/game_services.h"

namespace qf {

class LocalGameServices final : public GameServices {
 public:
  // root empty: DefaultRoot(). sessionPath: the session file (empty: remember nothing).
  LocalGameServices(std::string root, std::string sessionPath, std::string configuredAccount);

  static std::string DefaultRoot();
  const std::string& root() const { return root_; }

  const char* backendName() const override { return "local"; }
  bool usesNetwork() const override { return false; }
  bool needsPassword() const override { return false; }
  std::string suggestedAccount() const override;

  void Authenticate(DoneFn done) override;
  void SignIn(const std::string& account, const std::string& password, bool create, DoneFn done) override;
  void SignOut() override;
  bool IsAuthenticated() const override { return !account_.empty(); }
  std::string UserName() const override { return account_; }

  void OpenSavedGame(const std::string& name, MetadataFn done) override;
  void ReadSavedGame(const SavedGameMetadata& opened, BytesFn done) override;
  void CommitSavedGame(const SavedGameMetadata& opened, const std::vector<uint8_t>& bytes,
                       const std::string& description, int64_t savedAtMs, MetadataFn done) override;

  void UnlockAchievement(const std::string& id, DoneFn done) override;
  void IncrementAchievement(const std::string& id, int steps, int totalSteps, DoneFn done) override;
  void LoadAchievements(AchievementsFn done) override;

 private:
  std::string AccountDir() const;
  std::string SavePath(const std::string& name) const;
  GameServicesStatus UseAccount(const std::string& account);
  GameServicesStatus ChangeAchievement(const std::string& id, int steps, int totalSteps);

  std::string root_, sessionPath_, configuredAccount_;
  std::string account_;
};

}  // namespace qf
