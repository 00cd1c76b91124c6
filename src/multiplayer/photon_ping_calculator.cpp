#include "multiplayer/photon_ping_calculator.h"

#include "multiplayer/photon_all_pings.h"
#include "multiplayer/photon_multiplayer_manager.h"
#include "platform/net/client/room_client_system.h"

namespace game {
using namespace qf;
using MpStatus = PhotonMultiplayerManager::MultiplayerStatus;

PhotonPingCalculator* PhotonPingCalculator::Instance() {
  return Engine::Current().FindObjectOfType<PhotonPingCalculator>(true);
}

void PhotonPingCalculator::Awake() {
  DontDestroyOnLoad(gameObject());
  client_ = Client;
  if (!client_) {
    if (auto* system = Engine::Current().GetSystem<RoomClientSystem>()) client_ = &system->client();
  }
  if (!client_) {
    Debug::LogWarning("multiplayer: no room client is installed; matches are off");
    return;
  }
  client_->AddListener(this);
  listening_ = true;
  // A manager made before this component links to it here (one made after links itself).
  if (auto* pmm = PhotonMultiplayerManager::Instance(); pmm && !pmm->PPC && !PMM) {
    PMM = pmm;
    pmm->PPC = this;
    if (!pmm->CheckInternet) {
      pmm->CheckInternet = [self = Ref<PhotonPingCalculator>(this)](std::function<void(bool)> done) {
        if (self) self->RunCheck(std::move(done));
        else done(true);
      };
    }
  }
}

void PhotonPingCalculator::OnDestroy() {
  if (listening_ && client_) client_->RemoveListener(this);
  listening_ = false;
}

void PhotonPingCalculator::Start() {
  if (!client_) return;
  if (Survey && Survey->Status == PhotonAllPings::ProcessStatus::Calculating) return;  // Update starts it
  ChooseRegion();
  FirstConnection();
}

void PhotonPingCalculator::Update() {
  sinceReconnect_ += Time::unscaledDeltaTime();
  if (Status == ProcessStatus::Disconnected && PMM && PMM->Status == MpStatus::Playing) {
    float before = lostFor_;
    lostFor_ += Time::unscaledDeltaTime();
    if (before < OfferQuitAfter && lostFor_ >= OfferQuitAfter && PMM->ButtonQuit) PMM->ButtonQuit->SetActive(true);
  } else {
    lostFor_ = 0;
  }
  // The survey shares the client: the connection starts once it has finished.
  if (!started_ && client_ && (!Survey || Survey->Status != PhotonAllPings::ProcessStatus::Calculating)) {
    ChooseRegion();
    FirstConnection();
  }
}

void PhotonPingCalculator::ChooseRegion() {
  if (!Region.empty()) return;  // set by the scene
  std::string chosen = PhotonAllPings::StoredBestRegion(client_->regions());
  if (chosen.empty()) {
    const auto& names = client_->regions().names();
    chosen = names.empty() ? RegionTable::kLocalRegion : names.front();
  }
  Region = chosen;
}

bool PhotonPingCalculator::ServiceOnThisMachine() const {
  if (!client_) return false;
  auto address = client_->regions().Find(Region);
  return address && ConnectivityCheck::IsLoopbackHost(address->host);
}

void PhotonPingCalculator::RunCheck(std::function<void(bool)> done) {
  if (SkipCheckForThisMachine && ServiceOnThisMachine()) return done(true);
  // The component lives for the whole run, but a test may destroy it while a request is out.
  Ref<PhotonPingCalculator> self(this);
  Check.Run([self, done](bool passed) {
    if (self) done(passed);
  });
}

// ---- the first connection ----

void PhotonPingCalculator::FirstConnection() {
  started_ = true;
  if (everConnected_ || regionUnusable_) return;
  checking_ = true;
  RunCheck([this](bool passed) { OnFirstCheck(passed); });
}

void PhotonPingCalculator::OnFirstCheck(bool passed) {
  checking_ = false;
  if (!passed) {
    Status = ProcessStatus::NoNetwork;
    CancelInvoke(&PhotonPingCalculator::FirstConnection);
    Invoke(&PhotonPingCalculator::FirstConnection, RetryDelay);
    return;
  }
  Debug::Log("multiplayer: connecting to region " + Region);
  client_->ConnectToRegion(Region, AppVersion);
}

void PhotonPingCalculator::OnConnectedToMaster() {
  if (!started_) return;  // the survey's connection
  switch (Status) {
    case ProcessStatus::CalculationDone:
      Debug::Log("Connected To Server");
      Status = ProcessStatus::ConnectedToBest;
      TellManagerConnected(true);
      break;
    case ProcessStatus::NoNetwork:
      Debug::Log("Re-Connected");
      Status = ProcessStatus::ConnectedToBest;
      TellManagerConnected(true);
      break;
    case ProcessStatus::Disconnected:
      Status = ProcessStatus::ConnectedToBest;
      if (!everConnected_) {
        // The first attempt failed and a later one got through: still the first connection.
        Debug::Log("Re-Connected");
        TellManagerConnected(true);
      } else {
        Debug::Log("ReConnected To Server");
        TellManagerConnected(false);
      }
      break;
    case ProcessStatus::ConnectedToBest: break;  // the report that follows leaving a room
  }
  everConnected_ = true;
}

void PhotonPingCalculator::TellManagerConnected(bool firstConnection) {
  if (!PMM) return;
  if (!firstConnection) PMM->OnReConnected();
  // Matchmaking asked for while there was no connection continues now. A search already under
  // way (a request the client held until the connection was ready) is left to run.
  MpStatus was = PMM->Status;
  if (was == MpStatus::NotConnected || was == MpStatus::WaitingForPing || was == MpStatus::ReadyInLobby) {
    PMM->Status = MpStatus::ReadyInLobby;
  }
  if (was == MpStatus::WaitingForPing) PMM->Function_JoinOrCreateRoomAdvance(false);
}

// ---- losing the connection ----

void PhotonPingCalculator::OnDisconnected(DisconnectCause cause) {
  if (!started_) return;
  if (cause == DisconnectCause::RegionNotConfigured) {
    // Asking again would never help; the log says why there are no matches.
    if (!regionUnusable_) Debug::LogWarning("multiplayer: region \"" + Region + "\" is not in regions.json; matches are off");
    regionUnusable_ = true;
    Status = ProcessStatus::NoNetwork;
    return;
  }
  Status = ProcessStatus::Disconnected;
  ReconnectLoop();
}

void PhotonPingCalculator::ReconnectLoop() {
  if (checking_ || Status != ProcessStatus::Disconnected) return;
  checking_ = true;
  RunCheck([this](bool passed) { OnReconnectCheck(passed); });
}

void PhotonPingCalculator::OnReconnectCheck(bool passed) {
  checking_ = false;
  if (Status != ProcessStatus::Disconnected) return;
  if (!passed) {
    CancelInvoke(&PhotonPingCalculator::ReconnectLoop);
    Invoke(&PhotonPingCalculator::ReconnectLoop, RetryDelay);
    return;
  }
  ReconnectNow();
}

void PhotonPingCalculator::ReconnectNow() {
  if (Status != ProcessStatus::Disconnected || client_->phase() != RoomClient::Phase::Disconnected) return;
  if (sinceReconnect_ < MinReconnectInterval) {
    CancelInvoke(&PhotonPingCalculator::ReconnectNow);
    Invoke(&PhotonPingCalculator::ReconnectNow, MinReconnectInterval - sinceReconnect_);
    return;
  }
  sinceReconnect_ = 0;
  ++reconnects_;
  // Before any connection got through there is nothing to come back to: connect afresh.
  bool asked = everConnected_ ? client_->Reconnect() : client_->ConnectToRegion(Region, AppVersion);
  if (!asked) Debug::LogWarning("multiplayer: could not ask for the connection again");
}

// ---- set-up ----

PhotonPingCalculator* CreateRoomConnection() {
  GameObject* go = GameObject::Create("PhotonPingCalculator");
  go->SetActive(false);  // both components are linked before they wake
  PhotonPingCalculator* ppc = go->AddComponent<PhotonPingCalculator>();
  auto* system = Engine::Current().GetSystem<RoomClientSystem>();
  if (system && system->client().regions().names().size() > 1 &&
      PhotonAllPings::StoredBestRegion(system->client().regions()).empty()) {
    ppc->Survey = go->AddComponent<PhotonAllPings>();
  }
  go->SetActive(true);
  return ppc;
}

}  // namespace game
