/*
 * Exercises TUXLLocalization against fixture language files. A translation gains missing keys from
 * the English base, base languages gain nothing, and missing files yield defaults. Every load sets
 * the process-wide library code page, and listeners hear of changes in a fixed order. The tests
 * also cover the LangFile singleton, applying texts to string lists, and LangGetInfo. The fixture
 * saves and restores the global language folder, code page and form broadcast hook, which all
 * tests share.
 */
#include "uxl/mui/localization.h"

#include "tests/support/test_support.h"
#include "uxl/text/eight_bit.h"
#include "uxl/text/memory_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uxl::TUXLLocalization;

uxl::TMemoryStream Utf16(std::u16string_view text) {
  // A little-endian byte order mark, followed by the code units as they lie in memory, which
  // matches that mark on little-endian hosts.
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  bytes.insert(bytes.end(), p, p + text.size() * 2);
  return uxl::TMemoryStream(std::move(bytes));
}

// A language folder of its own, with the English base and one translation.
class Localization : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedFolder = uxl::LangFolder();
    SavedCodePage = uxl::LibraryCodePage();
    for (const char16_t* name : {u"English.lng", u"German.lng"}) Copy(name, name);
    uxl::SetLangFolder(Dir.Path());
  }
  void TearDown() override {
    uxl::SetLangFolder(SavedFolder);
    uxl::SetLibraryCodePage(SavedCodePage);
    // The hook is process-wide; clearing it keeps a test's lambda, which captures locals, from
    // running after the test ends.
    uxl::TUXLLocalization::FormBroadcast() = nullptr;
  }
  void Copy(std::u16string_view fixture, std::u16string_view name) {
    const auto bytes =
        vesk_test::ReadFileBytes(vesk_test::DataPath(u"lng-translation-gaps/" + std::u16string(fixture)));
    vesk_test::WriteFileBytes(Dir / name, std::string(bytes.begin(), bytes.end()));
  }

  vesk_test::ScratchDir Dir;
  std::u16string SavedFolder;
  uint32_t SavedCodePage = 0;
};

TEST_F(Localization, TranslationKeepsItsTextsAndGetsTheEnglishGaps) {
  TUXLLocalization lang(u"German.lng");
  EXPECT_EQ(lang.FileName(), Dir / u"German.lng");
  EXPECT_FALSE(lang.Modified());
  // Caption and Name are German's own texts, while A1 and PageSetup are expected to come from the
  // English base merged in on load.
  EXPECT_EQ(lang.ReadString(u"Common", u"Caption"), u"Installation");
  EXPECT_EQ(lang.ReadString(u"File", u"Name"), u"Deutsch");
  EXPECT_EQ(lang.ReadString(u"Common", u"A1"), u"Closing running copies");
  EXPECT_EQ(lang.ReadString(u"PageSetup", u"Description"), u"Where to install");
  EXPECT_EQ(lang.ReadString(u"Common", u"E1"), u"Error\r\nDetails follow");
  std::u16string value;
  EXPECT_TRUE(lang.TryReadString(u"Common", u"e1", value));
  EXPECT_EQ(value, u"Error\r\nDetails follow");
  EXPECT_EQ(uxl::LibraryCodePage(), 1252u);
}

TEST_F(Localization, BaseLanguagesMergeNothingWhateverTheirCase) {
  // Base names are recognised regardless of case; each copy holds German content, so anything
  // beyond it would have to come from a merge.
  for (const char16_t* name : {u"ENGLISH.LNG", u"russian.lng"}) {
    Copy(u"German.lng", name);
    TUXLLocalization lang(name);
    EXPECT_EQ(lang.ReadString(u"Common", u"Caption"), u"Installation");
    EXPECT_FALSE(lang.ExistsKey(u"Common", u"A1"));
    EXPECT_FALSE(lang.ExistsSection(u"PageSetup"));
  }
}

TEST_F(Localization, MissingFilesLeaveDefaults) {
  TUXLLocalization missing(u"Klingon.lng");
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_EQ(missing.ReadString(u"Common", u"Caption", u"fallback"), u"fallback");

  // Without an English base a translation stays as it is.
  vesk_test::ScratchDir empty;
  // With no English.lng in this folder, the merge has nothing to add.
  uxl::SetLangFolder(empty.Path());
  TUXLLocalization lang;
  auto stream = Utf16(u"[Common]\r\nCaption=x\r\n");
  lang.LoadFromStream(stream);
  EXPECT_EQ(lang.SectionCount(), 1);
  EXPECT_FALSE(lang.ExistsKey(u"Common", u"A1"));
}

TEST_F(Localization, AnsiCodePageFollowsEveryLoad) {
  vesk_test::ScratchDir empty;
  uxl::SetLangFolder(empty.Path());
  const struct {
    std::u16string_view Text;
    uint32_t CodePage;
  } cases[] = {
      {u"[File]\r\nANSICP=1251\r\n", 1251},
      {u"[File]\r\nName=x\r\n", 0},
      {u"[File]\r\nANSICP=cyrillic\r\n", 0},
      {u"[File]\r\nANSICP=-5\r\n", 0},
  };
  TUXLLocalization lang;
  for (const auto& c : cases) {
    // Resetting to 437 before each load shows that a missing, non-numeric or negative ANSICP makes
    // the load write 0 rather than keep the old value.
    uxl::SetLibraryCodePage(437);
    auto stream = Utf16(c.Text);
    lang.LoadFromStream(stream);
    EXPECT_EQ(uxl::LibraryCodePage(), c.CodePage) << std::string(c.Text.begin(), c.Text.end());
  }
}

struct Recorder : uxl::IUXLLocalizationListener2, uxl::IUXLLocalizationListener3 {
  Recorder(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
  void LocalizationChanged() override { Log.push_back(Name + "1"); }
  void LocalizationChanged2() override {
    Log.push_back(Name + "2");
    if (OnSecond) OnSecond();
  }
  void LocalizationChanged3() override { Log.push_back(Name + "3"); }
  std::vector<std::string>& Log;
  std::string Name;
  std::function<void()> OnSecond;
};

struct PlainRecorder : uxl::IUXLLocalizationListener {
  explicit PlainRecorder(std::vector<std::string>& log) : Log(log) {}
  void LocalizationChanged() override { Log.push_back("P1"); }
  std::vector<std::string>& Log;
};

TEST_F(Localization, ListenersAreToldInKindOrderAfterTheEnglishMerge) {
  std::vector<std::string> log;
  TUXLLocalization lang;
  Recorder a(log, "A"), b(log, "B");
  PlainRecorder p(log);
  lang.AddListener(&a);
  lang.AddListener(&p);
  lang.AddListener(&b);
  // Expected order: kind-2 calls for every listener in registration order, then kind-3, then the
  // form broadcast, then plain calls for all three. The repeated add of a changes nothing.
  lang.AddListener(&a);  // once only
  TUXLLocalization::FormBroadcast() = [&] {
    // English is merged before anyone hears of the change.
    log.push_back(lang.ExistsKey(u"Common", u"A1") ? "forms" : "forms-without-english");
  };
  auto stream = Utf16(u"[Common]\r\nCaption=x\r\n");
  lang.LoadFromStream(stream);
  EXPECT_EQ(log, (std::vector<std::string>{"A2", "B2", "A3", "B3", "forms", "A1", "P1", "B1"}));

  // A listener that leaves during the walk is not called again and skips nobody.
  log.clear();
  // a removes itself during its first callback; B still gets every call, and a gets none after
  // that.
  a.OnSecond = [&] { lang.RemoveListener(&a); };
  lang.LangChanged();
  EXPECT_EQ(log, (std::vector<std::string>{"A2", "B2", "B3", "forms", "P1", "B1"}));
}

TEST_F(Localization, ProcessWideTextsAndStringLists) {
  uxl::TUXLLocalization& lang = uxl::LangFile();
  EXPECT_EQ(&lang, &uxl::LangFile());
  EXPECT_EQ(uxl::LangGet(u"Combo", u"i[0]", u"built-in"), u"built-in");
  lang.LoadFromString(u"[Combo]\ni[0]=Eins\ni[2]=Drei\\nZwei\n");

  uxl::TUXLStringList items;
  for (const char16_t* s : {u"one", u"two", u"three"}) items.Add(s);
  // Section lookup ignores case, and keys i[N] replace line N. Lines without a key keep their
  // text, and a backslash-n in a value becomes CRLF.
  uxl::LangApplyToStrings(u"combo", items);
  EXPECT_EQ(items.Strings(0), u"Eins");
  EXPECT_EQ(items.Strings(1), u"two");
  EXPECT_EQ(items.Strings(2), u"Drei\r\nZwei");
  EXPECT_EQ(items.UpdateCount(), 0);
  EXPECT_EQ(uxl::LangGet(u"Combo", u"i[0]"), u"Eins");
  // The singleton outlives the test, so its texts are cleared for the tests that follow.
  lang.Clear();
}

TEST_F(Localization, LanguageInfoComesFromTheFileSection) {
  uxl::TUXLIniFile german(Dir / u"German.lng");
  uxl::TUXLLangInfo info;
  uxl::TMemoryStream icon(std::vector<uint8_t>{9, 9, 9, 9});
  ASSERT_TRUE(uxl::LangGetInfo(german, info, icon));
  EXPECT_EQ(info.Name, u"Deutsch");
  EXPECT_EQ(info.Author, u"Übersetzer");
  EXPECT_EQ(info.LangId, 1031);
  EXPECT_EQ(info.VersionId, 3);
  // The stream's earlier four bytes are replaced by the decoded icon, not appended to.
  EXPECT_EQ(icon.View(), std::string_view("\x00\x01\xFF", 3));

  for (std::u16string_view text :
       {u"[File]\nName=X\nLangId=abc\n", u"[File]\nIcon=0G\n", u"[File]\nIcon=012\n"}) {
    uxl::TUXLIniFile ini;
    ini.LoadFromString(text);
    uxl::TMemoryStream stale(std::vector<uint8_t>{9, 9});
    stale.SetPosition(1);
    uxl::TUXLLangInfo other;
    // Bad data is not a failure. A non-numeric LangId reads as 0. A non-hex digit, an odd digit
    // count or no Icon key at all leaves the stream empty, even though it held stale bytes and was
    // positioned past its start.
    EXPECT_TRUE(uxl::LangGetInfo(ini, other, stale));
    EXPECT_EQ(other.LangId, 0);
    EXPECT_EQ(stale.GetSize(), 0) << std::string(text.begin(), text.end());
  }
}

}  // namespace
