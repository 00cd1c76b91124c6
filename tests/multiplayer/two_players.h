// Two players in one test process: each a multiplayer manager with its own room client, meeting
// through a real in-process room service on a free loopback port.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "multiplayer/photon_multiplayer_manager.h"
#include "tests/flow/flow_fixture.h"
#include "tests/platform/net/room_test_support.h"

namespace twoplayers {

using namespace flowtest;
using Status = PhotonMultiplayerManager::MultiplayerStatus;

// Polls a room client every frame, as RoomClientSystem does for the game's one client.
class PollClient : public Component {
 public:
  RoomClient* client = nullptr;
  void Update() override { client->Poll(); }
};

struct Player {
  RoomClient* client = nullptr;  // owned by the fixture, so it outlives the engine's objects
  PhotonMultiplayerManager* pmm = nullptr;
  GameObject* popupPlayerDis = nullptr;
  GameObject* loadingBack = nullptr;
};

class TwoPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both phones live in this process: a memory store keeps them off any data folder.
    PlayerPrefs::UseMemoryStore();
    RegisterBareScenes();
    SceneManager::LoadScene(1);
    engine.RunFrames(2);
    CreateEnglishTable();
    settings.regions.Set("local", {"127.0.0.1", qf::testing::FreeUdpPort()});
    settings.localProbeSeconds = 0.2;
  }

  Player MakePlayer(const std::string& name, int maxLevels = 16) {
    Player p;
    clients.push_back(std::make_unique<RoomClient>(settings));
    p.client = clients.back().get();
    GameObject* go = GameObject::Create("PMM_" + name);
    go->SetActive(false);  // the client must be set before the manager wakes
    go->AddComponent<PollClient>()->client = p.client;
    p.pmm = go->AddComponent<PhotonMultiplayerManager>();
    p.pmm->Client = p.client;
    p.pmm->Name_Player = name;
    p.pmm->MaxMultiplayerLevels = maxLevels;
    p.popupPlayerDis = GameObject::Create("PopupPlayerDis");
    p.loadingBack = GameObject::Create("LoadingBack");
    p.pmm->PopupPlayerDis = p.popupPlayerDis;
    p.pmm->LoadingBack = p.loadingBack;
    go->SetActive(true);
    return p;
  }

  // Runs frames in small game-time steps with a short real pause between them, so the network has
  // real time to answer; gives up after `seconds` of game time (about a tenth of it in real time
  // plus the network's own time, capped at 20 s of real time).
  bool RunUntil(const std::function<bool()>& done, float seconds = 100.0f) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (float t = 0; t < seconds && std::chrono::steady_clock::now() < deadline; t += kStep) {
      if (done()) return true;
      engine.RunSeconds(kStep);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  void RunFor(float seconds) { RunUntil([] { return false; }, seconds); }
  static constexpr float kStep = 0.02f;

  // A searches first and waits alone; B searches and joins A's room.
  void Meet(Player& a, Player& b) {
    a.pmm->Function_JoinOrCreateRoomAdvance(false);
    ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::WaitingForOpponent; }));
    b.pmm->Function_JoinOrCreateRoomAdvance(false);
    ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::Loading && b.pmm->Status == Status::Loading; }));
  }

  // The clients outlive the engine: its objects (the managers) let go of them as they are destroyed,
  // as the game's client, owned by an engine system, outlives the scene objects.
  std::vector<std::unique_ptr<RoomClient>> clients;
  Engine engine;
  RoomClientSettings settings;
};

}  // namespace twoplayers
