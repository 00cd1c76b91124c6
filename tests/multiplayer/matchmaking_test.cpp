// Matchmaking: two managers, each with its own room client, meeting through a real in-process
// room service on a free loopback port — the random join that fails and creates, the second
// player entering, the master's course choice, Back while waiting and the opponent leaving.
#include "tests/multiplayer/two_players.h"

namespace {

using namespace twoplayers;

class MatchmakingTest : public TwoPlayersTest {};

TEST_F(MatchmakingTest, FirstSearcherCreatesSecondJoinsBothLoadTheSameCourse) {
  Player a = MakePlayer("Ann");
  ASSERT_TRUE(RunUntil([&] { return a.client->IsConnected(); }));
  EXPECT_EQ(a.pmm->Status, Status::ReadyInLobby);
  Player b = MakePlayer("Bob");
  ASSERT_TRUE(RunUntil([&] { return b.client->IsConnected(); }));

  a.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::WaitingForOpponent; }));
  EXPECT_TRUE(a.pmm->isMaster);
  EXPECT_TRUE(a.pmm->isFindingOpponent);
  EXPECT_FALSE(a.pmm->CurrentRoomName.empty());
  EXPECT_EQ(a.pmm->CurrentPlayerID, a.client->UserId());

  b.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::Loading && b.pmm->Status == Status::Loading; }));
  EXPECT_FALSE(b.pmm->isMaster);
  EXPECT_FALSE(a.pmm->isFindingOpponent);
  EXPECT_EQ(b.pmm->CurrentRoomName, a.pmm->CurrentRoomName);
  ASSERT_TRUE(RunUntil([&] { return b.pmm->LevelIndex != 0 && a.pmm->Name_Opponent == "Bob"; }));
  EXPECT_EQ(b.pmm->Name_Opponent, "Ann");
  EXPECT_EQ(b.pmm->LevelIndex, a.pmm->LevelIndex);
  EXPECT_GE(a.pmm->LevelIndex, 11);
  EXPECT_LE(a.pmm->LevelIndex, 16);

  // Shortly after, the match scene is asked for, with each player's networked ball.
  ASSERT_TRUE(RunUntil([&] { return a.pmm->matchLoadsRequested() == 1 && b.pmm->matchLoadsRequested() == 1; }));
  EXPECT_NE(a.pmm->ownBallId(), 0);
  ASSERT_TRUE(RunUntil([&] { return a.client->Objects().size() == 2 && b.client->Objects().size() == 2; }));

  // A third searcher does not find the full, hidden room: it waits in a room of its own.
  Player c = MakePlayer("Cy");
  c.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return c.pmm->Status == Status::WaitingForOpponent; }));
  EXPECT_NE(c.pmm->CurrentRoomName, a.pmm->CurrentRoomName);
}

TEST_F(MatchmakingTest, MultiplayerPressedBeforeTheFirstConnectionStillMeets) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  EXPECT_EQ(a.pmm->Status, Status::NotConnected);
  Meet(a, b);
}

// The master draws the course among those both players have.
TEST_F(MatchmakingTest, OpponentWithFewerCoursesGetsOneBothHave) {
  struct Case { int masterMax, joinerMax, lo, hi; };
  for (Case c : {Case{16, 11, 11, 11}, Case{16, 12, 11, 12}, Case{12, 16, 11, 12}}) {
    SCOPED_TRACE(::testing::Message() << c.masterMax << " vs " << c.joinerMax);
    Player a = MakePlayer("Ann", c.masterMax);
    Player b = MakePlayer("Bob", c.joinerMax);
    Meet(a, b);
    ASSERT_TRUE(RunUntil([&] { return b.pmm->LevelIndex != 0; }));
    EXPECT_EQ(a.pmm->LevelIndex, b.pmm->LevelIndex);
    EXPECT_GE(a.pmm->LevelIndex, c.lo);
    EXPECT_LE(a.pmm->LevelIndex, c.hi);
    EXPECT_EQ(PlayerPrefs::GetInt("Selected_Level", 0), a.pmm->LevelIndex);
    a.pmm->LeaveRoomManually();
    b.pmm->LeaveRoomManually();
    ASSERT_TRUE(RunUntil([&] { return !a.client->InRoom() && !b.client->InRoom(); }));
    a.pmm->gameObject()->SetActive(false);  // stop polling this pair
    b.pmm->gameObject()->SetActive(false);
  }
}

TEST_F(MatchmakingTest, OpponentLeavingWhileLoadingShowsThePopupAndLeaves) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  Meet(a, b);
  b.pmm->LeaveRoomManually();
  ASSERT_TRUE(RunUntil([&] { return a.popupPlayerDis->activeSelf(); }));
  EXPECT_EQ(a.pmm->Name_Opponent, a.pmm->N_Default);
  EXPECT_TRUE(a.pmm->CurrentRoomName.empty());
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::ReadyInLobby && !a.client->InRoom(); }));
  EXPECT_EQ(b.pmm->Status, Status::ReadyInLobby);
  // The 4 s start never fires for a match that fell apart.
  RunFor(4.5f);
  EXPECT_EQ(a.pmm->matchLoadsRequested(), 0);
  EXPECT_EQ(b.pmm->matchLoadsRequested(), 0);
}

TEST_F(MatchmakingTest, BackWhileWaitingClosesTheRoomAndStaysBusyUntilTheServiceConfirms) {
  Player a = MakePlayer("Ann");
  a.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::WaitingForOpponent; }));
  std::string room = a.pmm->CurrentRoomName;
  a.pmm->OnClickBack();
  EXPECT_TRUE(a.pmm->isBackButton);
  EXPECT_TRUE(a.loadingBack->activeSelf());
  EXPECT_FALSE(a.pmm->isFindingOpponent);
  ASSERT_TRUE(RunUntil([&] { return !a.pmm->isBackButton; }));
  EXPECT_EQ(a.pmm->Status, Status::ReadyInLobby);
  EXPECT_FALSE(a.loadingBack->activeSelf());

  Player b = MakePlayer("Bob");
  b.pmm->Function_JoinOrCreateRoomAdvance(false);
  ASSERT_TRUE(RunUntil([&] { return b.pmm->Status == Status::WaitingForOpponent; }));
  EXPECT_NE(b.pmm->CurrentRoomName, room);
}

// The load handshake: the scene loader's acknowledgement reaches the other phone, whose loader
// starts the match once its own scene is in. (One loader serves both managers of this process; the
// last manager to wake is its PMM.)
TEST_F(MatchmakingTest, LevelLoadedAcknowledgementStartsTheMatchOnTheOtherPhone) {
  LoaderParts loader = CreateLoader();
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  ASSERT_EQ(loader.loader->PMM, b.pmm);
  Meet(a, b);
  loader.loader->isMyLevelLoaded = true;  // as after the loader's own scene arrived
  b.pmm->SendLevelLoaded();              // reaches A, which hands it to the loader
  EXPECT_TRUE(RunUntil([&] { return b.pmm->Status == Status::Playing; }));
}

// The opponent's connection drops during play: the countdown runs while it is away, stops when
// it comes back, and ends the match (the room is left) when it does not.
TEST_F(MatchmakingTest, OpponentDroppingDuringPlayCountsDownAndComingBackStopsIt) {
  Player a = MakePlayer("Ann");
  Player b = MakePlayer("Bob");
  Meet(a, b);
  ASSERT_TRUE(RunUntil([&] { return a.pmm->matchLoadsRequested() == 1 && b.pmm->matchLoadsRequested() == 1; }));
  a.pmm->SetPlaying();
  b.pmm->SetPlaying();
  a.pmm->DisconnectTime = 1000.0f;
  b.client->Disconnect();
  ASSERT_TRUE(RunUntil([&] { return !a.pmm->IsOpponentConnected; }));
  RunFor(1.0f);
  EXPECT_LT(a.pmm->TDisCon, 999.5f);
  ASSERT_TRUE(b.client->Reconnect());
  ASSERT_TRUE(RunUntil([&] { return b.client->IsConnected(); }));
  b.pmm->OnReConnected();
  ASSERT_TRUE(RunUntil([&] { return a.pmm->IsOpponentConnected && b.client->InRoom(); }));
  EXPECT_EQ(b.pmm->Status, Status::Playing);
  float left = a.pmm->TDisCon;
  RunFor(1.0f);
  EXPECT_EQ(a.pmm->TDisCon, left) << "the countdown stopped when the opponent came back";

  // Away for good this time: at the end of the wait the room is left.
  a.pmm->DisconnectTime = 2.0f;
  b.client->Disconnect();
  ASSERT_TRUE(RunUntil([&] { return !a.pmm->IsOpponentConnected; }));
  ASSERT_TRUE(RunUntil([&] { return a.pmm->Status == Status::ReadyInLobby; }, 10.0f));
  EXPECT_FALSE(a.client->InRoom());
  EXPECT_EQ(a.pmm->TDisCon, 0.0f);
}

}  // namespace
