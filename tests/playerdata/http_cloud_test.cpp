// The game's sign-in and cloud save against a real quillfen-cloud process on a free loopback port.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/services/http_game_services.h"
#include "playerdata/game_services_setup.h"
#include "playerdata/gpgs_manager.h"
#include "playerdata/player_keys.h"
#include "playerdata/save_data_manager.h"
#include "settings/sign_in_popup.h"
#include "tests/playerdata/cloud_fixture.h"
#include "tests/server/rooms/child_process.h"

namespace game {
namespace {

using namespace qf;

// Gives "" for a file that can't be opened, so the start-up loop can poll the log before the
// service has created it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the service as a child process for each test, with its database in the test's own cloud
// folder. Accounts and saved games therefore outlive an engine, which lets one test play several
// runs or devices in turn.
struct HttpCloudTest : cloudtest::CloudFixture {
  std::unique_ptr<qf::testing::ChildProcess> service;
  std::string address;

  void SetUp() override {
    CloudFixture::SetUp();
    std::string log = cloud.File("service.log");
    // Port 0 lets the system pick a free port, so the real number has to be read from the log
    // below.
    service = std::make_unique<qf::testing::ChildProcess>(
        std::vector<std::string>{QF_TOOL_QUILLFEN_CLOUD, "--port", "0", "--db", "sqlite:" + cloud.File("cloud.db"),
                                 "--hash-cost", "minimum"},
        log);
    ASSERT_TRUE(service->started());
    std::smatch m;
    // Polls up to 500 times with 10 ms pauses, about 5 seconds, before the empty address fails the
    // test.
    for (int i = 0; i < 500; ++i) {
      std::string text = ReadFile(log);
      if (std::regex_search(text, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) {
        address = "http://127.0.0.1:" + m[1].str();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(address.empty()) << ReadFile(log);
  }
  // The base class destroys the engine first, so the client is gone before its service stops.
  void TearDown() override {
    CloudFixture::TearDown();
    service.reset();
  }

  // Stands for a new run of the app: the old engine goes first, while the session file and
  // preferences stay. The empty account means that only a remembered session can sign in silently.
  HttpGameServices* NewServiceEngine() {
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->AddSystem<WebRequestSystem>();
    return engine->AddSystem<HttpGameServices>(address, SessionPath(), "");
  }
  // Runs frames until pred holds, giving the network real time (at most 10 s).
  bool RunUntil(const std::function<bool()>& pred) {
    for (int i = 0; i < 5000; ++i) {
      if (pred()) return true;
      engine->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last frame ran after the last check, so its result is looked at once more.
    return pred();
  }
  // Waits for the answer, because the callback writes to the local `st`. Without an answer in time
  // the expectation fails and Failure is returned.
  GameServicesStatus SignInNow(GameServices* gs, const std::string& name, const std::string& pw, bool create) {
    std::optional<GameServicesStatus> st;
    gs->SignIn(name, pw, create, [&](GameServicesStatus s) { st = s; });
    EXPECT_TRUE(RunUntil([&] { return st.has_value(); }));
    return st.value_or(GameServicesStatus::Failure);
  }
};

TEST_F(HttpCloudTest, SignInKeepsOnlyTheTokenInAFileOnlyTheUserCanRead) {
  HttpGameServices* gs = NewServiceEngine();
  EXPECT_EQ(SignInNow(gs, "ana", "correct horse", true), GameServicesStatus::Success);
  EXPECT_TRUE(gs->IsAuthenticated());
  struct stat st {};
  ASSERT_EQ(stat(SessionPath().c_str(), &st), 0);
  // The mask keeps just the permission bits; 0600 is read and write for the owner and nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  std::string file = ReadFile(SessionPath());
  EXPECT_EQ(file.find("correct horse"), std::string::npos);
  EXPECT_NE(file.find("\"token\""), std::string::npos);

  // The next run signs in silently with the token.
  gs = NewServiceEngine();
  std::optional<GameServicesStatus> silent;
  gs->Authenticate([&](GameServicesStatus s) { silent = s; });
  ASSERT_TRUE(RunUntil([&] { return silent.has_value(); }));
  EXPECT_EQ(*silent, GameServicesStatus::Success);
  EXPECT_EQ(gs->UserName(), "ana");

  // Another device: the wrong password is refused, the name is taken.
  unlink(SessionPath().c_str());
  // With the session file deleted, this engine has no token and acts as another device, while the
  // service still knows the account.
  gs = NewServiceEngine();
  EXPECT_EQ(SignInNow(gs, "ana", "wrong horse", false), GameServicesStatus::BadCredentials);
  EXPECT_EQ(SignInNow(gs, "ana", "another horse", true), GameServicesStatus::AccountExists);
  EXPECT_FALSE(gs->IsAuthenticated());
  // Neither refused attempt may leave a session file behind.
  EXPECT_FALSE(std::filesystem::exists(SessionPath()));
}

TEST_F(HttpCloudTest, ProgressComesBackOnANewDeviceAfterSigningIn) {
  // First device: a new account through the sign-in popup, progress, an upload.
  NewServiceEngine();
  GameObject* popupGo = GameObject::Create("Popup");
  SignInPopup* popup = popupGo->AddComponent<SignInPopup>();
  popup->Root = popupGo;
  GPGS_Manager* gm = CreateSignInManager()->GetComponent<GPGS_Manager>();
  gm->SignIn = popup;
  // Gives the automatic sign-in time to end without an account before the manual one starts.
  engine->RunFrames(90);
  ASSERT_FALSE(gm->IsLoggedIn);  // nothing remembered yet
  gm->LoginManually();
  ASSERT_TRUE(RunUntil([&] { return popup->isOpen(); }));
  gm->SubmitCredentials("ines", "correct horse", true);
  // Also waits for the restore that follows the sign-in, so it can't interfere with the progress
  // set next.
  ASSERT_TRUE(RunUntil([&] { return gm->IsLoggedIn && !gm->restorePending(); }));
  PlayerPrefs::SetInt(kCredits, 777);
  PlayerPrefs::SetInt(kLevelsPlayed, 2);
  PlayerPrefs::SetInt(BestShotsKey(2), 3);
  gm->AutoSave_Data();
  // Taken with no frame in between, so it is the same progress the upload was asked to carry.
  std::string uploaded = gm->SDM->EncodeData();
  // The upload has to finish here, because the next NewServiceEngine destroys this engine.
  ASSERT_TRUE(RunUntil([&] { return gm->uploadsInFlight() == 0 && gm->isSaving; }));

  // Second device: nothing of the first one's data, the password typed again.
  unlink(SessionPath().c_str());
  // An empty store also forgets kAutoLoadedData; with that flag at 1, a sign-in would not read the
  // cloud again.
  PlayerPrefs::UseMemoryStore();
  NewServiceEngine();
  popupGo = GameObject::Create("Popup");
  popup = popupGo->AddComponent<SignInPopup>();
  popup->Root = popupGo;
  gm = CreateSignInManager()->GetComponent<GPGS_Manager>();
  gm->SignIn = popup;
  engine->RunFrames(90);
  gm->LoginManually();
  ASSERT_TRUE(RunUntil([&] { return popup->isOpen(); }));
  gm->SubmitCredentials("ines", "wrong horse", false);
  engine->RunFrames(30);
  gm->SubmitCredentials("ines", "correct horse", false);
  // The flag turns 1 once the saved game has been applied, so the values can be compared from here
  // on.
  ASSERT_TRUE(RunUntil([&] { return PlayerPrefs::GetInt(kAutoLoadedData) == 1; }));
  EXPECT_EQ(PlayerPrefs::GetInt(kCredits), 777);
  EXPECT_EQ(PlayerPrefs::GetInt(kLevelsPlayed), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(BestShotsKey(2)), 3);
  // Comparing the whole text covers the saved keys that are not checked one by one above.
  EXPECT_EQ(gm->SDM->EncodeData(), uploaded);
  EXPECT_EQ(gm->PlayerName, "ines");
}

}  // namespace
}  // namespace game
