// The reminder rotation across starts, the launch-from-reminder event, the saved reminder's
// parameters, the toast and the "new" badges.
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/local_notifications.h"
#include "platform/ui/ui.h"
#include "playerdata/player_keys.h"
#include "services/local_notification_manager.h"
#include "services/notification_manager_pp.h"
#include "services/notifications.h"
#include "tests/services/services_fixture.h"

using namespace qf;
using namespace game;

namespace {

// Runs the reminder manager, the toast and the badge in a test engine and checks what they save,
// show and log. StartApp imitates an app start by building a new engine around the same reminder
// file, so only that file, PlayerPrefs and static members link one start to the next. Saved()
// reads the file back through the service's own parser, so the tests judge what is on disk.
// Because isEventSent is static, a test that needs a new run must clear it by hand.
struct Reminders : svctest::Fixture {
  std::string file() const { return (dir / DesktopLocalNotifications::kFileName).string(); }

  // One start of the app: the first scene's manager wakes and starts.
  LocalNotificationManager* StartApp(bool fromNotification) {
    NewEngine();
    engine->AddSystem<DesktopLocalNotifications>(file(), fromNotification);
    auto* go = GameObject::Create("LocalNotificationManager");
    auto* m = go->AddComponent<LocalNotificationManager>();
    // Filled in before the first frame runs, so code that the manager runs in that frame sees the
    // messages and the delay.
    m->Msgs = {"Your ball misses you", "A new course awaits", "Come back for your reward"};
    m->Delay = 3600;
    engine->RunFrames(1);
    return m;
  }
  std::vector<LocalNotification> Saved() {
    std::ifstream in(file());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<LocalNotification> list;
    int next = 0;
    std::string error;
    // A parse failure is recorded with its reason, and the list is still returned as it stands.
    EXPECT_TRUE(DesktopLocalNotifications::Parse(text, &list, &next, &error)) << error;
    return list;
  }
};

}  // namespace

TEST_F(Reminders, ThreeMessagesFourStartsScheduleZeroOneTwoZero) {
  const char* expected[] = {"Your ball misses you", "A new course awaits", "Come back for your reward",
                            "Your ball misses you"};
  std::vector<int> ids;
  for (int start = 0; start < 4; ++start) {
    // Taken before the start, so the due time can be held between this moment and the one after
    // it, each plus 3600 s, without a fixed clock.
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    StartApp(false);
    auto list = Saved();
    ASSERT_EQ(list.size(), 1u) << "one reminder at a time, start " << start;
    EXPECT_EQ(list[0].message, expected[start]);
    // The first key holds the message just scheduled, the second the one to come, both wrapping at
    // three: start 2 leaves 2 and 0, start 3 leaves 0 and 1.
    EXPECT_EQ(PlayerPrefs::GetInt(kLasMsgIndex, -1), start % 3);
    EXPECT_EQ(PlayerPrefs::GetInt(kNotificationIndex, -1), (start + 1) % 3);
    EXPECT_GE(list[0].dueUnix, before + 3600);
    EXPECT_LE(list[0].dueUnix, static_cast<int64_t>(std::time(nullptr)) + 3600);
    ids.push_back(list[0].id);
  }
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]) << "identifiers are never reused";
  EXPECT_TRUE(EventsOf("LocalNotifications").empty());
}

TEST_F(Reminders, SavedReminderCarriesEveryParameter) {
  StartApp(false);
  auto list = Saved();
  ASSERT_EQ(list.size(), 1u);
  const LocalNotification& n = list[0];
  EXPECT_EQ(n.title, "Quillfen Rally");
  EXPECT_EQ(n.ticker, "Quillfen Rally");
  EXPECT_TRUE(n.sound);
  EXPECT_TRUE(n.vibrate);
  EXPECT_EQ(n.vibrationPatternMs, std::vector<int>(6, 500));
  EXPECT_TRUE(n.lights);
  EXPECT_EQ(n.lightOnMs, 1000);
  EXPECT_EQ(n.lightOffMs, 1000);
  EXPECT_EQ(n.lightColor, (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(n.smallIconColor, (std::array<float, 4>{0, 0.5f, 0, 1}));
  EXPECT_EQ(n.largeIcon, "app_icon");
  EXPECT_TRUE(n.inexact);
  EXPECT_FALSE(n.repeat);
  // The interval is saved even though repeat is off.
  EXPECT_EQ(n.repeatIntervalSeconds, 24 * 3600);
  EXPECT_EQ(n.callbackData, "NotificationSet");
  EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));
}

TEST_F(Reminders, LaunchFromTheSecondMessageIsLoggedOncePerRun) {
  StartApp(false);  // schedules message 0
  StartApp(false);  // schedules message 1
  LocalNotificationManager::isEventSent = false;  // a new run of the app
  // The last scheduled index is 1 here, logged counting from one as Message_2. This start also
  // schedules index 2, so reading the index after that would give Message_3.
  StartApp(true);
  // The first scene wakes again later in the same run.
  GameObject::Create("Again")->AddComponent<LocalNotificationManager>()->Msgs = {"x"};
  engine->RunFrames(1);
  auto events = EventsOf("LocalNotifications");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], svctest::Event("LocalNotifications", "AppLaunch_Via_Notif", "Message_2"));
  // Static state outlives the test, so it is cleared for whichever test runs next in this process.
  LocalNotificationManager::isEventSent = false;
}

TEST_F(Reminders, ShortenedListAndDamagedFileStartOver) {
  // Index 7 lies beyond the three messages; the manager must fall back to message 0 and store 1 as
  // the next.
  PlayerPrefs::SetInt(kNotificationIndex, 7);
  StartApp(false);
  EXPECT_EQ(Saved().at(0).message, "Your ball misses you");
  EXPECT_EQ(PlayerPrefs::GetInt(kNotificationIndex, -1), 1);

  // Four kinds of damage: not JSON, a list at the top level, a different format name, and an entry
  // whose id is text.
  for (const char* bad : {"{ not json", "[]", R"({"format":"other","scheduled":[]})",
                          R"({"format":"quillfen-notifications","scheduled":[{"id":"x"}]})"}) {
    std::ofstream(file()) << bad;
    DesktopLocalNotifications service(file(), false);
    EXPECT_TRUE(service.scheduled().empty()) << bad;
    EXPECT_GE(service.NewId(), 1) << bad;
  }
  // The file still holds the last damaged text, and a normal start must replace it with one valid
  // reminder.
  StartApp(false);
  EXPECT_EQ(Saved().size(), 1u);
}

TEST_F(Reminders, ToastSlidesUpThenFadesAndRestarts) {
  auto* canvas = UiFactory::CreateCanvas("Canvas");
  RectTransform* obj = UiFactory::CreateRect("Toast", canvas->transform());
  auto* toast = obj->gameObject()->AddComponent<NotificationManager_PP>();
  toast->NotificationObj = obj;
  toast->CG = obj->gameObject()->AddComponent<CanvasGroup>();
  toast->Tex = UiFactory::CreateText("Text", obj->transform(), "", 20, Color::White());
  toast->Pos_Bottom = {0, -300};
  toast->Pos_up = {0, -100};
  toast->Speed_Up = 400;  // 0.5 s to the top
  toast->Delay_Fade = 1.0f;
  toast->Speed_Fade = 2.0f;  // 0.5 s to transparent
  engine->RunFrames(1);

  toast->ShowNotification("Aim laser ready");
  EXPECT_EQ(toast->Tex->text, "Aim laser ready");
  EXPECT_EQ(toast->NS, NotificationManager_PP::NotificationState::GoUp);
  engine->RunSeconds(0.25f);
  // 0.25 s at 400 units a second is 100 units up from -300; the tolerance of 15 leaves room for
  // frame steps.
  EXPECT_NEAR(obj->anchoredPosition.y, -200.0f, 15.0f);
  // 0.75 s in all: past the 0.5 s climb but short of the 1 s fade delay.
  engine->RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(obj->anchoredPosition.y, -100.0f);
  EXPECT_FLOAT_EQ(toast->CG->alpha, 1.0f);

  // A second message before the fade: back to the bottom, and the fade delay starts again.
  toast->ShowNotification("Stop ball ready");
  EXPECT_FLOAT_EQ(obj->anchoredPosition.y, -300.0f);
  // 1.65 s after the first message, so its fade would have begun by now had the delay not
  // restarted.
  engine->RunSeconds(0.9f);
  EXPECT_EQ(toast->NS, NotificationManager_PP::NotificationState::GoUp);
  EXPECT_FLOAT_EQ(toast->CG->alpha, 1.0f);
  // 1.25 s after the second message: the fade has run for about 0.25 s at 2 per second, leaving
  // alpha near 0.5.
  engine->RunSeconds(0.35f);
  EXPECT_EQ(toast->NS, NotificationManager_PP::NotificationState::Fade);
  EXPECT_LT(toast->CG->alpha, 0.8f);
  engine->RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(toast->CG->alpha, 0.0f);

  toast->ShowNotification("Jump ready");
  toast->OnPowerupPopup_Closed();
  // Longer than the fade delay, so a fade that was still pending would show. Alpha must also be
  // back at 1 after the earlier fade took it to 0.
  engine->RunSeconds(1.5f);
  EXPECT_EQ(toast->NS, NotificationManager_PP::NotificationState::None) << "the pending fade was cancelled";
  EXPECT_FLOAT_EQ(obj->anchoredPosition.y, -300.0f);
  EXPECT_FLOAT_EQ(toast->CG->alpha, 1.0f);
}

TEST_F(Reminders, BadgeDisappearsForGoodOnceTapped) {
  auto makeBadge = [] {
    GameObject* button = GameObject::Create("StoreButton");
    GameObject* icon = GameObject::Create("NewIcon", button->transform());
    auto* badge = button->AddComponent<Notifications>();
    badge->Icon = icon;
    badge->Key = "Badge_Store";
    // The component was added to an active object before Icon and Key were set; switching the
    // button off and on enables it again with both in place.
    button->SetActive(false);
    button->SetActive(true);  // the scene enables it with its fields set
    return std::make_pair(badge, icon);
  };
  auto [badge, icon] = makeBadge();
  EXPECT_TRUE(icon->activeSelf());
  badge->Tapped();
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Badge_Store", 0), 1);

  NewEngine();  // next run
  // The button and icon are new, so the icon can be hidden only because of the value stored under
  // Badge_Store.
  auto [badge2, icon2] = makeBadge();
  EXPECT_FALSE(icon2->activeSelf());
  (void)badge2;
}
