// HttpGameServices: the game-services backend that talks to our quillfen-cloud service over HTTP
// through the engine's web requests (WebRequestSystem). Sign-in sends the account name and the
// password once (POST /v1/sessions, or /v1/accounts to create the account) and keeps only the
// session token the service answers with, in the 0600 session file; a silent sign-in checks that
// token (GET /v1/me). Every other call carries it as "Authorization: Bearer". The service's JSON
// interface is described in server/cloud/cloud_http.h.
#pragma once

#include <memory>
#include <string>

#include "platform/services/game_services.h"
#include "platform/services/web_request.h"

namespace qf {

class HttpGameServices final : public GameServices {
 public:
  // address: "http://host:port" (no trailing '/'); sessionPath: the session file.
  HttpGameServices(std::string address, std::string sessionPath, std::string configuredAccount);

  const std::string& address() const { return address_; }

  const char* backendName() const override { return "service"; }
  bool usesNetwork() const override { return true; }
  bool needsPassword() const override { return true; }
  std::string suggestedAccount() const override;

  void Authenticate(DoneFn done) override;
  void SignIn(const std::string& account, const std::string& password, bool create, DoneFn done) override;
  void SignOut() override;
  bool IsAuthenticated() const override { return !token_.empty(); }
  std::string UserName() const override { return account_; }

  void OpenSavedGame(const std::string& name, MetadataFn done) override;
  void ReadSavedGame(const SavedGameMetadata& opened, BytesFn done) override;
  void CommitSavedGame(const SavedGameMetadata& opened, const std::vector<uint8_t>& bytes,
                       const std::string& description, int64_t savedAtMs, MetadataFn done) override;

  void UnlockAchievement(const std::string& id, DoneFn done) override;
  void IncrementAchievement(const std::string& id, int steps, int totalSteps, DoneFn done) override;
  void LoadAchievements(AchievementsFn done) override;

 private:
  using AnswerFn = std::function<void(GameServicesStatus, const std::string& body)>;
  // One call of the service; the answer is mapped to a status (401 also forgets the session).
  void Call(const std::string& method, const std::string& path, const std::string& body, bool withToken,
            AnswerFn done);
  void ForgetSession();

  std::string address_, sessionPath_, configuredAccount_;
  std::string account_, token_;
  int64_t expiresAtMs_ = 0;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace qf
