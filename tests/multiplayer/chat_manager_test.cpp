// Chat: a line picked on one phone shows on the other in the receiver's own words; the bubbles'
// timing and fade; our sending limit; lines the receiver does not hold, and calls of the wrong
// shape, change nothing; whatever is shown is plain text of bounded length.
#include "multiplayer/chat_panel.h"
#include "playerdata/player_keys.h"
#include "tests/multiplayer/connection_fixture.h"

namespace conntest {
namespace {

// Phone holds plain pointers to objects that the fixture and its engine keep, so a copy still
// refers to the same phone.
struct ChatPhone {
  Phone phone;
  ChatPanelParts chat;
};

class ChatTest : public ConnectionTest {
 protected:
  // The base set-up comes first because it switches the preferences to the memory store. A value
  // written before that would not end up in the store the test uses.
  void SetUp() override {
    ConnectionTest::SetUp();
    // The menu's multiplayer button stores this before a match; the chat reads it when it wakes.
    PlayerPrefs::SetInt(kGameType, 1);
  }

  // Two phones in one match room, each with the chat panel on its match screen.
  std::pair<ChatPhone, ChatPhone> TwoPlayersInARoom() {
    // The rooms process must be started before the phones are made: it fills in the region table
    // in settings, from which each room client is constructed.
    StartRooms();
    ChatPhone a{MakePhone("Ann"), {}}, b{MakePhone("Bob"), {}};
    Meet(a.phone, b.phone);
    // Both names must have arrived before the panels are built, since a panel takes the opponent's
    // name from the manager it is given.
    EXPECT_TRUE(RunUntil([&] { return a.phone.pmm->Name_Opponent == "Bob" && b.phone.pmm->Name_Opponent == "Ann"; }));
    a.chat = BuildChatPanel(nullptr, a.phone.pmm);
    b.chat = BuildChatPanel(nullptr, b.phone.pmm);
    engine.RunFrames(1);
    return {a, b};
  }

  // The result of each Find is used unchecked, so i must be a line the panel really has.
  static Button* LineButton(const ChatPanelParts& chat, int i) {
    return chat.manager->PanelChat->transform()->Find("Lines")->Find("ChatLine_" + std::to_string(i))->gameObject()->GetComponent<Button>();
  }
  // Walks a path such as "PanelChat/ButtonClose" down from the chat window, one child name at a
  // time. Gives null when a part of the path is missing.
  static Button* Named(const ChatPanelParts& chat, const std::string& path) {
    Transform* t = chat.window->transform();
    for (size_t start = 0; start <= path.size();) {
      size_t slash = path.find('/', start);
      // The last part has no slash behind it, so the rest of the path is taken whole.
      t = t->Find(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (!t || slash == std::string::npos) break;
      start = slash + 1;
    }
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
  }
};

TEST_F(ChatTest, ALinePickedOnOnePhoneShowsOnTheOtherInTheReceiversOwnWords) {
  auto players = TwoPlayersInARoom();
  ChatPhone& a = players.first;
  ChatPhone& b = players.second;
  ChatManager* ann = a.chat.manager;
  ChatManager* bob = b.chat.manager;
  EXPECT_EQ(ann->T_PlayerName->text, "Ann");
  EXPECT_EQ(ann->T_OpponentName->text, "Bob");
  EXPECT_EQ(ann->I_Avatar_Opponnet->transform()->Find("Initial")->GetComponent<Text>()->text, "B");
  EXPECT_FALSE(ann->PanelChat->activeSelf());
  // Bob's game holds its own line 1 (as in another language).
  bob->ChatList[1] = UiFactory::CreateText("OwnLine", bob->transform(), "Beau coup !", 20, Color::White());

  Named(a.chat, "ButtonChat")->onClick.Invoke();
  EXPECT_TRUE(ann->PanelChat->activeSelf());
  // One click closes the panel and shows the line in Ann's own bubble at once, before the network
  // has delivered anything.
  LineButton(a.chat, 1)->onClick.Invoke();
  EXPECT_FALSE(ann->PanelChat->activeSelf());
  EXPECT_EQ(ann->T_PlayerMessage->text, Text_(108));
  EXPECT_EQ(ann->CG_PlayerMessage->alpha, 1.0f);
  // The call has to pass through the rooms process, so Bob's side is waited for. His bubble then
  // shows his own entry 1, so it is his list that supplies the words and not Ann's text.
  ASSERT_TRUE(RunUntil([&] { return bob->IsOpponentMessage; }));
  EXPECT_EQ(bob->T_OpponentMessage->text, "Beau coup !");
  EXPECT_EQ(bob->CG_OpponentMessage->alpha, 1.0f);
  EXPECT_EQ(bob->CG_PlayerMessage->alpha, 0.0f) << "Bob said nothing";

  Named(a.chat, "ButtonChat")->onClick.Invoke();
  // Closing without a pick is the other way out of the panel.
  Named(a.chat, "PanelChat/ButtonClose")->onClick.Invoke();
  EXPECT_FALSE(ann->PanelChat->activeSelf());
}

TEST_F(ChatTest, SendingIsLimitedAndTheButtonsGreyOutMeanwhile) {
  auto players = TwoPlayersInARoom();
  ChatPhone& a = players.first;
  ChatPhone& b = players.second;
  ChatManager* ann = a.chat.manager;
  ann->SendBurst = 3;
  ann->SendRefillSeconds = 2.0f;
  for (int i = 0; i < 5; ++i) ann->SendMessageToOpponent(i % 4);
  engine.RunFrames(1);
  EXPECT_FALSE(ann->CanSend());
  EXPECT_FALSE(ann->CG_Lines->interactable);
  EXPECT_LT(ann->CG_Lines->alpha, 1.0f);
  EXPECT_EQ(ann->T_PlayerMessage->text, Text_(109)) << "the refused lines do not show either";

  // One line's worth of time later, one more goes.
  engine.RunSeconds(1.0f);
  EXPECT_FALSE(ann->CanSend());
  // Now 2.1 seconds have passed, just over the 2 seconds that one line needs to come back. After
  // 1.0 it was still too early.
  engine.RunSeconds(1.1f);
  EXPECT_TRUE(ann->CanSend());
  EXPECT_TRUE(ann->CG_Lines->interactable);
  // This uses up the one line regained, so sending is closed again at once. The total is 3 + 1 =
  // 4, the number Bob must receive.
  ann->SendMessageToOpponent(3);
  EXPECT_FALSE(ann->CanSend());
  auto received = [&] { return std::count_if(b.phone.rec->events.begin(), b.phone.rec->events.end(),
                                              [](const std::string& e) { return e.ends_with(" OnOpponentMessageReceived"); }); };
  ASSERT_TRUE(RunUntil([&] { return received() == 4; }));
  // Running on for a moment gives a wrongly sent fifth line time to arrive before the count is
  // checked again.
  RunFor(0.3);
  EXPECT_EQ(received(), 4);
}

TEST_F(ChatTest, LinesTheReceiverDoesNotHoldAndCallsOfTheWrongShapeChangeNothing) {
  auto players = TwoPlayersInARoom();
  ChatPhone& a = players.first;
  ChatPhone& b = players.second;
  ChatManager* bob = b.chat.manager;
  // A valid line is shown first, so that a bad call which changed or cleared the text would be
  // noticed.
  bob->ShowOpponentMessage(2);
  std::string shown = bob->T_OpponentMessage->text;
  struct Case { const char* what; Args args; };
  // The list has four lines, 0 to 3, so 4 is the first index past its end.
  std::vector<Case> cases = {
      {"negative index", {Value(int32_t{-1})}},
      {"one past the list", {Value(int32_t{4})}},
      {"far out", {Value(int32_t{2147483647})}},
      {"a text", {Value(std::string("<b>hi</b>"))}},
      {"no argument", {}},
      {"two arguments", {Value(int32_t{1}), Value(int32_t{1})}},
  };
  for (const Case& c : cases) {
    // The timer is set to zero before each case, so a call that only restarted the bubble would
    // show up even with the text unchanged.
    bob->CurDurationOpponent = 0;
    // The call is handed straight to the receiving manager, which allows shapes that the chat's
    // own sending would not produce.
    b.phone.pmm->OnRemoteCall(1, PhotonMultiplayerManager::kViewId, "OnOpponentMessageReceived", c.args);
    EXPECT_EQ(bob->T_OpponentMessage->text, shown) << c.what;
    EXPECT_EQ(bob->CurDurationOpponent, 0.0f) << c.what;
  }
  // A line the sender does not hold is not sent either.
  a.chat.manager->SendMessageToOpponent(7);
  EXPECT_EQ(a.chat.manager->T_PlayerMessage->text, "");
}

// One chat manager on its own, without a network: the bubble's timing.
TEST_F(ChatTest, ABubbleStaysItsTimeThenFadesAndANewLineRestartsIt) {
  ChatPanelParts chat = BuildChatPanel();
  ChatManager* cm = chat.manager;
  cm->MsgDurationOpponent = 1.0f;
  cm->FadeSpeed = 2.0f;
  engine.RunFrames(1);
  cm->ShowOpponentMessage(0);
  engine.RunSeconds(0.8f);
  EXPECT_EQ(cm->CG_OpponentMessage->alpha, 1.0f);
  // At 0.8 of 1.0 seconds the first line is still up. The check 0.8 seconds later is 1.6 seconds
  // after the first line, when it would have been fading or gone without a restart.
  cm->ShowOpponentMessage(3);  // a second line within the time replaces the first
  EXPECT_EQ(cm->T_OpponentMessage->text, Text_(110));
  engine.RunSeconds(0.8f);
  EXPECT_EQ(cm->CG_OpponentMessage->alpha, 1.0f) << "its full time started again";
  // This is 1.25 seconds after the second line, so 0.25 seconds into the fade. A linear fade at 2
  // per second would stand at 1 - 0.25 * 2 = 0.5, in the middle of the range allowed below.
  engine.RunSeconds(0.45f);
  EXPECT_GT(cm->CG_OpponentMessage->alpha, 0.2f);
  EXPECT_LT(cm->CG_OpponentMessage->alpha, 0.8f);
  engine.RunSeconds(0.6f);
  EXPECT_EQ(cm->CG_OpponentMessage->alpha, 0.0f);
  EXPECT_FALSE(cm->IsOpponentMessage);
  EXPECT_EQ(cm->CG_PlayerMessage->alpha, 0.0f);
}

TEST(ChatText, IsShownAsPlainTextOfBoundedLength) {
  struct Case { const char* what; std::string in; int max; std::string out; };
  // The limit counts characters and includes the dots: 45 letters become 37 + 3 = 40. In the last
  // case two Cyrillic letters of two bytes each plus three dots make 5. Only the offending byte is
  // dropped: after the stray C3 the "(" stays, and after the escape character "[2J" stays.
  std::vector<Case> cases = {
      {"short", "Nice shot!", 40, "Nice shot!"},
      {"exactly the limit", std::string(40, 'a'), 40, std::string(40, 'a')},
      {"cut with dots", std::string(45, 'a'), 40, std::string(37, 'a') + "..."},
      {"markup kept as text", "<color=red>hi</color>", 40, "<color=red>hi</color>"},
      {"control characters dropped", "a\nb\tc\x1b[2J", 40, "abc[2J"},
      {"broken UTF-8 dropped", "a\xC3\x28z\xFF", 40, "a(z"},
      {"whole characters kept", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 5, "\xD0\x9F\xD1\x80..."},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatManager::Shown(c.in, c.max), c.out) << c.what;
}

TEST_F(ChatTest, TheOpponentsNameIsShownAsPlainTextOfBoundedLength) {
  auto players = TwoPlayersInARoom();
  ChatPhone& a = players.first;
  ChatPhone& b = players.second;
  (void)b;
  // The name is changed before a second panel is built, since the panel already on the phone was
  // built with "Bob".
  a.phone.pmm->Name_Opponent = "<size=200>" + std::string(30, 'W') + "</size>";
  ChatPanelParts again = BuildChatPanel(nullptr, a.phone.pmm);
  Text* name = again.manager->T_OpponentName.get();
  EXPECT_FALSE(name->supportRichText);
  // The tag counts like any other text: 10 characters of it, 7 letters and 3 dots make 20.
  EXPECT_EQ(name->text, "<size=200>" + std::string(7, 'W') + "...");

  // The matchmaking screen shows it the same way.
  Text* screenName = UiFactory::CreateText("T_OpponentName", nullptr, "", 20, Color::White());
  a.phone.pmm->T_OpponentName = screenName;
  a.phone.pmm->OnRemoteCall(2, PhotonMultiplayerManager::kViewId, "OnOpponentDetailReceived",
                            {Value(std::string("<b>Bob</b>\nLine")), Value(std::string()), Value(int32_t{16})});
  EXPECT_FALSE(screenName->supportRichText);
  // The line break is dropped and the tags stay as written. At 14 characters the name is under the
  // limit, so no dots are added.
  EXPECT_EQ(screenName->text, "<b>Bob</b>Line");
}

}  // namespace
}  // namespace conntest
