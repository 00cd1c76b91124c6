// Usage counters, rewarded-video reports, social links, screenshot sharing, the on-screen log
// and the shot-limit dump.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "services/extra_tracking.h"
#include "services/global_share.h"
#include "services/log_manager.h"
#include "services/social_buttons.h"
#include "services/video_ad_tracking.h"
#include "course/course_file.h"
#include "services/write_text_file.h"
#include "tests/services/services_fixture.h"

using namespace qf;
using namespace game;
using svctest::Event;

namespace {
struct Tracking : svctest::Fixture {};
}  // namespace

TEST_F(Tracking, LevelWonWithThreeLasersReportsOnceEachAfterItsDelay) {
  // The level has to be in the store before the component starts, because that is when it is read.
  PlayerPrefs::SetInt(kSelectedLevel, 7);
  auto* t = GameObject::Create("Extra_Tracking")->AddComponent<Extra_Tracking>();
  engine->RunFrames(1);
  EXPECT_EQ(t->Selected_Level, 7);
  t->Laser_Used();
  t->Laser_Used();
  t->Laser_Used();
  t->OnCompleting();
  // The three waits add up to 0.05, 0.12 and 0.22 s. The middle one falls after the 0.1 s report
  // and before the 0.15 s one, so each can be seen alone.
  engine->RunSeconds(0.05f);
  EXPECT_TRUE(sink->events.empty()) << "reports wait 0.1 s and 0.15 s";
  engine->RunSeconds(0.07f);
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0], Event("PowerUps_Used", "Level_07", "AimLasers_03"));
  engine->RunSeconds(0.1f);
  ASSERT_EQ(sink->events.size(), 2u);
  // The video count is reported even at zero, whereas power-ups that were not used, here stop and
  // jump, send nothing.
  EXPECT_EQ(sink->events[1], Event("VideoAds_For_ExtraShots", "Level_07", "VideoAds_00"));
}

TEST_F(Tracking, LossReportsEveryPowerUpUsedAndTheVideos) {
  auto* t = GameObject::Create("Extra_Tracking")->AddComponent<Extra_Tracking>();
  engine->RunFrames(1);
  EXPECT_EQ(t->Selected_Level, 1) << "default level";
  t->Stop_Used();
  // Twelve uses check the padding: one becomes "01" and 12 stays "12", never cut or widened.
  for (int i = 0; i < 12; ++i) t->Jump_Used();
  t->Video_Count_Increase();
  t->Video_Count_Increase();
  t->OnFailing();
  engine->RunSeconds(0.5f);
  // The order matters as well as the content: power-ups come first and the videos last, because
  // the comparison is made on the whole list.
  std::vector<Event> want = {{"PowerUps_Used", "Level_01", "StopBall_01"},
                             {"PowerUps_Used", "Level_01", "JumpBall_12"},
                             {"VideoAds_For_ExtraShots", "Level_01", "VideoAds_02"}};
  EXPECT_EQ(sink->events, want);
}

TEST_F(Tracking, RewardedVideoReport) {
  // No frame is run before the check, so this report has to go out within the call, unlike the
  // delayed ones of Extra_Tracking.
  GameObject::Create("VideoAd_Tracking")->AddComponent<VideoAd_Tracking>()->SendTrackingData("Extra_Shots");
  ASSERT_EQ(sink->events.size(), 1u);
  EXPECT_EQ(sink->events[0], Event("Rewarded_Video", "Extra_Shots", "Watched"));
}

TEST_F(Tracking, SocialButtonsLogAndOpenTheirPages) {
  // The file is written before the component exists so that the links are there when it reads
  // them.
  std::ofstream(dir / "settings.json") << R"({"facebook_url": "https://facebook.example.org/quillfen",
      "twitter_url": "https://twitter.example.org/quillfen; rm -rf ~", "youtube_url": "file:///etc/passwd"})";
  auto* b = GameObject::Create("Social")->AddComponent<SocialButtons>();
  engine->RunFrames(1);
  b->On_Facebook_Click();
  b->On_Twitter_Click();
  b->On_Youtube_Click();  // not a web address: logged, not opened
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://facebook.example.org/quillfen"}))
      << "an address with a space is refused too";
  std::vector<Event> want = {{"Promotion_Clicks", "Social_Buttons", "Facebook"},
                             {"Promotion_Clicks", "Social_Buttons", "Twitter"},
                             {"Promotion_Clicks", "Social_Buttons", "YouTube"}};
  // All three clicks are logged although only one page opened. The count is of clicks and does not
  // depend on whether the address was accepted.
  EXPECT_EQ(sink->events, want);
}

TEST_F(Tracking, OpenerTakesOnlyWebAddressesAndFullPathsAsOneArgument) {
  // The recorder writes one line per argument it gets. If a shell handled this name, the spaces
  // and the semicolon would break it up and the list below would differ.
  auto file = dir / "a file with spaces; and $(x).png";
  std::ofstream(file) << "x";
  EXPECT_TRUE(opener->OpenUrl("https://example.org/?q=a&b='c'"));
  EXPECT_TRUE(opener->OpenFile(file.string()));
  // A leading dash would be taken by the opener program as an option, so such text is refused both
  // as an address and as a file.
  EXPECT_FALSE(opener->OpenUrl("--help"));
  EXPECT_FALSE(opener->OpenFile("-n"));
  EXPECT_FALSE(opener->OpenFile("relative.png"));
  EXPECT_FALSE(opener->OpenFile((dir / "missing.png").string()));
  // The two openers run side by side as child processes, so their lines may come in either order.
  std::vector<std::string> opened = Opened();
  std::sort(opened.begin(), opened.end());
  // The path comes first because a slash sorts before the h of "https".
  EXPECT_EQ(opened, (std::vector<std::string>{file.string(), "https://example.org/?q=a&b='c'"}));

  // A program that cannot be started has to be reported to the caller as false, not only noticed
  // later in the child process.
  SystemOpener missing("/nonexistent/opener");
  EXPECT_FALSE(missing.OpenUrl("https://example.org/"));
}

TEST_F(Tracking, ShareSavesThePictureAndOpensIt) {
  RenderOptions o;
  o.headless = true;
  o.width = 64;
  o.height = 48;
  std::string error;
  RenderSystem* render = RenderSystem::Install(*engine, o, &error);
  if (!render || !render->hasGL()) GTEST_SKIP() << "no GL context on this machine (" << error << ")";
  Camera* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  (void)cam;
  GameObject* preview = GameObject::Create("Preview");
  preview->SetActive(false);
  GameObject* fb = GameObject::Create("ShareButton");
  GameObject* login = GameObject::Create("Login");
  auto* share = GameObject::Create("GlobalShare")->AddComponent<GlobalShare>();
  share->ImObj = preview;
  share->Im = preview->AddComponent<Image>();
  share->ImObjFB = fb;
  share->FbLogin2 = login;
  engine->RunFrames(2);

  share->Share_Screenshot();  // nothing captured yet: nothing written
  EXPECT_FALSE(std::filesystem::exists(dir / GlobalShare::kShareFileName));

  share->PrepareScreenshot();
  // Both buttons are hidden within the call itself, before the capture that follows in a later
  // frame, so they do not appear in the picture.
  EXPECT_FALSE(fb->activeSelf());
  EXPECT_FALSE(login->activeSelf());
  engine->RunSeconds(0.2f);
  ASSERT_TRUE(share->screenTexture);
  EXPECT_EQ(share->width, 64);
  EXPECT_EQ(share->height, 48);
  EXPECT_TRUE(preview->activeSelf());
  // The preview shows the captured sprite itself, not a copy, so what the player sees is what gets
  // saved.
  EXPECT_EQ(share->Im->sprite, share->screenTexture);

  share->Share_Screenshot();
  auto saved = dir / GlobalShare::kShareFileName;
  ASSERT_TRUE(std::filesystem::exists(saved));
  std::ifstream in(saved, std::ios::binary);
  char sig[4] = {};
  in.read(sig, 4);
  // A PNG file starts with a byte that is not text and then the letters PNG, so the comparison
  // begins at the second byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_EQ(opener->running(), 0u) << "the file is handed over 0.2 s later";
  engine->RunSeconds(0.25f);
  // The opener refuses relative paths, so the share has to pass the absolute one.
  EXPECT_EQ(Opened(), std::vector<std::string>{std::filesystem::absolute(saved).string()});
}

TEST_F(Tracking, OnScreenLogAppendsLineFeedsAndClears) {
  GameObject* panel = GameObject::Create("PanelLog");
  auto* text = panel->AddComponent<Text>();
  // Fields are read when the component wakes: build it the way a scene does.
  engine->BeginBatch();
  auto* lm = GameObject::Create("LogManager")->AddComponent<LogManager>();
  lm->LogText = text;
  lm->PanelLog = panel;
  lm->TextLogs = true;
  engine->EndBatch();
  LogManager::AddLog("first", 1);
  LogManager::AddLog("second", 2);
  LogManager::AddLog("third", 0);
  // The number is how many line feeds follow the text: one after "first", two after "second", none
  // after "third".
  EXPECT_EQ(text->text, "first\nsecond\n\nthird");
  LogManager::ClearLogs();
  EXPECT_EQ(text->text, "");
  qf::Destroy(panel);
  // Destruction is completed in a frame. After it the manager is still alive while its text is
  // gone, and AddLog has to cope with that.
  engine->RunFrames(1);
  LogManager::AddLog("after the panel is gone");  // quietly dropped
  // The shared reference is static and would otherwise carry over into the next test.
  LogManager::shared = {};
}

TEST(ShotLimits, ShippedCoursesOneLineEach) {
  std::ostringstream out, err;
  EXPECT_EQ(DumpShotLimits(out, err), 0) << err.str();
  std::istringstream lines(out.str());
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    ++n;
    std::string prefix = "Level " + std::to_string(n) + " = ";
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. Levels must run 1, 2, 3 without a gap.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    EXPECT_GT(std::stoi(line.substr(prefix.size())), 0) << line;
  }
  EXPECT_GE(n, 1);
  EXPECT_EQ(err.str(), "");
}

TEST(ShotLimits, BadCourseIsNamedAndTheRestStillWritten) {
  auto d = std::filesystem::temp_directory_path() / ("qf_shotlimits_" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  std::filesystem::copy_file(CoursePath("Track_1"), d / "Track_1.json", std::filesystem::copy_options::overwrite_existing);
  // The second good course is stored as number 3, leaving 2 for the broken file. The output must
  // then read Level 1, Level 3: numbers follow the file names and do not close up over a failure.
  std::filesystem::copy_file(CoursePath("Track_2"), d / "Track_3.json", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(d / "Track_2.json") << "{ broken";
  std::ostringstream out, err;
  EXPECT_EQ(DumpShotLimits(out, err, d.string()), 1);
  EXPECT_NE(err.str().find("Track_2"), std::string::npos) << err.str();
  std::istringstream lines(out.str());
  std::string a, b;
  std::getline(lines, a);
  std::getline(lines, b);
  EXPECT_EQ(a.rfind("Level 1 = ", 0), 0u);
  EXPECT_EQ(b.rfind("Level 3 = ", 0), 0u);

  std::ostringstream out2, err2;
  // The folder was never created. That counts as an error with its own text, not as an empty
  // success.
  EXPECT_EQ(DumpShotLimits(out2, err2, (d / "empty").string()), 1);
  EXPECT_NE(err2.str().find("no courses"), std::string::npos);
  std::filesystem::remove_all(d);
}
