// The update notice and the more-games list: the two file formats, fetching from a promotion
// host of our own on 127.0.0.1, retries, nothing fetched without a host, and the panel.
#include <fstream>

#include "flow/back_key.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/png_writer.h"
#include "platform/ui/ui.h"
#include "services/game_settings.h"
#include "services/more_games_data.h"
#include "services/more_games_manager.h"
#include "services/update_checker.h"
#include "services/update_popup.h"
#include "services/web_picture.h"
#include "tests/platform/services/http_test_server.h"
#include "tests/services/services_fixture.h"

using namespace qf;
using namespace game;

// Each row gives an answer body and the running version. The first line is read as a number and
// compared with that version, and the rest is the message. A message counts only with a newer
// version: "1.0\nsame version" against "1.0.0" leaves both flags false.
TEST(UpdateAnswer, Table) {
  struct Case {
    const char* text;
    const char* app;
    bool available, hasMessage;
    float server;
    const char* message;
  };
  // "1.5" and "1.5\n" must give the same result, an update without a message, so a bare trailing
  // line feed does not count as an empty notice. The page of HTML has no leading number, so its
  // version stays 0 and no update is reported.
  const Case cases[] = {
      {"1.5\nNew courses to play!", "1.0.0", true, true, 1.5f, "New courses to play!"},
      {"1.5\nline one\nline two", "1.0", true, true, 1.5f, "line one\nline two"},
      {"1.5", "1.0", true, false, 1.5f, ""},
      {"1.5\n", "1.0", true, false, 1.5f, ""},
      {"1.0\nsame version", "1.0.0", false, false, 1.0f, ""},
      {"0.9\nolder", "1.0", false, false, 0.9f, ""},
      {"2.1\r\nWindows line ends", "2.0", true, true, 2.1f, "Windows line ends"},
      {"<html>error page</html>", "1.0", false, false, 0.0f, ""},
      {"", "1.0", false, false, 0.0f, ""},
  };
  for (const Case& c : cases) {
    UpdateAnswer a = ParseUpdateAnswer(c.text, c.app);
    EXPECT_EQ(a.updateAvailable, c.available) << c.text;
    EXPECT_EQ(a.hasMessage, c.hasMessage) << c.text;
    EXPECT_FLOAT_EQ(a.serverVersion, c.server) << c.text;
    // A CR before the line feed belongs to the version part and is ignored by the number.
    std::string msg = a.message;
    EXPECT_EQ(msg, c.message) << c.text;
    // The second row holds two line feeds and still yields at most two parts. The split happens at
    // the first feed only, which is how "line one\nline two" keeps its own line break.
    EXPECT_LE(a.parts.size(), 2u);
  }
}

TEST(MoreGamesList, Records) {
  // A bar separates records and a line feed separates fields, in the order name, icon, game
  // address, description. Six pieces go in and three come out: "short" fails on length, "Bad
  // Links" has an icon that is not a web address, and "Only A Name" lacks the game address. A
  // missing description alone does not drop a record.
  const std::string text =
      "Quillfen Tennis\nhttps://cdn.example.org/tennis.png\nhttps://store.example.org/tennis\nRally on the lawn|"
      "short|"  // 10 characters or fewer: skipped
      "\r\nQuillfen Darts\r\nhttps://cdn.example.org/darts.png\r\nhttps://store.example.org/darts\r\nOn\r\nThrow well\r\n|"
      "Bad Links\nfile:///etc/passwd\nhttps://store.example.org/x\nNope|"
      "Only A Name\nhttps://cdn.example.org/x.png|"
      "No Description\nhttps://cdn.example.org/n.png\nhttps://store.example.org/n\n";
  auto games = ParseMoreGamesList(text);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].name, "Quillfen Tennis");
  EXPECT_EQ(games[0].iconUrl, "https://cdn.example.org/tennis.png");
  EXPECT_EQ(games[0].gameUrl, "https://store.example.org/tennis");
  EXPECT_EQ(games[0].description, "Rally on the lawn");
  EXPECT_EQ(games[1].name, "Quillfen Darts");
  // Dropping "On" moves "Throw well" up into the fourth place, so the description is the first
  // line long enough to count. The CR LF in front of the name vanishes in the same way and does
  // not shift the fields.
  EXPECT_EQ(games[1].description, "Throw well") << "lines of 2 characters or fewer are dropped";
  EXPECT_EQ(games[2].name, "No Description");
  EXPECT_EQ(games[2].description, "");
  EXPECT_TRUE(ParseMoreGamesList("").empty());
  // Bars with nothing between them make no blank entries, so a list may also end in a bar.
  EXPECT_TRUE(ParseMoreGamesList("||||").empty());
}

TEST(GameSettingsFile, FieldsAndBadValues) {
  GameSettings s = GameSettings::Parse(
      R"j({"promotion_host": "http://127.0.0.1:8080/", "download_link": "https://store.example.org/rally",
          "facebook_url": "javascript:alert(1)", "twitter_url": 7, "youtube_url": "https://video.example.org/q"})j",
      "test");
  // The closing slash of the host is removed, while ordinary links are kept as written.
  EXPECT_EQ(s.promotionHost, "http://127.0.0.1:8080");
  EXPECT_EQ(s.downloadLink, "https://store.example.org/rally");
  // A link that is not a web address and a value that is not a string both become empty. The valid
  // address after them is still read, so one bad field does not cost the others.
  EXPECT_EQ(s.facebookUrl, "");
  EXPECT_EQ(s.twitterUrl, "");
  EXPECT_EQ(s.youtubeUrl, "https://video.example.org/q");
  // A root that is not an object and a file that does not exist both give default settings rather
  // than an error, so callers need no separate failure path.
  EXPECT_EQ(GameSettings::Parse("[1,2]", "test").promotionHost, "");
  EXPECT_EQ(GameSettings::Load("/nonexistent/settings.json").downloadLink, "");
}

namespace {

// TearDown destroys the engine before this struct's own members go, so the server outlives every
// request the engine has started.
struct Promotion : svctest::Fixture {
  testhttp::Server server;

  std::string Host() { return server.Url(""); }
  bool Pump(const std::function<bool()>& pred, double seconds = 8.0) { return testhttp::PumpUntil(*engine, pred, seconds); }

  // Builds a real picture by way of a file, since WritePng takes a path. Every byte is 200, alpha
  // included. The file lies in the test's own folder and goes away with it in TearDown.
  std::string PngBytes(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 200);
    auto path = (dir / "icon.png").string();
    EXPECT_TRUE(WritePng(path, w, h, rgba.data()));
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

}  // namespace

TEST_F(Promotion, NothingIsFetchedWithoutAHost) {
  // A newer version is published on purpose. Zero hits at the end then show that no request was
  // made, not that one was made and failed.
  server.Set(kUpdateTextPath, {200, "9.9\nnews", "", 0});
  auto* checker = GameObject::Create("UpdateChecker")->AddComponent<UpdateChecker>();
  auto* data = GameObject::Create("MoreGames")->AddComponent<MoreGames_Data>();
  // The empty data folder has no settings file and neither component is given a host, so this
  // value must survive. Names are replaced only by a list that has really arrived.
  data->GameNames = {"Set by the scene"};
  engine->RunSeconds(1.0f);
  EXPECT_FALSE(checker->IsResultArrived);
  EXPECT_FALSE(checker->IsUpdateAvailable);
  EXPECT_EQ(data->GameNames, std::vector<std::string>{"Set by the scene"});
  EXPECT_EQ(server.hits(kUpdateTextPath), 0);
  EXPECT_EQ(server.hits(kMoreGamesPath), 0);
}

TEST_F(Promotion, HostFromTheSettingsFileAndANewerVersion) {
  // The file must be in the data folder before the checker is created, because no host is set on
  // the component and this is its only source.
  std::ofstream(dir / GameSettings::kFileName) << R"({"promotion_host": ")" + Host() + R"("})";
  // The number has to be above the running application's version, whatever that is, for the answer
  // to count as an update.
  server.Set(kUpdateTextPath, {200, "99.5\nA new season of courses", "", 0});
  auto* checker = GameObject::Create("UpdateChecker")->AddComponent<UpdateChecker>();
  ASSERT_TRUE(Pump([&] { return checker->IsResultArrived; }));
  EXPECT_TRUE(checker->IsUpdateAvailable);
  EXPECT_TRUE(checker->HasMessage);
  EXPECT_EQ(checker->MessageData, "A new season of courses");
  EXPECT_FLOAT_EQ(checker->ServerVersion, 99.5f);
  EXPECT_EQ(checker->Data.size(), 2u);
  EXPECT_TRUE(checker->Result.arrived);
}

TEST_F(Promotion, FailedChecksRetryWhileAttemptsRemain) {
  auto* checker = GameObject::Create("UpdateChecker")->AddComponent<UpdateChecker>();
  // The host is set after AddComponent and before the first frame, so the checker has to read it
  // later than its creation.
  checker->PromotionHost = Host();  // the update file is missing: 404
  checker->MaxAttempts = 3;
  // MaxAttempts is itself the countdown: it starts at 3 and each failed check uses one up until it
  // reaches 0.
  ASSERT_TRUE(Pump([&] { return checker->MaxAttempts == 0; }, 10.0));
  // The further seconds would expose a fourth request. The hit count has to stay at 3.
  engine->RunSeconds(4.0f);
  EXPECT_EQ(server.hits(kUpdateTextPath), 3);
  EXPECT_FALSE(checker->IsResultArrived);

  // With the file published, the retry entry point checks again.
  server.Set(kUpdateTextPath, {200, "0.1", "", 0});
  // This call works although MaxAttempts is already 0. Version 0.1 is older than the application,
  // which shows that an arrived result and an available update are separate facts.
  checker->RetryCheck();
  ASSERT_TRUE(Pump([&] { return checker->IsResultArrived; }));
  EXPECT_FALSE(checker->IsUpdateAvailable);
}

TEST_F(Promotion, NoticeShowsOncePerRunAndHandsOver) {
  // The flag is static and outlives both the popup and the engine. It is cleared here and again at
  // the end so that the order of the tests does not matter.
  UpdatePopup::ShownUpdatePopup = false;
  auto* checker = GameObject::Create("UpdateChecker")->AddComponent<UpdateChecker>();
  // The answer is handed straight to the checker, so no server is involved and the result is
  // complete before the popup first runs.
  checker->ApplyAnswer("99.0\nPlease update");
  int handOvers = 0;
  auto makePopup = [&] {
    // The component sits on the root and the panel is its child, so hiding the panel does not
    // switch off the component that controls it.
    GameObject* root = GameObject::Create("UpdatePopupRoot");
    GameObject* panel = GameObject::Create("PopupUpdate", root->transform());
    auto* popup = root->AddComponent<UpdatePopup>();
    popup->PopupUpdate = panel;
    popup->T = panel->AddComponent<Text>();
    popup->DRM = [&] { ++handOvers; };
    popup->DownloadLink = "https://store.example.org/quillfen?id=1&x=$(reboot)";
    return popup;
  };
  UpdatePopup* popup = makePopup();
  engine->RunFrames(1);
  EXPECT_TRUE(UpdatePopup::ShownUpdatePopup);
  EXPECT_TRUE(popup->PopupUpdate->activeSelf());
  EXPECT_EQ(popup->T->text, "Please update");
  // While the notice is open the callback has to wait. Running it now would start the next step
  // underneath the notice.
  EXPECT_EQ(handOvers, 0);

  popup->OnClickUpdateNow();
  EXPECT_EQ(handOvers, 1);
  EXPECT_FALSE(popup->PopupUpdate->activeSelf());
  // The recorder's file only grows, so it is read here, before the later clicks could add to it.
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.example.org/quillfen?id=1&x=$(reboot)"})
      << "the address reaches the opener as one argument, untouched";
  popup->OnClick_Later();
  popup->OnClickUpdateButton();
  auto clicks = EventsOf("Button_Clicks");
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0], svctest::Event("Button_Clicks", "UpdateAvailable_Popup", "Update_Now"));
  EXPECT_EQ(clicks[1], svctest::Event("Button_Clicks", "UpdateAvailable_Popup", "Later"));
  EXPECT_EQ(clicks[2], svctest::Event("Button_Clicks", "UpdateAvailable_Button", "Clicked"));

  // The menu is loaded again in the same run: no second notice.
  UpdatePopup* again = makePopup();
  // A new object starts active, so the popup itself has to hide the panel when the notice was
  // already shown.
  engine->RunFrames(1);
  EXPECT_FALSE(again->PopupUpdate->activeSelf());
  // The count was 1 after the first click. Later, the update button and the second popup together
  // may add exactly one hand-over.
  EXPECT_EQ(handOvers, 2);
  UpdatePopup::ShownUpdatePopup = false;
}

TEST_F(Promotion, NoNoticeWithoutAnUpdate) {
  UpdatePopup::ShownUpdatePopup = false;
  int handOvers = 0;
  GameObject* panel = GameObject::Create("PopupUpdate");
  auto* popup = GameObject::Create("Popup")->AddComponent<UpdatePopup>();
  popup->PopupUpdate = panel;
  popup->DRM = [&] { ++handOvers; };
  // The popup still has to hide its panel and call DRM, otherwise whatever the callback starts
  // would never run.
  engine->RunFrames(1);  // no checker at all
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(handOvers, 1);
  // The flag stays clear because nothing was shown, so a later popup in the same run can still
  // give its notice.
  EXPECT_FALSE(UpdatePopup::ShownUpdatePopup);
}

TEST_F(Promotion, GamesListAndIconsFillThePanel) {
  std::string list;
  // Four records are written for a capacity of three, so the last one is surplus. The bar after it
  // leaves an empty piece that the parser ignores.
  for (int i = 1; i <= 4; ++i)
    list += "Game Number " + std::to_string(i) + "\n" + server.Url("/icon" + std::to_string(i) + ".png") +
            "\nhttps://store.example.org/game" + std::to_string(i) + "\nDescription " + std::to_string(i) + "|";
  server.Set(kMoreGamesPath, {200, list, "", 0});
  std::string png = PngBytes(8, 8);
  // The fourth icon is published too. Its zero hits below therefore mean that it was never asked
  // for.
  for (int i = 1; i <= 4; ++i) server.Set("/icon" + std::to_string(i) + ".png", {200, png, "", 0});

  GameObject* dataObj = GameObject::Create("MoreGamesData");
  auto* data = dataObj->AddComponent<MoreGames_Data>();
  data->PromotionHost = Host();
  data->MaxCapacity = 3;

  GameObject* panelObj = GameObject::Create("MoreGamesPanel");
  auto* canvas = panelObj->AddComponent<Canvas>();
  auto* raycaster = panelObj->AddComponent<GraphicRaycaster>();
  auto* panel = panelObj->AddComponent<MoreGames_Manager>();
  panel->Canvas_MoreGames = canvas;
  panel->RaycastMG = raycaster;
  // Canvas and raycaster start disabled, which is the closed state. Opening has to enable both, or
  // the panel would be invisible or would not take clicks.
  canvas->SetEnabled(false);
  raycaster->SetEnabled(false);
  for (int i = 0; i < 3; ++i) {
    GameObject* row = GameObject::Create("Row" + std::to_string(i), panelObj->transform());
    // Rows start hidden, so an active row at the end was switched on by the panel when it filled
    // it.
    row->SetActive(false);
    panel->GameStrip.push_back(row);
    panel->Img_Icons.push_back(GameObject::Create("Icon", row->transform())->AddComponent<Image>());
    panel->T_GameNames.push_back(GameObject::Create("Name", row->transform())->AddComponent<Text>());
    panel->T_GameDesc.push_back(GameObject::Create("Desc", row->transform())->AddComponent<Text>());
  }
  engine->RunFrames(1);
  EXPECT_FALSE(panel->enabled());
  // Nothing here assigns MGM, so the data component has to find the panel by itself.
  EXPECT_EQ(data->MGM.get(), panel);

  // Opening this early makes the panel fill its rows while it is already on show, instead of
  // copying a finished set once.
  panel->OnMG_Click();  // opened before the icons are in
  EXPECT_TRUE(canvas->enabled());
  EXPECT_TRUE(raycaster->enabled());
  ASSERT_TRUE(Pump([&] { return data->TotalIconsLoaded == 3; }));
  // The icon count can reach 3 before the panel has copied the last sprite, so it gets a few more
  // frames.
  engine->RunFrames(5);
  EXPECT_EQ(data->GameNames.size(), 3u) << "no more than MaxCapacity";
  EXPECT_EQ(server.hits("/icon4.png"), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(panel->GameStrip[i]->activeSelf());
    EXPECT_EQ(panel->T_GameNames[i]->text, "Game Number " + std::to_string(i + 1));
    EXPECT_EQ(panel->T_GameDesc[i]->text, "Description " + std::to_string(i + 1));
    ASSERT_TRUE(panel->Img_Icons[i]->sprite);
  }

  // Rows count from 0 while the labels count from 1: row 1 opens game2 and is logged as "Game_2".
  // Row 7 also leaves an event, hence two clicks but one opened address.
  panel->OnGameClick(1);
  panel->OnGameClick(7);  // no such row: logged, nothing opened
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.example.org/game2"});
  auto clicks = EventsOf("MoreGames_List");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], svctest::Event("MoreGames_List", "Game_2", "Clicked"));

  engine->AddSystem<InputSystem>();
  GameObject::Create("BackKey")->AddComponent<Back_Key>();  // as every screen has
  // Press and release fall in separate frames so that the press is seen by a frame of its own.
  Input::SimulateKeyDown(KeyCode::Escape);
  engine->RunFrames(1);
  Input::SimulateKeyUp(KeyCode::Escape);
  engine->RunFrames(1);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_FALSE(canvas->enabled());
  EXPECT_FALSE(raycaster->enabled());
  EXPECT_FALSE(panel->enabled());
}

TEST_F(Promotion, BrokenIconStopsTheLoadAfterItsRetries) {
  // The first and third games share one icon address. A single hit on it at the end shows that
  // loading stopped at the second game and never reached the third.
  std::string list = "First Game\n" + server.Url("/ok.png") + "\nhttps://store.example.org/1\nGood|" +
                     "Second Game\n" + server.Url("/broken.png") + "\nhttps://store.example.org/2\nBad|" +
                     "Third Game\n" + server.Url("/ok.png") + "\nhttps://store.example.org/3\nGood";
  server.Set(kMoreGamesPath, {200, list, "", 0});
  server.Set("/ok.png", {200, PngBytes(4, 4), "", 0});
  // The request succeeds with status 200 and only the decoding fails. That has to use up an
  // attempt just as a failed request does.
  server.Set("/broken.png", {200, "this is not a picture", "", 0});
  auto* data = GameObject::Create("MoreGamesData")->AddComponent<MoreGames_Data>();
  data->PromotionHost = Host();
  ASSERT_TRUE(Pump([&] { return server.hits("/broken.png") == MoreGames_Data::kFetchAttempts; }, 10.0));
  // Two more seconds give a surplus retry, or a move on to the third icon, time to show up in the
  // counts.
  engine->RunSeconds(2.0f);
  EXPECT_EQ(server.hits("/broken.png"), MoreGames_Data::kFetchAttempts);
  EXPECT_EQ(data->TotalIconsLoaded, 1);
  EXPECT_EQ(data->Icon_Images.size(), 1u);
  EXPECT_EQ(server.hits("/ok.png"), 1);
}

TEST_F(Promotion, MissingListIsRetried) {
  auto* data = GameObject::Create("MoreGamesData")->AddComponent<MoreGames_Data>();
  data->PromotionHost = Host();
  // Waiting for the second request makes sure that the first attempt has failed and been repeated
  // before the list is published.
  ASSERT_TRUE(Pump([&] { return server.hits(kMoreGamesPath) == 2; }));
  server.Set(kMoreGamesPath, {200, "Late Game Name\n" + server.Url("/i.png") + "\nhttps://store.example.org/l\nLate", "", 0});
  server.Set("/i.png", {200, PngBytes(2, 2), "", 0});
  ASSERT_TRUE(Pump([&] { return data->TotalIconsLoaded == 1; }));
  EXPECT_EQ(data->GameNames, std::vector<std::string>{"Late Game Name"});
}

TEST(WebPicture, ComesOutUprightOnScreen) {
  // A 1 x 2 picture, red on top of blue: interface textures keep their rows bottom first.
  const uint8_t topFirst[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  auto path = std::filesystem::temp_directory_path() / ("qf_webpic_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(WritePng(path.string(), 1, 2, topFirst));
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses round the first iterator are needed: without them this line would
  // declare a function instead of a vector.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  std::string error;
  auto sprite = DecodeWebPicture(bytes, "icon", &error);
  ASSERT_TRUE(sprite) << error;
  const auto& px = sprite->texture->pixels;
  ASSERT_EQ(px.size(), 8u);
  // Each pixel takes four bytes, so index 2 is the blue byte of the first pixel and index 4 the
  // red byte of the second. The decoder has swapped the two rows of the file.
  EXPECT_EQ(px[2], 255) << "bottom row (first in the texture) is blue";
  EXPECT_EQ(px[4], 255) << "top row (last in the texture) is red";
}

TEST(WebPicture, RejectsJunkAndHugePictures) {
  std::string error;
  EXPECT_FALSE(DecodeWebPicture({}, "x", &error));
  EXPECT_FALSE(DecodeWebPicture({'n', 'o', 'p', 'e'}, "x", &error));
  // A PNG header claiming 4000 x 4000 pixels is refused before any allocation.
  std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0, 0, 0x0f, 0xa0, 0, 0, 0x0f, 0xa0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(DecodeWebPicture(huge, "x", &error));
  // The header has no picture data behind it and would fail to decode anyway. Only the text of the
  // error shows that the size check was the one to refuse it.
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}
