/*
 * Checks the static PlayerPrefs calls, first on the in-memory store and then on a file that is
 * closed and reopened. The store is shared by the whole process, so both tests start from
 * UseMemoryStore to drop what ran before them.
 */
#include "platform/prefs/player_prefs.h"

#include <gtest/gtest.h>

#include "tests/platform/prefs/prefs_test_util.h"

namespace qf {
namespace {

TEST(PlayerPrefsTest, WorksUnopenedAndUseMemoryStoreStartsFresh) {
  PlayerPrefs::UseMemoryStore();
  EXPECT_FALSE(PlayerPrefs::Current().IsOpen());
  PlayerPrefs::SetInt("Credits", 5);
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetInt("Credits"), 5);
  PlayerPrefs::UseMemoryStore();
  EXPECT_FALSE(PlayerPrefs::HasKey("Credits"));
}

TEST(PlayerPrefsTest, OpenedStoreKeepsValuesAcrossCloseAndReopen) {
  testing::TempDir dir;
  const std::string path = dir.File(PrefsStore::kFileName);
  PlayerPrefs::UseMemoryStore();
  PlayerPrefs::SetInt("Leftover", 1);  // in-memory values are not carried into the file
  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_FALSE(PlayerPrefs::HasKey("Leftover"));
  PlayerPrefs::SetFloat("MusicVolume", 0.25f);
  PlayerPrefs::SetString("Rating_Response", "yes");
  PlayerPrefs::Close();  // saves
  // With the file closed the value is gone from memory, so the reads after reopening prove it came
  // from disk.
  EXPECT_FALSE(PlayerPrefs::HasKey("MusicVolume"));

  ASSERT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("Rating_Response", "none"), "yes");
  PlayerPrefs::UseMemoryStore();
}

}  // namespace
}  // namespace qf
