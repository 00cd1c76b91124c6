#include "playerdata/save_text.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/prefs/prefs_store.h"
#include "playerdata/player_keys.h"

namespace game {
namespace {

// One int key, one ball, one course skin and one level: the smallest save that has every family.
SaveKeySet OneOfEach() {
  SaveKeySet k;
  k.intKeys = {kCredits};
  k.intDefaults = {0};
  k.ballSkins = 1;
  k.trackSkins = 1;
  k.levels = 1;
  return k;
}

TEST(SaveTextTest, WritesTheDocumentedExample) {
  qf::PrefsStore store;
  store.SetInt(kCredits, 250);
  store.SetInt(BallStatusKey(1), 1);
  store.SetInt(IsPurchaseTrackKey(0), 1);
  store.SetInt(BestShotsKey(1), 3);
  EXPECT_EQ(EncodeSaveText(OneOfEach(), store),
            "Credits=250=i|Ball_1_Status=1=i|IsPurchaseTrack_0=1=i|Best_Shots_1=3=i|Best_Time_1=0.00=f|Rating_Response=none=s");
}

TEST(SaveTextTest, FamiliesComeInOrderWithTheirDefaults) {
  SaveKeySet k;
  k.intKeys = {kSelectedBall, kCredits};
  k.intDefaults = {kSelectedBallDefault, 0};
  k.ballSkins = 2;
  k.trackSkins = 2;
  k.levels = 2;
  qf::PrefsStore store;
  store.SetInt(kCredits, -5);
  store.SetFloat(BestTimeKey(2), 7.5f);
  EXPECT_EQ(EncodeSaveText(k, store),
            "Selected_Ball=1=i|Credits=-5=i|Ball_1_Status=0=i|Ball_2_Status=0=i|IsPurchaseTrack_0=0=i|"
            "IsPurchaseTrack_1=0=i|Best_Shots_1=0=i|Best_Shots_2=0=i|Best_Time_1=0.00=f|Best_Time_2=7.50=f|"
            "Rating_Response=none=s");
}

// Floats use one notation in both directions, even where the system writes decimal commas.
TEST(SaveTextTest, BestTimeComesBackWithTwoDecimalsWhateverTheLocale) {
  const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "C"};
  std::string old = std::setlocale(LC_ALL, nullptr);
  for (const char* loc : locales) {
    if (!std::setlocale(LC_ALL, loc)) continue;  // not installed here
    SCOPED_TRACE(loc);
    qf::PrefsStore device, restored;
    device.SetFloat(BestTimeKey(1), 12.3456f);
    std::string text = EncodeSaveText(OneOfEach(), device);
    EXPECT_NE(text.find("Best_Time_1=12.35=f"), std::string::npos) << text;
    DecodeSaveText(OneOfEach(), text, restored);
    EXPECT_FLOAT_EQ(restored.GetFloat(BestTimeKey(1), -1.0f), 12.35f);
  }
  std::setlocale(LC_ALL, old.c_str());
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0.00"}, {3.0f, "3.00"}, {99.999f, "100.00"}, {61.254f, "61.25"}, {1234.5f, "1234.50"}};
  for (const Case& c : cases) EXPECT_EQ(FormatSaveFloat(c.value), c.text) << c.value;
}

TEST(SaveTextTest, MalformedEntriesAreSkippedAndTheRestApplied) {
  struct Case {
    const char* entry;
    const char* key;  // the key the entry names, which must keep its old value
  } cases[] = {
      {"Credits=5", kCredits},                 // two fields
      {"Credits=5=i=x", kCredits},             // four fields
      {"Credits==i", kCredits},                // empty number
      {"Credits=x=i", kCredits},               // not a number
      {"Credits=1.5=i", kCredits},             // not an integer
      {"Credits=99999999999=i", kCredits},     // past int32
      {"Credits=5=q", kCredits},               // unknown type letter
      {"Credits=5=f", kCredits},               // the key's own type is i
      {"Best_Time_1=abc=f", "Best_Time_1"},    // not a number
      {"Best_Time_1=1,5=f", "Best_Time_1"},    // a decimal comma
      {"Best_Time_1=inf=f", "Best_Time_1"},    // not finite
      {"Bogus=1=i", "Bogus"},                  // outside the save
      {"IsLoggedIn=1=i", kIsLoggedIn},         // a real key, but not one the save carries
      {"Best_Shots_2=4=i", "Best_Shots_2"},    // a level the game does not have
      {"Ball_01_Status=1=i", "Ball_01_Status"},  // not the key's spelling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    qf::PrefsStore store;
    store.SetInt(kCredits, 7);
    store.SetFloat(BestTimeKey(1), 9.0f);
    std::string text = std::string(c.entry) + "|Best_Shots_1=3=i|Rating_Response=done=s";
    DecodeReport r = DecodeSaveText(OneOfEach(), text, store);
    EXPECT_EQ(r.applied, 2);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(store.GetInt(BestShotsKey(1)), 3);
    EXPECT_EQ(store.GetString(kRatingResponse), "done");
    if (std::string(c.key) == kCredits) EXPECT_EQ(store.GetInt(kCredits), 7);
    else if (std::string(c.key) == "Best_Time_1") EXPECT_FLOAT_EQ(store.GetFloat(BestTimeKey(1)), 9.0f);
    else EXPECT_FALSE(store.HasKey(c.key));
  }
}

TEST(SaveTextTest, RestoreClearsTheCelebrationFlagsButAnEmptyTextChangesNothing) {
  qf::PrefsStore store;
  store.SetInt(IsBestFixedShotsKey(1), 1);
  store.SetInt(IsBestTimeTrialKey(1), 1);
  EXPECT_EQ(DecodeSaveText(OneOfEach(), "", store).applied, 0);
  EXPECT_EQ(store.GetInt(IsBestFixedShotsKey(1)), 1);

  DecodeSaveText(OneOfEach(), "Best_Shots_1=2=i|Best_Time_1=8.25=f", store);
  EXPECT_EQ(store.GetInt(IsBestFixedShotsKey(1), -1), 0);
  EXPECT_EQ(store.GetInt(IsBestTimeTrialKey(1), -1), 0);
  EXPECT_FLOAT_EQ(store.GetFloat(BestTimeKey(1)), 8.25f);
}

TEST(SaveTextTest, TextRoundTripsThroughAnotherDevice) {
  SaveKeySet k = DefaultSaveKeySet();
  k.levels = 3;
  qf::PrefsStore a, b;
  a.SetInt(kCredits, 1234);
  a.SetInt(kLevelsPlayed, 3);
  a.SetInt(BallStatusKey(2), 1);
  a.SetInt(BestShotsKey(3), 2);
  a.SetFloat(BestTimeKey(2), 31.5f);
  a.SetString(kRatingResponse, "deny");
  std::string text = EncodeSaveText(k, a);
  DecodeReport r = DecodeSaveText(k, text, b);
  EXPECT_TRUE(r.skipped.empty());
  EXPECT_EQ(EncodeSaveText(k, b), text);
}

}  // namespace
}  // namespace game
