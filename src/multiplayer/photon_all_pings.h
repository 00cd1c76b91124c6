// PhotonAllPings: the region survey. It connects to each region of the region table in turn (the
// file's order), measures the round-trip time there and disconnects, then stores the index of the
// fastest region under BestPingRegion. A stored result skips the survey. A region that does not
// answer, or answers in 10000 ms or more, is never chosen; when none is chosen nothing is stored
// and the next start surveys again. Ties go to the earlier region.
//
// The survey uses the game's one room client, so the connection component waits for it to finish
// (PhotonPingCalculator::Survey). It talks to each service directly, never starting the in-game
// service of region "local": only a service that really answers is measured.
#pragma once

#include <string>
#include <vector>

#include "multiplayer/ping_check.h"
#include "platform/core/core.h"
#include "platform/net/client/room_client.h"

namespace game {

class PhotonAllPings : public qf::Component, public qf::RoomClientListener {
 public:
  enum class ProcessStatus { NoNetwork = 0, Calculating = 1, Done = 2 };

  // The survey connects with its own application version, so it never meets players.
  static constexpr const char* kSurveyVersion = "Multiplayer_1";
  static constexpr int kNoAnswer = 10000;

  std::vector<std::string> PhotonRegions;  // empty at start: the region table's order
  std::vector<std::string> RegionNames;    // display names; the codes unless set
  std::vector<int> PingCounts;             // milliseconds per region; kNoAnswer until measured
  int CurrentRegion = 0;
  int BestPing = kNoAnswer;
  int BestPingIndex = 0;
  std::string LowestPingRegion;
  bool ShowText = false;
  ProcessStatus Status = ProcessStatus::Calculating;
  // How long a connected region may take to answer the first round trip.
  float MeasureTimeout = 2.0f;
  ConnectivityCheck Check;
  qf::RoomClient* Client = nullptr;  // unset: the engine's RoomClientSystem's client

  // The region stored by an earlier survey, when it is still in the table; else empty.
  static std::string StoredBestRegion(const qf::RegionTable& regions);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnConnectedToMaster() override;
  void OnDisconnected(qf::DisconnectCause cause) override;

 private:
  void ConnectToCurrent();
  void ChooseBest();

  qf::RoomClient* client_ = nullptr;
  bool listening_ = false;
  bool measuring_ = false;  // connected, waiting for the first round trip
  float measuredFor_ = 0;
};

}  // namespace game
