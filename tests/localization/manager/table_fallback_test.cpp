// A text table that cannot be read never blanks the interface: a missing, damaged or short table
// falls back to the English texts built into the program, entry by entry.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "localization/builtin_english.h"
#include "localization/pre_translated.h"
#include "tests/support/temp_dir.h"

using namespace qf;
using namespace game;

namespace {

// The game's assets with a lang/ folder of the test's own.
struct AssetsWithTables {
  qf::testing::TempDir dir;
  AssetsWithTables() {
    std::filesystem::create_directories(dir.File("lang"));
    setenv("QUILLFEN_ASSET_DIR", dir.Path().c_str(), 1);
  }
  ~AssetsWithTables() { unsetenv("QUILLFEN_ASSET_DIR"); }
  void Write(const std::string& stem, const std::string& text) { std::ofstream(dir.File("lang/" + stem + ".json")) << text; }
};

TEST(TableFallback, DamagedEnglishTableUsesTheBuiltInTexts) {
  const std::vector<std::string>& builtin = BuiltinEnglishTexts();
  ASSERT_GT(builtin.size(), 100u);
  EXPECT_EQ(builtin[0], "PLAY");
  const std::optional<std::string> damaged[] = {std::nullopt,  // no file at all
                                                "", "{\"texts\": [\"PLAY\",", "[]", "{\"texts\": \"PLAY\"}",
                                                "{\"texts\": [1, 2]}", "{\"texts\": []}"};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d ? *d : "missing file");
    AssetsWithTables assets;
    if (d) assets.Write("english", *d);
    Engine engine;
    PreTranslated_English* table = nullptr;
    BuildBatch([&] { table = GameObject::Create("T")->AddComponent<PreTranslated_English>(); });
    EXPECT_EQ(table->ListTextData, builtin);
  }
}

TEST(TableFallback, ShortTableTakesItsMissingEntriesFromEnglish) {
  AssetsWithTables assets;
  assets.Write("russian", R"({"language": "Russian", "code": "ru", "texts": ["ИГРАТЬ", "МУЛЬТИПЛЕЕР"]})");
  Engine engine;
  PreTranslated_Russian* table = nullptr;
  BuildBatch([&] { table = GameObject::Create("T")->AddComponent<PreTranslated_Russian>(); });
  const std::vector<std::string>& builtin = BuiltinEnglishTexts();
  ASSERT_EQ(table->ListTextData.size(), builtin.size());
  EXPECT_EQ(table->ListTextData[0], "ИГРАТЬ");
  EXPECT_EQ(table->ListTextData[2], builtin[2]);
  EXPECT_EQ(table->ListTextData.back(), builtin.back());
}

}  // namespace
