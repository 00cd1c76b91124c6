// The match between two phones: the result each side shows and sends (once), the rematch asked
// for first by either side, crossing requests, the win when the opponent stays away, coins picked
// up, messages that name nothing, and the load that gives up an opponent whose scene never loads.
// Both players live in one process and so share one preferences store: coin totals below are the
// sum of what both were paid.
#include <regex>
#include <set>

#include "flow/text_animation.h"
#include "localization/dynamic_translation.h"
#include "flow/ui_manager.h"
#include "multiplayer/multiplayer_coin_collect.h"
#include "multiplayer/rematch_button.h"
#include "playerdata/player_keys.h"
#include "rewards/video_ad_handlers.h"
#include "tests/multiplayer/two_players.h"

namespace {

using namespace twoplayers;

// The parts of a match screen the result and the rematch touch.
struct Screen {
  UI_Manager* um = nullptr;
  RematchButton* rb = nullptr;
  Text* msg = nullptr;
  Text* ta = nullptr;
  GameObject* coins[2] = {nullptr, nullptr};
};

class MatchTest : public TwoPlayersTest {
 protected:
  void SetUp() override {
    TwoPlayersTest::SetUp();
    // The menu's multiplayer button stores this; the match flows (flows/match) go through it.
    PlayerPrefs::SetInt(kGameType, 1);
  }

  Screen MakeScreen(Player& p, const std::string& name) {
    Screen s;
    GameObject* go = GameObject::Create("Cam_UI_" + name);
    s.um = go->AddComponent<UI_Manager>();
    s.um->PMM = p.pmm;
    p.pmm->UM = s.um;
    auto text = [&](const std::string& n, Transform* parent) { return UiFactory::CreateText(n, parent, "", 20, Color::White()); };
    GameObject* panel = GameObject::Create("Panel_Result_MP_" + name);
    panel->SetActive(false);
    s.um->Panel_Result_MP = panel;
    s.um->HeaderWin = GameObject::Create("HeaderWin", panel->transform());
    s.um->HeaderLose = GameObject::Create("HeaderLose", panel->transform());
    s.um->T_Result_Reason = text("Reason", panel->transform());
    s.um->T_Reward = text("Reward", panel->transform());
    s.um->T_TotalCoins = text("Total", panel->transform());
    GameObject* button = GameObject::Create("Rematch", panel->transform());
    s.rb = button->AddComponent<RematchButton>();
    s.rb->CG = button->AddComponent<CanvasGroup>();
    s.msg = text("Msg", button->transform());
    s.rb->T_Msg = s.msg;
    s.um->RB = s.rb;
    s.um->T_OD = text("T_OD", go->transform());
    s.um->CG_ProfileOpponent = go->AddComponent<CanvasGroup>();
    s.um->CrossSign = GameObject::Create("CrossSign", go->transform());
    GameObject* floater = GameObject::Create("TA_Text", go->transform());
    auto* ta = floater->AddComponent<TextAnimation>();
    s.ta = text("Text", floater->transform());
    ta->T = s.ta;
    s.um->TA_Text = ta;
    for (int i = 0; i < 2; ++i) s.um->CurrentCollectibles[i] = s.coins[i] = GameObject::Create("Coin_" + std::to_string(i));
    s.um->LD.Max_Hits = 7;  // the course's budget, a match's full shot count
    return s;
  }

  // Both players in the match, past the load.
  void Play(Player& a, Player& b) {
    Meet(a, b);
    ASSERT_TRUE(RunUntil([&] { return a.pmm->matchLoadsRequested() == 1 && b.pmm->matchLoadsRequested() == 1; }));
    a.pmm->SetPlaying();
    b.pmm->SetPlaying();
  }

  // Ann, who opens the room and so is its master, and Bob in a match past the load, each with
  // a match screen.
  struct Match {
    Player a, b;
    Screen sa, sb;
  };
  Match StartMatch() {
    Match m{MakePlayer("Ann"), MakePlayer("Bob"), {}, {}};
    Play(m.a, m.b);
    m.sa = MakeScreen(m.a, "a");
    m.sb = MakeScreen(m.b, "b");
    engine.RunFrames(1);
    return m;
  }

  static bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
  static int Credits() { return PlayerPrefs::GetInt(kCredits, 0); }
  static std::string Tx(int index) { return DynamicTranslation::TranslateTextOnIndex(index); }
};

// What each side shows: the win's reason text by reason number, the loss's, and the reward line.
TEST_F(MatchTest, ResultShowsTheReasonOfEachWayToWinOrLose) {
  struct Row {
    bool win;
    int reason;
    int text;  // -1: no reason shown
  } rows[] = {{true, 0, 128}, {true, 1, 129}, {true, 2, 185}, {true, 3, 204}, {true, 9, -1},
              {false, 0, 127}, {false, 1, 130}, {false, 4, -1}};
  Player a = MakePlayer("Ann");
  for (const Row& r : rows) {
    SCOPED_TRACE((r.win ? "win " : "loss ") + std::to_string(r.reason));
    Screen s = MakeScreen(a, "row");
    engine.RunFrames(1);
    int before = Credits();
    if (r.win) s.um->Open_Panel_Level_Completed(r.reason, false);
    else s.um->Open_Panel_Level_Failed(r.reason, false);
    EXPECT_EQ(s.um->T_Result_Reason->text, r.text < 0 ? "" : Tx(r.text));
    EXPECT_EQ(Shown(s.um->HeaderWin), r.win);
    EXPECT_EQ(Shown(s.um->HeaderLose), !r.win);
    EXPECT_EQ(s.um->T_Reward->text, r.win ? "100" : "0 " + Tx(115));
    EXPECT_EQ(Credits() - before, r.win ? 100 : 0);
    EXPECT_EQ(a.pmm->Status, Status::InResult);
    EXPECT_EQ(s.um->ScreenType, UI_Manager::Screen_Type::Multiplayer);
    Destroy(s.um->gameObject());
    engine.RunFrames(1);
  }
}

// The first to hole out wins and tells the other, who loses with the same reason. Whatever comes
// after for the same match — the other phone also finishing, the message arriving twice — is not
// counted again.
TEST_F(MatchTest, WinnerTellsTheLoserOnceAndLaterResultsChangeNothing) {
  Match m = StartMatch();
  auto &a = m.a, &b = m.b;
  auto &sa = m.sa, &sb = m.sb;
  sa.um->Open_Panel_Level_Completed(0, true);
  // B hears at once; A shows its win after the settling time.
  ASSERT_TRUE(RunUntil([&] { return sb.um->matchDecided() && Shown(sa.um->Panel_Result_MP); }));
  EXPECT_TRUE(Shown(sb.um->HeaderLose));
  EXPECT_EQ(sb.um->T_Result_Reason->text, Tx(127));
  EXPECT_EQ(b.pmm->Status, Status::InResult);
  EXPECT_EQ(Credits(), 100);

  sb.um->Open_Panel_Level_Completed(0, true);                                   // B's ball drops too
  b.client->Call(PhotonMultiplayerManager::kViewId, "TellToOpponent_He_Lost", {Value(int32_t(0))});  // and again
  a.client->Call(PhotonMultiplayerManager::kViewId, "TellToOpponent_He_Lost", {Value(int32_t(0))});
  RunFor(1.0f);
  EXPECT_TRUE(Shown(sa.um->HeaderWin));
  EXPECT_TRUE(Shown(sb.um->HeaderLose));
  EXPECT_EQ(Credits(), 100) << "one win paid, once";
}

// Both balls drop in the same frame, each before its phone hears of the other: without a rule
// both phones showed a win and both were paid. The tie goes to the room's master (A, who opened
// the room) on both phones, and one win is paid.
TEST_F(MatchTest, BallsHoledAtOnceGiveTheMasterTheWinOnBothPhones) {
  Match m = StartMatch();
  auto &a = m.a, &b = m.b;
  auto &sa = m.sa, &sb = m.sb;
  ASSERT_TRUE(a.pmm->isMaster);
  ASSERT_FALSE(b.pmm->isMaster);
  sb.um->Open_Panel_Level_Completed(0, true);
  sa.um->Open_Panel_Level_Completed(0, true);
  ASSERT_TRUE(RunUntil([&] { return Shown(sa.um->Panel_Result_MP) && Shown(sb.um->Panel_Result_MP); }));
  RunFor(3.0f);
  EXPECT_TRUE(Shown(sa.um->HeaderWin));
  EXPECT_FALSE(Shown(sa.um->HeaderLose));
  EXPECT_TRUE(Shown(sb.um->HeaderLose));
  EXPECT_FALSE(Shown(sb.um->HeaderWin));
  EXPECT_EQ(sb.um->T_Result_Reason->text, Tx(127));
  EXPECT_EQ(Credits(), 100) << "one win paid";
}

// The double button is used once per won result: a rematch's win can be doubled again, and a
// video's grant arriving once the rematch has started pays nothing. (The grant is called as the
// video service calls it after a watched video.)
TEST_F(MatchTest, DoubleRewardIsOncePerWonResultAndAgainAfterARematchWin) {
  Match m = StartMatch();
  auto &a = m.a, &b = m.b;
  auto &sa = m.sa, &sb = m.sb;
  GameObject* button = GameObject::Create("DoubleRewardsM", sa.um->Panel_Result_MP->transform());
  auto* twice = button->AddComponent<VideoAd_For_DoubleReward_Multi>();
  twice->UM = sa.um;
  sa.um->DoubleRewardsM = button;
  auto winAndRematch = [&](int round) {
    SCOPED_TRACE("won result " + std::to_string(round));
    const int before = Credits();
    sa.um->Open_Panel_Level_Completed(0, true);
    ASSERT_TRUE(RunUntil([&] { return sb.um->matchDecided() && Shown(sa.um->Panel_Result_MP); }));
    EXPECT_FALSE(twice->retired());
    twice->GiveReward_Double();
    twice->GiveReward_Double();  // a repeated grant
    EXPECT_EQ(Credits() - before, 200) << "the win and its double, once";
    EXPECT_TRUE(twice->retired());
    sa.um->OnRematchRequested();
    ASSERT_TRUE(RunUntil([&] { return b.pmm->isOpponentReadyForRematch; }));
    sb.um->OnRematchRequested();
    ASSERT_TRUE(RunUntil([&] { return !sa.um->matchDecided() && !sb.um->matchDecided(); }));
    twice->GiveReward_Double();  // late, in the rematch
    EXPECT_EQ(Credits() - before, 200) << "a grant during the rematch pays nothing";
  };
  winAndRematch(1);
  winAndRematch(2);
}

// Either side may ask first; the other's press starts the rematch on both, in place, with the
// full shot budget. The next result needs a new request and a new acceptance.
TEST_F(MatchTest, RematchAskedFirstByEitherSideRestartsBoth) {
  for (bool annAsks : {true, false}) {
    SCOPED_TRACE(annAsks ? "Ann asks first" : "Bob asks first");
    PlayerPrefs::UseMemoryStore();  // a fresh store for each round of the table
    PlayerPrefs::SetInt(kGameType, 1);  // as the menu's button stores it
    Player a = MakePlayer("Ann");
    Player b = MakePlayer("Bob");
    Play(a, b);
    Screen sa = MakeScreen(a, "a"), sb = MakeScreen(b, "b");
    engine.RunFrames(1);
    sa.um->Open_Panel_Level_Completed(0, true);
    ASSERT_TRUE(RunUntil([&] { return sb.um->matchDecided(); }));
    Screen& asker = annAsks ? sa : sb;
    Screen& other = annAsks ? sb : sa;
    Player& askerP = annAsks ? a : b;
    Player& otherP = annAsks ? b : a;

    asker.um->OnRematchRequested();
    EXPECT_EQ(asker.msg->text, "Waiting..");
    EXPECT_FALSE(asker.rb->available());
    ASSERT_TRUE(RunUntil([&] { return otherP.pmm->isOpponentReadyForRematch; }));
    EXPECT_EQ(other.msg->text, "Opponent Requesting");
    RunFor(1.0f);
    EXPECT_TRUE(asker.um->matchDecided()) << "a request alone restarts nothing";

    other.um->OnRematchRequested();
    ASSERT_TRUE(RunUntil([&] { return !sa.um->matchDecided() && !sb.um->matchDecided(); }));
    for (Screen* s : {&sa, &sb}) {
      EXPECT_EQ(s->um->PMM->Status, Status::Playing);
      EXPECT_EQ(s->um->Shots_Left, 7);
      EXPECT_FALSE(Shown(s->um->Panel_Result_MP));
      EXPECT_EQ(s->msg->text, "");
      EXPECT_TRUE(s->rb->available());
      EXPECT_FALSE(s->um->PMM->isPlayerReadyForRematch);
      EXPECT_FALSE(s->um->PMM->isOpponentReadyForRematch);
    }

    // The rematch is decided too; a single press now only waits again.
    sb.um->Open_Panel_Level_Completed(0, true);
    ASSERT_TRUE(RunUntil([&] { return sa.um->matchDecided(); }));
    EXPECT_TRUE(Shown(sa.um->HeaderLose));
    asker.um->OnRematchRequested();
    RunFor(1.0f);
    EXPECT_TRUE(sa.um->matchDecided() && sb.um->matchDecided());
    EXPECT_EQ(asker.msg->text, "Waiting..");
    (void)askerP;

    for (Player* p : {&a, &b}) Destroy(p->pmm->gameObject());
    for (Screen* s : {&sa, &sb}) Destroy(s->um->gameObject());
    engine.RunFrames(2);
  }
}

// Both press before either request arrives: each takes the other's request as the answer, and
// the match restarts once on each side (a second restart would wipe the next result).
TEST_F(MatchTest, CrossingRematchRequestsRestartEachSideOnce) {
  Match m = StartMatch();
  auto &a = m.a, &b = m.b;
  auto &sa = m.sa, &sb = m.sb;
  sa.um->Open_Panel_Level_Completed(0, true);
  ASSERT_TRUE(RunUntil([&] { return sb.um->matchDecided(); }));
  sa.um->OnRematchRequested();
  sb.um->OnRematchRequested();
  ASSERT_TRUE(RunUntil([&] { return !sa.um->matchDecided() && !sb.um->matchDecided(); }));
  sa.um->Open_Panel_Level_Completed(0, true);
  RunFor(2.0f);
  EXPECT_TRUE(sa.um->matchDecided()) << "the new result stands";
  EXPECT_TRUE(sb.um->matchDecided());
}

// The opponent drops out and stays away: its card dims with the cross, the label counts the
// seconds down, and at the end this player wins by disconnection with its reason.
TEST_F(MatchTest, OpponentStayingAwayIsAWinByDisconnection) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  Play(a, b);
  Screen sa = MakeScreen(a, "a");
  engine.RunFrames(1);
  a.pmm->DisconnectTime = 3.0f;
  b.client->Disconnect();
  ASSERT_TRUE(RunUntil([&] { return !a.pmm->IsOpponentConnected; }));
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(sa.um->CG_ProfileOpponent->alpha, 0.4f);
  EXPECT_TRUE(Shown(sa.um->CrossSign));
  EXPECT_TRUE(sa.um->T_OD->gameObject()->activeSelf());
  EXPECT_TRUE(std::regex_match(sa.um->T_OD->text, std::regex(Tx(207) + " : [0-2]"))) << sa.um->T_OD->text;
  ASSERT_TRUE(RunUntil([&] { return sa.um->matchDecided(); }, 10.0f));
  EXPECT_TRUE(Shown(sa.um->HeaderWin));
  EXPECT_EQ(sa.um->T_Result_Reason->text, Tx(204));
  EXPECT_EQ(Credits(), 100);
  EXPECT_FALSE(sa.rb->available()) << "nobody to play a rematch with";
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::ReadyInLobby; }, 10.0f)) << "the room is left";
}

// A coin picked up on one phone vanishes on the other, announced with the collector's value; a
// coin's own value always comes from the table of sixteen.
TEST_F(MatchTest, CoinPickedUpVanishesOnTheOtherPhoneWithTheCollectorsValue) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  Play(a, b);
  Screen sa = MakeScreen(a, "a"), sb = MakeScreen(b, "b");
  GameObject* camUi = sa.um->gameObject();
  camUi->SetTag("Cam_UI");  // the coin reports to the level manager on "Cam_UI"
  engine.RunFrames(1);
  std::set<int> seen;
  for (int i = 0; i < 64; ++i) {
    GameObject* coin = MultiplayerCoinCollect::Build(1);
    engine.RunFrames(1);
    int v = coin->GetComponent<MultiplayerCoinCollect>()->Val;
    EXPECT_TRUE(v == 10 || v == 15) << v;
    seen.insert(v);
    Destroy(coin);
  }
  EXPECT_EQ(seen.size(), 2u) << "64 draws show both values";

  GameObject* coin = MultiplayerCoinCollect::Build(1);
  engine.RunFrames(1);
  auto* collect = coin->GetComponent<MultiplayerCoinCollect>();
  collect->OnCollectThis();
  collect->OnCollectThis();  // a second touch on the way out counts nothing
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(sa.um->BonusCollected, collect->Val);
  ASSERT_TRUE(RunUntil([&] { return !sb.coins[1]->activeSelf(); }));
  EXPECT_TRUE(sb.coins[0]->activeSelf());
  EXPECT_EQ(sb.ta->text, "Opponent collected " + std::to_string(collect->Val) + " coins");
  EXPECT_EQ(sb.um->BonusCollected, 0);
}

// Calls that name a coin slot, a skin or a view this phone does not have, or carry the wrong
// arguments, do nothing.
TEST_F(MatchTest, MessagesNamingWhatDoesNotExistDoNothing) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  Play(a, b);
  Screen sa = MakeScreen(a, "a");
  engine.RunFrames(1);
  struct Call {
    int view;
    const char* method;
    Args args;
  } calls[] = {
      {PhotonMultiplayerManager::kViewId, "OpponentGotCoins", {Value(int32_t(15)), Value(int32_t(2))}},
      {PhotonMultiplayerManager::kViewId, "OpponentGotCoins", {Value(int32_t(15)), Value(int32_t(-1))}},
      {PhotonMultiplayerManager::kViewId, "OpponentGotCoins", {Value(std::string("15"))}},
      {PhotonMultiplayerManager::kStartGameViewId, "ApplySkinToOpponentBall", {Value(int32_t(9999))}},
      {PhotonMultiplayerManager::kStartGameViewId, "ApplySkinToOpponentBall", {Value(int32_t(-5))}},
      {7, "TellToOpponent_He_Lost", {Value(int32_t(0))}},
      {PhotonMultiplayerManager::kViewId, "TellToOpponent_He_Lost", {Value(std::string("0"))}},
      {PhotonMultiplayerManager::kViewId, "TellToOpponent_He_Won", {}},
      {PhotonMultiplayerManager::kViewId, "OnOpponentStatusReceived", {Value(int32_t(1))}},
      {PhotonMultiplayerManager::kViewId, "NoSuchMethod", {Value(true)}},
  };
  for (const Call& c : calls) ASSERT_TRUE(b.client->Call(c.view, c.method, c.args)) << c.method;
  RunFor(1.0f);
  EXPECT_FALSE(sa.um->matchDecided());
  EXPECT_TRUE(sa.coins[0]->activeSelf() && sa.coins[1]->activeSelf());
  EXPECT_EQ(a.pmm->Status, Status::Playing);
}

// A loaded match scene whose opponent never reports its own is not left waiting: after the
// limit the opponent counts as gone (the popup), the room is left and the loading screen lifts.
TEST_F(MatchTest, LoadThatTheOpponentNeverFinishesGivesTheOpponentUp) {
  // Single-player loads here, so the loader finishes the scene on its own; the wait for the
  // opponent is then set as after a match scene arrived.
  PlayerPrefs::SetInt(kGameType, 0);
  LoaderParts loader = CreateLoader();
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  a.pmm->LoadWaitLimit = b.pmm->LoadWaitLimit = 2.0f;
  // The popups belong to the manager's screens, which outlive the scene load.
  for (Player* p : {&a, &b}) DontDestroyOnLoad(p->popupPlayerDis);
  Meet(a, b);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->matchLoadsRequested() == 1 && b.pmm->matchLoadsRequested() == 1; }));
  ASSERT_TRUE(RunUntil([&] { return !loader.loader->isPreLoading() && !loader.screen->activeSelf(); }));
  loader.loader->isMyLevelLoaded = true;
  loader.screen->SetActive(true);
  ASSERT_EQ(a.pmm->Status, Status::Loading);
  ASSERT_TRUE(loader.loader->waitingForOpponent());
  ASSERT_EQ(Loading_Manager::Instance(), loader.loader);
  ASSERT_TRUE(RunUntil([&] { return a.popupPlayerDis->activeSelf(); }, 10.0f));
  EXPECT_FALSE(loader.screen->activeSelf());
  EXPECT_FALSE(loader.loader->waitingForOpponent());
  EXPECT_TRUE(RunUntil([&] { return !a.client->InRoom() && !b.client->InRoom(); }));
}

}  // namespace

namespace {

using namespace twoplayers;

class RejoinTest : public MatchTest {};

// A phone that lost its connection comes back into the room, makes its ball again and asks how
// the match stands: still playing goes on; a match the opponent won meanwhile is its loss.
TEST_F(RejoinTest, RejoinedPhoneAsksHowTheMatchStandsAndFollowsTheAnswer) {
  for (bool opponentWonMeanwhile : {false, true}) {
    SCOPED_TRACE(opponentWonMeanwhile ? "the opponent won meanwhile" : "still playing");
    PlayerPrefs::UseMemoryStore();  // a fresh store for each round of the table
    PlayerPrefs::SetInt(kGameType, 1);  // as the menu's button stores it
    Player a = MakePlayer("Ann");
    Player b = MakePlayer("Bob");
    GameObject* overlay = GameObject::Create("OverlayRematch");
    b.pmm->OverlayRematch = overlay;
    Play(a, b);
    Screen sa = MakeScreen(a, "a"), sb = MakeScreen(b, "b");
    engine.RunFrames(1);
    int32_t firstBall = b.pmm->ownBallId();
    ASSERT_NE(firstBall, 0);

    b.client->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !a.pmm->IsOpponentConnected; }));
    EXPECT_TRUE(overlay->activeSelf()) << "the connection overlay shows while away";
    if (opponentWonMeanwhile) sa.um->Open_Panel_Level_Completed(0, true);  // the call to B is lost
    ASSERT_TRUE(b.client->Reconnect());
    ASSERT_TRUE(RunUntil([&] { return b.client->IsConnected(); }));
    b.pmm->OnReConnected();
    ASSERT_TRUE(RunUntil([&] { return !overlay->activeSelf(); }));
    EXPECT_NE(b.pmm->ownBallId(), 0);
    EXPECT_NE(b.pmm->ownBallId(), firstBall) << "a new networked ball";
    ASSERT_TRUE(RunUntil([&] { return a.pmm->balls().opponent() != nullptr; }));
    if (opponentWonMeanwhile) {
      EXPECT_TRUE(sb.um->matchDecided());
      EXPECT_TRUE(Shown(sb.um->HeaderLose));
      EXPECT_EQ(sb.um->T_Result_Reason->text, Tx(127));
    } else {
      EXPECT_FALSE(sb.um->matchDecided());
      EXPECT_EQ(b.pmm->Status, Status::Playing);
      EXPECT_TRUE(a.pmm->IsOpponentConnected);
    }
    for (Player* p : {&a, &b}) Destroy(p->pmm->gameObject());
    for (Screen* s : {&sa, &sb}) Destroy(s->um->gameObject());
    Destroy(overlay);
    engine.RunFrames(2);
  }
}

}  // namespace

namespace {

using namespace twoplayers;

// The local connection drops during play and stays down: the overlay says so, and after a while
// offers the way back to the menu.
TEST_F(MatchTest, ConnectionOverlayOffersToQuitWhenTheConnectionStaysDown) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  GameObject* overlay = GameObject::Create("OverlayRematch");
  GameObject* quit = GameObject::Create("ButtonQuit");
  b.pmm->OverlayRematch = overlay;
  b.pmm->ButtonQuit = quit;
  b.pmm->QuitOfferDelay = 2.0f;
  Play(a, b);
  engine.RunFrames(1);
  EXPECT_FALSE(quit->activeSelf());
  b.client->Disconnect();
  ASSERT_TRUE(RunUntil([&] { return overlay->activeSelf(); }));
  RunFor(1.0f);
  EXPECT_FALSE(quit->activeSelf()) << "not at once";
  ASSERT_TRUE(RunUntil([&] { return quit->activeSelf(); }, 5.0f));

  // Taking it: the overlay goes and the match is over for this player, even once the
  // connection is back.
  b.pmm->QuitFromNoInternet();
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_NE(b.pmm->Status, Status::Playing);
  ASSERT_TRUE(b.client->Reconnect());
  ASSERT_TRUE(RunUntil([&] { return b.client->IsConnected(); }));
  b.pmm->OnReConnected();
  RunFor(1.0f);
  EXPECT_FALSE(b.client->InRoom());
  EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
