// The player's files: the data folder is 0700, files 0600, and nothing is written through a
// symbolic link planted in the folder.
#include "platform/core/private_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/data_dir.h"
#include "tests/support/temp_dir.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

fs::perms Mode(const std::string& path) { return fs::symlink_status(path).permissions() & fs::perms::all; }
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PrivateFiles, DataFolderAndItsMissingParentsAre0700) {
  qf::testing::TempDir dir;
  const std::string data = dir.File("share/quillfen");
  std::string error;
  ASSERT_TRUE(DataDir::Init(data, &error)) << error;
  EXPECT_EQ(Mode(data), fs::perms::owner_all);
  EXPECT_EQ(Mode(dir.File("share")), fs::perms::owner_all);
  std::ofstream(dir.File("file")) << "x";
  EXPECT_FALSE(MakePrivateFolder(dir.File("file/sub"), &error));
  EXPECT_FALSE(error.empty());
}

TEST(PrivateFiles, WritesAre0600AndNeverFollowAPlantedLink) {
  qf::testing::TempDir dir;
  const std::string victim = dir.File("victim");
  std::ofstream(victim) << "keep me";
  // A link planted where a file is written in place (the log, the analytics lines) is refused.
  fs::create_symlink(victim, dir.File("quillfen.log"));
  EXPECT_EQ(OpenPrivateAppend(dir.File("quillfen.log")), nullptr);
  EXPECT_EQ(errno, ELOOP);
  // A link planted under the temporary name of a replaced file is removed, not written through.
  fs::create_symlink(victim, dir.File("list.json.tmp"));
  std::string error;
  ASSERT_TRUE(WritePrivateFile(dir.File("list.json"), "{}", &error)) << error;
  EXPECT_EQ(Read(dir.File("list.json")), "{}");
  EXPECT_EQ(Mode(dir.File("list.json")), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("list.json.tmp"))));
  EXPECT_EQ(Read(victim), "keep me");
  std::FILE* log = OpenPrivateAppend(dir.File("analytics.jsonl"));
  ASSERT_NE(log, nullptr);
  std::fclose(log);
  EXPECT_EQ(Mode(dir.File("analytics.jsonl")), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
