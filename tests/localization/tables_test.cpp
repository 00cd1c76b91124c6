// The eight language tables under assets/lang/: shape, parallel indices, and the pieces of
// some entries that the code edits or appends to at run time.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/application.h"

using nlohmann::json;

namespace {

// One row of expectations per language. The rows are also the parameters of the LanguageTable
// tests.
struct Table {
  const char* file;
  const char* language;  // the language's own name, shown in the settings list
  const char* code;
  bool cyrillic;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Table& t, std::ostream* os) { *os << t.file; }

// In the order of the language index.
const Table kTables[] = {
    {"english", "English", "en", false},      {"dutch", "Nederlands", "nl", false},
    {"spanish", "Español", "es", false},      {"french", "Français", "fr", false},
    {"german", "Deutsch", "de", false},       {"russian", "Русский", "ru", true},
    {"italian", "Italiano", "it", false},     {"portuguese", "Português", "pt", false},
};

constexpr int kLevelCompleted = 116;   // " 5" removed, then " : " + level appended
constexpr int kAllLevelsPlayed = 160;  // "205" replaced by the level count
constexpr int kTimeTrialPrice = 218;   // "750" replaced by the price
constexpr int kHighestUsedByCode = 207;
// Labels the code follows with " : " + a number (a space and a number for 12, 212 and 213).
constexpr int kNumberLabels[] = {12, 118, 119, 120, 121, 125, 189, 191, 198, 207, 212, 213, 219};
constexpr int kFirstTip = 78, kLastTip = 84;

// A file that cannot be opened gives an empty string, which Load turns into a null JSON value.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TablePath(const Table& t) { return qf::Application::assetDir() + "/lang/" + t.file + ".json"; }

// Does not throw on bad input: a missing or empty file gives a null value and malformed text a
// discarded one. Neither is an object, so callers need only one check for both.
json Load(const Table& t) {
  std::string raw = ReadFile(TablePath(t));
  if (raw.empty()) return json();
  return json::parse(raw, nullptr, /*allow_exceptions=*/false);
}

// A table of the wrong shape gives an empty list, so callers check the size before they index. An
// entry that is not a string becomes an empty one instead of being skipped, which keeps the later
// indices in place.
std::vector<std::string> Texts(const json& j) {
  std::vector<std::string> out;
  if (!j.is_object() || !j.contains("texts") || !j["texts"].is_array()) return out;
  for (const auto& e : j["texts"]) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
  return out;
}

// Code points of a UTF-8 string (the parser has already rejected malformed UTF-8).
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 110xxxxx starts two bytes, 1110xxxx three, and what is left
    // is taken as four.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For D0 98 that is 0x10, and the next byte makes it (0x10 << 6) | 0x18 = 0x418, a
    // Cyrillic letter.
    char32_t c = len == 1 ? b : b & (0x3F >> (len - 1));
    for (int k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

// Accented Latin letters are not counted, so the script check below weighs plain A to Z against
// Cyrillic.
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsCyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string LeadingSpace(const std::string& s) {
  size_t n = 0;
  while (n < s.size() && IsSpace(s[n])) ++n;
  return s.substr(0, n);
}
std::string TrailingSpace(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return s.substr(n);
}

// Counts matches that do not overlap, as the search goes on behind each one. The searched text
// must not be empty, or the position would never advance.
size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

std::vector<std::string> EnglishTexts() { return Texts(Load(kTables[0])); }

class LanguageTable : public ::testing::TestWithParam<Table> {};

TEST_P(LanguageTable, IsValidJsonWithLanguageCodeAndTexts) {
  const Table& t = GetParam();
  json j = Load(t);
  // The fatal checks come first because the lines below read the members directly. Size 3 together
  // with the three named keys rules out an extra key.
  ASSERT_TRUE(j.is_object()) << TablePath(t) << " is missing or not valid JSON";
  ASSERT_EQ(j.size(), 3u) << "expected exactly language, code, texts";
  ASSERT_TRUE(j.contains("language") && j["language"].is_string());
  ASSERT_TRUE(j.contains("code") && j["code"].is_string());
  ASSERT_TRUE(j.contains("texts") && j["texts"].is_array());
  EXPECT_EQ(j["language"].get<std::string>(), t.language);
  EXPECT_EQ(j["code"].get<std::string>(), t.code);
  for (size_t i = 0; i < j["texts"].size(); ++i)
    EXPECT_TRUE(j["texts"][i].is_string()) << "entry " << i << " is not a string";
}

TEST_P(LanguageTable, ParallelToEnglishWithNoEmptyEntry) {
  std::vector<std::string> english = EnglishTexts();
  std::vector<std::string> texts = Texts(Load(GetParam()));
  ASSERT_GT(english.size(), static_cast<size_t>(kHighestUsedByCode));
  // Equal length makes english[i] valid in the loop, and an index used by the code then means the
  // same entry in each table.
  ASSERT_EQ(texts.size(), english.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // This also catches entries made only of blanks, and those Texts emptied because they were not
    // strings.
    EXPECT_NE(texts[i].find_first_not_of(" \t\n"), std::string::npos) << "entry " << i << " is empty";
    // Entries are glued to others at run time (e.g. 114 after 102), so the spaces at the ends
    // must be those of English.
    EXPECT_EQ(LeadingSpace(texts[i]), LeadingSpace(english[i])) << "entry " << i << ": " << texts[i];
    EXPECT_EQ(TrailingSpace(texts[i]), TrailingSpace(english[i])) << "entry " << i << ": " << texts[i];
  }
}

TEST_P(LanguageTable, RunTimeAssemblyKeepsItsMarkers) {
  std::vector<std::string> texts = Texts(Load(GetParam()));
  ASSERT_GT(texts.size(), static_cast<size_t>(kHighestUsedByCode));

  // The level-completed caption loses every " 5" and then gets " : <level>".
  const std::string& completed = texts[kLevelCompleted];
  EXPECT_EQ(Count(completed, " 5"), 1u) << completed;
  std::string caption = completed;
  // The same removal as at run time: "Level 5 done" becomes "Level done". The checks below catch
  // what it would spoil: "Level  5 done" leaves two spaces, and "Level 55 done" leaves "Level5
  // done".
  for (size_t p; (p = caption.find(" 5")) != std::string::npos;) caption.erase(p, 2);
  EXPECT_EQ(caption.find("  "), std::string::npos) << "double space left in: " << caption;
  EXPECT_EQ(caption.find('5'), std::string::npos) << "a 5 survives in: " << caption;
  EXPECT_FALSE(caption.empty() || IsSpace(caption.front()) || IsSpace(caption.back())) << caption;

  EXPECT_NE(texts[kAllLevelsPlayed].find("205"), std::string::npos) << texts[kAllLevelsPlayed];
  EXPECT_EQ(Count(texts[kTimeTrialPrice], "750"), 1u) << texts[kTimeTrialPrice];

  for (int i : kNumberLabels) {
    const std::string& label = texts[i];
    // The limit counts code points, not bytes, so a Cyrillic letter of two bytes counts once.
    EXPECT_LE(CodePoints(label).size(), 24u) << "label " << i << " is long: " << label;
    // Calling back() on an empty string is undefined, so this check has to be fatal.
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(std::string(".!?:").find(label.back()), std::string::npos)
        << "label " << i << " ends in punctuation before ' : <number>': " << label;
  }
  // Tips are whole sentences with nothing appended, so here, unlike for the labels, closing
  // punctuation is required.
  for (int i = kFirstTip; i <= kLastTip; ++i) {
    const std::string& tip = texts[i];
    ASSERT_FALSE(tip.empty());
    EXPECT_NE(std::string(".!?").find(tip.back()), std::string::npos) << "tip " << i << ": " << tip;
  }
}

TEST_P(LanguageTable, WrittenInItsScript) {
  const Table& t = GetParam();
  size_t letters = 0, cyrillic = 0;
  for (const std::string& s : Texts(Load(t)))
    for (char32_t c : CodePoints(s)) {
      // A Cyrillic letter adds to both counters, so cyrillic is a share of letters.
      if (IsCyrillic(c)) ++cyrillic;
      if (IsCyrillic(c) || IsAsciiLetter(c)) ++letters;
    }
  ASSERT_GT(letters, 0u);
  // At least nine letters in ten must be Cyrillic, which leaves room for a few Latin words: 900 of
  // 1000 passes, 899 does not. The other tables may not hold a single one.
  if (t.cyrillic)
    EXPECT_GE(cyrillic * 10, letters * 9) << cyrillic << " of " << letters << " letters are Cyrillic";
  else
    EXPECT_EQ(cyrillic, 0u);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which the file names fulfil.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageTable, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<Table>& info) { return std::string(info.param.file); });

TEST(LanguageTables, TranslationsDifferFromEnglish) {
  // A table that is mostly a copy of English was not translated; a few shared words
  // ("OK", "VS", "Chat") are expected.
  std::vector<std::string> english = EnglishTexts();
  for (const Table& t : kTables) {
    // The conversion to a string matters: comparing two const char pointers would compare
    // addresses.
    if (std::string(t.code) == "en") continue;
    std::vector<std::string> texts = Texts(Load(t));
    ASSERT_EQ(texts.size(), english.size()) << t.file;
    size_t same = 0;
    for (size_t i = 0; i < texts.size(); ++i) same += texts[i] == english[i];
    // Fewer than a tenth may match. With 220 entries, 21 equal ones pass (210 < 220) and 22 fail.
    EXPECT_LT(same * 10, texts.size()) << t.file << ": " << same << " entries equal English";
  }
}

}  // namespace
