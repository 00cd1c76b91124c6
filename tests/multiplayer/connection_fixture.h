// Shared set-up for the connection tests: a real quillfen-rooms process on a free loopback port,
// and "phones" — each a room client of its own with the connection component and the multiplayer
// manager on one object, in one engine — run in steps of game time close to real time, so the
// network's own timeouts and the game's timers keep their proportions.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "localization/dynamic_translation.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "multiplayer/photon_ping_calculator.h"
#include "platform/services/web_request_system.h"
#include "tests/flow/flow_fixture.h"
#include "tests/platform/net/room_test_support.h"
#include "tests/server/rooms/child_process.h"
#include "tests/support/temp_dir.h"

namespace conntest {

using namespace flowtest;
using Status = PhotonMultiplayerManager::MultiplayerStatus;
using Process = PhotonPingCalculator::ProcessStatus;

// Polls a room client every frame, as RoomClientSystem does for the game's one client.
class PollClient : public Component {
 public:
  RoomClient* client = nullptr;
  void Update() override { client->Poll(); }
};

struct Phone {
  RoomClient* client = nullptr;
  PhotonPingCalculator* ppc = nullptr;
  PhotonMultiplayerManager* pmm = nullptr;
  qf::testing::Recorder* rec = nullptr;  // what the client reports, for the checks
  GameObject* popupConnection = nullptr;
  GameObject* popupPlayerDis = nullptr;
  GameObject* screen = nullptr;
  GameObject* overlay = nullptr;
  Text* title = nullptr;
  Text* message = nullptr;
};

// The service's log lines are checked through the game log.
struct LogLines {
  std::vector<std::string> lines;
  int id = Debug::AddListener([this](Debug::Level, const std::string& l) { lines.push_back(l); });
  ~LogLines() { Debug::RemoveListener(id); }
  size_t Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each phone of the test shares this process: a memory store keeps them off any data folder.
    PlayerPrefs::UseMemoryStore();
    RegisterBareScenes();
    SceneManager::LoadScene(1);
    engine.RunFrames(2);
    CreateEnglishTable();
    engine.AddSystem<WebRequestSystem>();
    settings.connectTimeoutSeconds = 1.0;
    settings.lostAfterMinMs = 400;
    settings.lostAfterMaxMs = 1200;
  }

  // quillfen-rooms on a free port, known to the phones as region "test".
  uint16_t StartRooms(std::vector<std::string> extra = {}) {
    uint16_t port = qf::testing::FreeUdpPort();
    std::vector<std::string> args{QF_TOOL_QUILLFEN_ROOMS, "--bind", "127.0.0.1", "--port", std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    rooms = std::make_unique<qf::testing::ChildProcess>(args, dir.File("rooms.log"));
    EXPECT_TRUE(rooms->started());
    settings.regions = RegionTable();
    settings.regions.Set("test", {"127.0.0.1", port});
    return port;
  }

  Phone MakePhone(const std::string& name, const std::function<void(Phone&)>& tweak = {}) {
    Phone p;
    clients.push_back(std::make_unique<RoomClient>(settings));
    p.client = clients.back().get();
    recorders.push_back(std::make_unique<qf::testing::Recorder>());
    p.rec = recorders.back().get();
    p.client->AddListener(p.rec);
    GameObject* go = GameObject::Create("Phone_" + name);
    go->SetActive(false);  // everything is linked before the components wake
    go->AddComponent<PollClient>()->client = p.client;
    p.ppc = go->AddComponent<PhotonPingCalculator>();
    p.ppc->Client = p.client;
    p.pmm = go->AddComponent<PhotonMultiplayerManager>();
    p.pmm->Client = p.client;
    p.pmm->PPC = p.ppc;
    p.pmm->Name_Player = name;
    auto make = [&](const char* n) {
      GameObject* o = GameObject::Create(std::string(n) + "_" + name);
      o->SetActive(false);
      return o;
    };
    p.popupConnection = make("PopupConnection");
    p.popupPlayerDis = make("PopupPlayerDis");
    p.screen = make("ScreenMatchMaking");
    p.overlay = make("OverlayRematch");
    p.title = UiFactory::CreateText("T_Title", p.overlay->transform(), "", 20, Color::White());
    p.message = UiFactory::CreateText("T_Rematch", p.overlay->transform(), "", 20, Color::White());
    p.pmm->PopupConnection = p.popupConnection;
    p.pmm->PopupPlayerDis = p.popupPlayerDis;
    p.pmm->ScreenMatchMaking = p.screen;
    p.pmm->OverlayRematch = p.overlay;
    p.pmm->T_Title = p.title;
    p.pmm->T_Rematch = p.message;
    if (tweak) tweak(p);
    go->SetActive(true);
    return p;
  }

  // Game time in steps of kStep, each followed by a real pause of a quarter of it: the game runs
  // about four times faster than the network, which keeps both timeouts meaningful.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 15) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done()) return true;
      engine.RunSeconds(kStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  void RunFor(double realSeconds) { RunUntil([] { return false; }, realSeconds); }
  static constexpr float kStep = 0.02f;

  void Meet(Phone& a, Phone& b) {
    a.pmm->Function_JoinOrCreateRoomAdvance(false);
    ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::WaitingForOpponent; })) << rooms->Log();
    b.pmm->Function_JoinOrCreateRoomAdvance(false);
    ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::Loading && b.pmm->Status == Status::Loading; })) << rooms->Log();
  }

  std::string Text_(int index) const { return DynamicTranslation::TranslateTextOnIndex(index); }

  qf::testing::TempDir dir;
  std::unique_ptr<qf::testing::ChildProcess> rooms;
  // The clients and recorders outlive the engine's objects, as the game's client (owned by an
  // engine system) outlives the scene.
  std::vector<std::unique_ptr<qf::testing::Recorder>> recorders;
  std::vector<std::unique_ptr<RoomClient>> clients;
  Engine engine;
  RoomClientSettings settings;
};

}  // namespace conntest
