/*
 * Steps through the regions one connection at a time, driven by the room client's callbacks.
 * ConnectToCurrent opens a connection, OnConnectedToMaster starts the measuring, Update waits for
 * a latency and disconnects, and OnDisconnected moves to the next region until ChooseBest ends the
 * survey. CurrentRegion is the shared position in PhotonRegions and PingCounts, so the two must
 * keep the same length.
 */
#include "multiplayer/photon_all_pings.h"

#include "platform/net/client/room_client_system.h"
#include "platform/prefs/player_prefs.h"
#include "playerdata/player_keys.h"

namespace game {
using namespace qf;

std::string PhotonAllPings::StoredBestRegion(const RegionTable& regions) {
  if (!PlayerPrefs::HasKey(kBestPingRegion)) return {};
  int index = PlayerPrefs::GetInt(kBestPingRegion, 0);
  const auto& names = regions.names();
  // A result from another region table (the file changed) is not used.
  if (index < 0 || index >= static_cast<int>(names.size())) return {};
  return names[index];
}

void PhotonAllPings::Awake() {
  DontDestroyOnLoad(gameObject());
  client_ = Client;
  if (!client_) {
    if (auto* system = Engine::Current().GetSystem<RoomClientSystem>()) client_ = &system->client();
  }
  if (!client_) return;
  client_->AddListener(this);
  listening_ = true;
}

void PhotonAllPings::OnDestroy() {
  if (listening_ && client_) client_->RemoveListener(this);
  listening_ = false;
}

void PhotonAllPings::Start() {
  if (!client_) {
    Status = ProcessStatus::NoNetwork;
    return;
  }
  if (PhotonRegions.empty()) PhotonRegions = client_->regions().names();
  // Display names are kept when there is one per region; with any other count the region codes
  // replace them.
  if (RegionNames.size() != PhotonRegions.size()) RegionNames = PhotonRegions;
  PingCounts.assign(PhotonRegions.size(), kNoAnswer);

  std::string stored = StoredBestRegion(client_->regions());
  // BestPingIndex counts in PhotonRegions, which may differ from the region table, so the stored
  // name is looked up again here. A name missing from this list leads to a new survey.
  auto it = std::find(PhotonRegions.begin(), PhotonRegions.end(), stored);
  if (!stored.empty() && it != PhotonRegions.end()) {
    BestPingIndex = static_cast<int>(it - PhotonRegions.begin());
    LowestPingRegion = stored;
    ShowText = false;
    Status = ProcessStatus::Done;
    return;
  }
  Status = ProcessStatus::Calculating;
  ShowText = true;
  // The check may answer after this component is gone; the Ref lets the callback notice that.
  Ref<PhotonAllPings> self(this);
  Check.Run([self](bool passed) {
    if (!self) return;
    if (!passed) {
      self->Status = ProcessStatus::NoNetwork;
      self->ShowText = false;
      Debug::Log("region survey: no network");
      return;
    }
    self->ConnectToCurrent();
  });
}

void PhotonAllPings::ConnectToCurrent() {
  while (CurrentRegion < static_cast<int>(PhotonRegions.size())) {
    auto address = client_->regions().Find(PhotonRegions[CurrentRegion]);
    if (address) {
      // Straight to the address: region "local" is measured only when a service really answers.
      client_->Connect(address->host, address->port, kSurveyVersion);
      return;
    }
    // A region without an address is skipped and keeps kNoAnswer, so it cannot be chosen.
    ++CurrentRegion;
  }
  ChooseBest();
}

void PhotonAllPings::OnConnectedToMaster() {
  // The client is shared with the game, so connections made outside the survey also arrive here
  // and must not start a measurement.
  if (Status != ProcessStatus::Calculating) return;
  measuring_ = true;
  measuredFor_ = 0;
}

void PhotonAllPings::Update() {
  if (!measuring_) return;
  int latency = client_->LatencyMs();
  measuredFor_ += Time::unscaledDeltaTime();
  // A latency of 0 or less counts as no answer yet. With the default timeout, a region silent for
  // 2 seconds is given up and keeps kNoAnswer.
  if (latency <= 0 && measuredFor_ < MeasureTimeout) return;
  measuring_ = false;
  if (latency > 0) PingCounts[CurrentRegion] = latency;
  // The survey goes on from OnDisconnected, which still needs CurrentRegion to name the region
  // just measured.
  client_->Disconnect();
}

void PhotonAllPings::OnDisconnected(DisconnectCause) {
  if (Status != ProcessStatus::Calculating) return;
  measuring_ = false;
  Debug::Log("region survey: " + PhotonRegions[CurrentRegion] + " " +
             (PingCounts[CurrentRegion] < kNoAnswer ? std::to_string(PingCounts[CurrentRegion]) + " ms" : "no answer"));
  ++CurrentRegion;
  ConnectToCurrent();
}

void PhotonAllPings::ChooseBest() {
  for (int i = 0; i < static_cast<int>(PingCounts.size()); ++i) {
    // Strictly lower wins: for 80, 45, 45 the best goes from 10000 to 80 to 45, and the third
    // region changes nothing. Each improvement is saved, so the last one written is the fastest.
    if (PingCounts[i] < BestPing) {
      BestPing = PingCounts[i];
      BestPingIndex = i;
      LowestPingRegion = PhotonRegions[i];
      // Stored as the index in the region table, which is what a later start reads.
      const auto& names = client_->regions().names();
      auto at = std::find(names.begin(), names.end(), PhotonRegions[i]);
      PlayerPrefs::SetInt(kBestPingRegion, static_cast<int>(at - names.begin()));
      PlayerPrefs::Save();
    }
  }
  if (LowestPingRegion.empty()) Debug::Log("region survey: no region answered; surveying again at the next start");
  else Debug::Log("region survey: best region " + LowestPingRegion + " (" + std::to_string(BestPing) + " ms)");
  ShowText = false;
  Status = ProcessStatus::Done;
}

}  // namespace game
