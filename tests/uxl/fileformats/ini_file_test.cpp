/*
 * Tests TUXLIniFile: how loaded text is split into sections and lines and written back,
 * case-insensitive lookup of sections and keys, typed reads and writes, change notifications, file
 * encodings, saving to disk, and copying or merging between objects. Most checks save to UTF-16LE
 * in memory and compare the resulting text, so each expectation shows the exact layout that would
 * be written. Tests that work on disk copy their fixtures into a scratch folder first, so they may
 * overwrite them.
 */
#include "uxl/fileformats/ini_file.h"

#include "tests/support/test_support.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using uxl::TEncoding;
using uxl::TMemoryStream;
using uxl::TRect;
using uxl::TUXLIniFile;

// The text a save produces, without the byte-order mark.
std::u16string Saved(const TUXLIniFile& ini) {
  // Saving as Unicode writes a two-byte byte-order mark first, which the next step removes.
  TMemoryStream stream;
  ini.SaveToStream(stream, TEncoding::Unicode());
  const std::string_view bytes = stream.View().substr(2);
  // The remaining bytes are taken as UTF-16 code units, two bytes each.
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string Bytes(const std::vector<unsigned char>& v) {
  return std::string(v.begin(), v.end());
}

std::string ToBytes(std::u16string_view s) {
  // Gives the raw in-memory bytes of the text, for comparison with UTF-16LE output after its mark.
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

std::unique_ptr<TUXLIniFile> Loaded(std::u16string_view text) {
  auto ini = std::make_unique<TUXLIniFile>();
  ini->LoadFromString(text);
  return ini;
}

struct LoadCase {
  const char* Name;
  std::u16string_view Input;
  std::u16string_view Saved;
};

TEST(IniFileLoad, LayoutRules) {
  // The header cases show the rule: the section name is the line without its first and last
  // character, so "[ABCD" gives "ABC", "[A]x" gives "A]", and "[" gives the empty name. Sections
  // repeated in another case merge into the first, blank lines are dropped, and each line end is
  // written as CRLF.
  const LoadCase cases[] = {
      {"lines before the first header vanish", u"a=1\n; c\n[S]\nk=v\n", u"[S]\r\nk=v\r\n\r\n"},
      {"header without closing bracket loses its last letter", u"[ABCD\nk=v", u"[ABC]\r\nk=v\r\n\r\n"},
      {"text after the bracket stays in the name", u"[A]x\nk=v", u"[A]]\r\nk=v\r\n\r\n"},
      {"two brackets name the empty section", u"[]\nk=v", u"[]\r\nk=v\r\n\r\n"},
      {"a lone bracket names the empty section", u"[\nk=v", u"[]\r\nk=v\r\n\r\n"},
      {"a repeated header appends to the first section", u"[A]\na=1\n[B]\nb=1\n[a]\nc=1\n",
       u"[A]\r\na=1\r\nc=1\r\n\r\n[B]\r\nb=1\r\n\r\n"},
      {"every kind of break ends a line", u"[S]\ra\nb\r\nc\u2028d\u2028\r\ne\u2028\nf\n\rg",
       u"[S]\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n\r\n"},
      {"blank lines vanish, blanks inside lines stay", u"[S]\n\n\n  k = v  \n\n",
       u"[S]\r\n  k = v  \r\n\r\n"},
      {"a section without lines is not written", u"[Empty]\n[S]\nk=v\n[Tail]", u"[S]\r\nk=v\r\n\r\n"},
  };
  for (const LoadCase& c : cases) {
    TUXLIniFile ini;
    ini.LoadFromString(c.Input);
    EXPECT_EQ(Saved(ini), c.Saved) << c.Name;
  }
}

TEST(IniFileLoad, SectionsKeepFileOrderAndFirstSpelling) {
  TUXLIniFile ini;
  ini.LoadFromString(u"[Zeta]\na=1\n[alpha]\nb=2\n[ZETA]\nc=3\n[Empty]\n");
  // [ZETA] merges into Zeta, so only three sections remain; the empty one still counts even though
  // saving skips it.
  ASSERT_EQ(ini.SectionCount(), 3);
  EXPECT_EQ(ini.SectionNames(0), u"Zeta");
  EXPECT_EQ(ini.SectionNames(1), u"alpha");
  EXPECT_EQ(ini.SectionNames(2), u"Empty");
  EXPECT_TRUE(ini.ExistsSection(u"empty"));
  EXPECT_EQ(ini.ReadString(u"zeta", u"C"), u"3");
  // An index past the last section gives an empty name rather than throwing.
  EXPECT_EQ(ini.SectionNames(3), u"");
}

TEST(IniFileKeys, NothingIsTrimmedOrInterpreted) {
  TUXLIniFile ini;
  // The key is everything before the first '=', kept exactly with its spaces and leading ';'. A
  // line with no '=' has an empty key and the whole line as its value.
  ini.LoadFromString(u"[S]\n key = spaced \n;comment=yes\nno separator here\nquoted=\"a\\tb\"\n=empty key\n");
  EXPECT_EQ(ini.ReadString(u"S", u" key "), u" spaced ");
  EXPECT_EQ(ini.ReadString(u"S", u"key", u"dflt"), u"dflt");
  EXPECT_EQ(ini.ReadString(u"S", u";comment"), u"yes");
  EXPECT_EQ(ini.ReadString(u"S", u"quoted"), u"\"a\\tb\"");
  // The first line with an empty key is the one without a separator.
  EXPECT_EQ(ini.ReadString(u"S", u""), u"no separator here");

  uxl::TUXLStringList keys;
  ini.ReadKeys(u"S", keys);
  // Only three keys are listed: the two lines with an empty key are left out.
  ASSERT_EQ(keys.Count(), 3);
  EXPECT_EQ(keys.Strings(0), u" key ");
  EXPECT_EQ(keys.Strings(1), u";comment");
  EXPECT_EQ(keys.Strings(2), u"quoted");
}

TEST(IniFileKeys, CaseInsensitiveLookupAndLastWriterSpelling) {
  TUXLIniFile ini;
  ini.LoadFromString(u"[Main]\nkey=1\nКлюч=а\n");
  EXPECT_EQ(ini.ReadString(u"MAIN", u"KEY"), u"1");
  EXPECT_EQ(ini.ReadString(u"main", u"КЛЮЧ"), u"а");
  // A write replaces the whole line, so the stored key takes the writer's spelling; the
  // case-insensitive match also covers Cyrillic letters.
  ini.WriteString(u"MAIN", u"KEY", u"2");
  ini.WriteString(u"main", u"КЛЮЧ", u"б");
  EXPECT_EQ(Saved(ini), u"[Main]\r\nKEY=2\r\nКЛЮЧ=б\r\n\r\n");
}

TEST(IniFileKeys, DuplicatesAreInvisibleToReadsAndWrites) {
  TUXLIniFile ini;
  ini.LoadFromString(u"[S]\na=1\na=2\n");
  // Only the first of two equal keys is seen; the write replaces a=1 with A=3, and the delete
  // removes that same line, so a=2 becomes visible.
  EXPECT_EQ(ini.ReadString(u"S", u"a"), u"1");
  ini.WriteString(u"S", u"A", u"3");
  EXPECT_TRUE(ini.DeleteKey(u"S", u"a"));
  EXPECT_EQ(Saved(ini), u"[S]\r\na=2\r\n\r\n");
}

TEST(IniFileKeys, KeysBeyondTheHashedPrefixAreStillTellApart) {
  // All three keys share their first 64 characters. If the hash covers only a leading part, they
  // collide, and lookups must still compare the full names.
  const std::u16string prefix(64, u'k');
  TUXLIniFile ini;
  ini.WriteString(u"S", prefix + u"1", u"one");
  ini.WriteString(u"S", prefix + u"2", u"two");
  ini.WriteString(u"S", prefix, u"bare");
  EXPECT_EQ(ini.ReadString(u"S", prefix + u"2"), u"two");
  EXPECT_EQ(ini.ReadString(u"S", prefix + u"1"), u"one");
  EXPECT_EQ(ini.ReadString(u"S", prefix), u"bare");
  EXPECT_EQ(uxl::IniNameHash(u"abc"), uxl::IniNameHash(u"ABC"));
}

// Long sections are searched through an index of the line hashes; every way
// of changing the lines must keep lookups right.
TEST(IniFileKeys, LongSectionsStayConsistentThroughEveryChange) {
  TUXLIniFile ini;
  // Written in one letter case, read in the other.
  auto key = [](int i, char16_t base = u'a') {
    std::u16string k(u"k");
    // For example, key(27, u'A') is "kB27", and key(27) is "kb27".
    k += static_cast<char16_t>(base + i % 26);
    k += uxl::IntToStr(i);
    return k;
  };
  for (int i = 0; i < 200; ++i) ini.WriteString(u"S", key(i, u'A'), u"v");
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(ini.ExistsKey(u"S", key(i))) << i;

  // Editing the section's lines directly bypasses the file's own writes, so the hash index has to
  // follow these changes too.
  uxl::TUXLIniFileSection* s = ini.GetSection(u"S", false);
  ASSERT_NE(s, nullptr);
  // The inserted line comes first, so it shadows the older line with the same key.
  s->Insert(0, key(150) + u"=first");
  EXPECT_EQ(ini.ReadString(u"S", key(150)), u"first");
  // Overwriting that first line removes the shadow, and the older value shows again.
  s->SetStrings(0, u"other=x");
  EXPECT_EQ(ini.ReadString(u"S", u"OTHER"), u"x");
  EXPECT_EQ(ini.ReadString(u"S", key(150)), u"v");
  EXPECT_TRUE(ini.DeleteKey(u"S", key(10)));
  EXPECT_FALSE(ini.ExistsKey(u"S", key(10)));
  EXPECT_EQ(ini.ReadString(u"S", key(11)), u"v");
  ini.WriteString(u"S", u"new", u"appended");
  ini.WriteString(u"S", u"NEW", u"again");
  EXPECT_EQ(ini.ReadString(u"S", u"new"), u"again");
  // 200 written, plus 1 inserted, minus 1 deleted, plus 1 for "new" (which NEW then replaced)
  // gives 201.
  EXPECT_EQ(s->Count(), 201);
  // Replaces every line of the section, so all 200 earlier keys disappear.
  ini.WriteSectionText(u"S", u"a=1\r\n");
  EXPECT_FALSE(ini.ExistsKey(u"S", key(0)));
  EXPECT_EQ(ini.ReadString(u"S", u"a"), u"1");
}

TEST(IniFileSections, DeletingTheLastFoundSectionForgetsIt) {
  TUXLIniFile ini;
  ini.LoadFromString(u"[A]\na=1\n[B]\nb=1\n");
  // The read comes just before the delete, so the delete follows a lookup that found B; lookups
  // afterwards must not still reach the deleted section.
  EXPECT_EQ(ini.ReadString(u"B", u"b"), u"1");
  EXPECT_TRUE(ini.DeleteSection(u"b"));
  EXPECT_FALSE(ini.DeleteSection(u"B"));
  EXPECT_FALSE(ini.ExistsSection(u"B"));
  EXPECT_EQ(ini.ReadString(u"B", u"b", u"gone"), u"gone");
  EXPECT_EQ(ini.ReadString(u"A", u"a"), u"1");
  ini.Clear();
  EXPECT_TRUE(ini.IsEmpty());
  EXPECT_FALSE(ini.ExistsSection(u"A"));
}

struct IntCase {
  std::u16string_view Text;
  int32_t Integer;  // with default -1
  bool Bool;        // with default false
};

TEST(IniFileTyped, IntegersAndBooleans) {
  // ReadBool is true for any nonzero integer, and text that is not a full integer gives the
  // default. 2147483648 does not fit in int32_t, so it counts as not a number.
  const IntCase cases[] = {
      {u"12", 12, true},
      {u"-5", -5, true},
      {u"0", 0, false},
      {u"2", 2, true},
      {u"true", -1, false},
      {u"yes", -1, false},
      {u"", -1, false},
      {u"1x", -1, false},
      {u"2147483647", INT32_MAX, true},
      {u"2147483648", -1, false},
  };
  for (const IntCase& c : cases) {
    TUXLIniFile ini;
    ini.WriteString(u"S", u"k", c.Text);
    EXPECT_EQ(ini.ReadInteger(u"S", u"k", -1), c.Integer) << std::string(c.Text.begin(), c.Text.end());
    EXPECT_EQ(ini.ReadBool(u"S", u"k", false), c.Bool) << std::string(c.Text.begin(), c.Text.end());
  }
  TUXLIniFile ini;
  ini.WriteString(u"S", u"t", u"true");
  // "true" is not a number, so the default, here true, comes back.
  EXPECT_TRUE(ini.ReadBool(u"S", u"t", true));
  EXPECT_TRUE(ini.ReadBool(u"S", u"missing", true));
  EXPECT_EQ(ini.ReadInteger(u"S", u"missing", 7), 7);
  ini.WriteBool(u"S", u"b", true);
  ini.WriteBool(u"S", u"c", false);
  ini.WriteInteger(u"S", u"i", -42);
  EXPECT_EQ(Saved(ini), u"[S]\r\nt=true\r\nb=1\r\nc=0\r\ni=-42\r\n\r\n");
}

TEST(IniFileTyped, Rectangles) {
  const struct {
    std::u16string_view Text;
    TRect Rect;
  } cases[] = {
      {u"1,2,3,4", {1, 2, 3, 4}},    {u"-1,-2,-3,-4", {-1, -2, -3, -4}},
      {u"1,x,3", {1, 0, 3, 0}},      {u"1,2", {1, 2, 0, 0}},
      {u"1,2,3,4,5", {1, 2, 3, 4}},  {u"\uFF11\uFF12,3,4,5", {12, 3, 4, 5}},
      {u" 1,+2,-,3 ", {0, 0, 0, 0}}, {u"99999999999,1,2,3", {0, 1, 2, 3}},
      {u"", {0, 0, 0, 0}},
  };
  const TRect dflt{9, 9, 9, 9};
  for (const auto& c : cases) {
    TUXLIniFile ini;
    ini.WriteString(u"S", u"r", c.Text);
    EXPECT_EQ(ini.ReadRect(u"S", u"r", dflt), c.Rect) << std::string(c.Text.begin(), c.Text.end());
  }
  TUXLIniFile ini;
  // Only a missing key gives the default; an empty value gives four zeros.
  EXPECT_EQ(ini.ReadRect(u"S", u"r", dflt), dflt);
  ini.WriteRect(u"S", u"r", {-10, 0, 640, 480});
  EXPECT_EQ(ini.ReadString(u"S", u"r"), u"-10,0,640,480");
}

TEST(IniFileTyped, HexadecimalStreams) {
  TUXLIniFile ini;
  // Values are pairs of hex digits in either case; an odd count, a non-hex digit or an empty value
  // fails.
  ini.LoadFromString(u"[S]\nok=0A0b\nodd=0A0\nbad=0AG1\nempty=\n");

  TMemoryStream good;
  EXPECT_TRUE(ini.ReadStream(u"S", u"ok", good));
  EXPECT_EQ(good.View(), std::string_view("\x0A\x0B", 2));
  // The target is rewound to its start after the bytes are written.
  EXPECT_EQ(good.GetPosition(), 0);

  for (std::u16string_view key : {u"odd", u"bad", u"empty", u"missing"}) {
    TMemoryStream target(std::vector<uint8_t>{1, 2, 3});
    target.SetPosition(3);
    EXPECT_FALSE(ini.ReadStream(u"S", key, target)) << std::string(key.begin(), key.end());
    // A failed read leaves the target's existing bytes unchanged.
    EXPECT_EQ(target.GetSize(), 3);
  }

  TMemoryStream bytes(std::vector<uint8_t>{0x00, 0xAB, 0xFF});
  bytes.SetPosition(2);
  // The whole stream is written from its start whatever its position, giving 00ABFF.
  ini.WriteStream(u"S", u"blob", bytes);
  EXPECT_EQ(ini.ReadString(u"S", u"blob"), u"00ABFF");
  TMemoryStream none;
  // An empty stream deletes the key instead of storing an empty value.
  ini.WriteStream(u"S", u"blob", none);
  EXPECT_FALSE(ini.ExistsKey(u"S", u"blob"));
}

TEST(IniFileTyped, StreamProcedureSeesRewoundBytesAndSwallowsErrors) {
  TUXLIniFile ini;
  ini.LoadFromString(u"[S]\nblob=414243\nbad=4G\n");
  std::string seen;
  // The procedure gets a stream holding the decoded bytes, already positioned at the start.
  EXPECT_TRUE(ini.ReadStream(u"S", u"blob", [&](uxl::TStream& s) {
    char buf[8] = {};
    seen.assign(buf, s.Read(buf, sizeof buf));
  }));
  EXPECT_EQ(seen, "ABC");
  // An exception thrown by the procedure, of any type, turns into a false result.
  EXPECT_FALSE(ini.ReadStream(u"S", u"blob", [](uxl::TStream&) { throw uxl::EAbort(); }));
  EXPECT_FALSE(ini.ReadStream(u"S", u"blob", [](uxl::TStream&) { throw 1; }));
  bool called = false;
  // A value that does not decode fails before the procedure is called.
  EXPECT_FALSE(ini.ReadStream(u"S", u"bad", [&](uxl::TStream&) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(IniFileWrite, WriteWithDefaultDeletesAndLeavesAnUnwrittenSection) {
  TUXLIniFile ini;
  ini.LoadFromString(u"[S]\nk=v\n[T]\nx=1\n");
  ini.WriteString(u"T", u"x", u"D", u"d");  // differs in case only: written
  EXPECT_EQ(ini.ReadString(u"T", u"x"), u"D");
  // A value equal to the default deletes the key; the comparison is case-sensitive, so "D" against
  // "d" is still written. S keeps existing with no lines, and saving skips it.
  ini.WriteString(u"S", u"k", u"same", u"same");
  EXPECT_FALSE(ini.ExistsKey(u"S", u"k"));
  EXPECT_TRUE(ini.ExistsSection(u"S"));
  EXPECT_EQ(Saved(ini), u"[T]\r\nx=D\r\n\r\n");
}

TEST(IniFileWrite, SectionTextKeepsInnerBlankLines) {
  TUXLIniFile ini;
  ini.WriteString(u"S", u"old", u"1");
  // The section name matches S in any case, the old lines are replaced, and the inner blank line
  // survives; on reading back, a lone LF becomes CRLF.
  ini.WriteSectionText(u"s", u"a=1\r\n\r\n; c\nb=2\n");
  EXPECT_FALSE(ini.ExistsKey(u"S", u"old"));
  EXPECT_EQ(ini.ReadSectionText(u"S"), u"a=1\r\n\r\n; c\r\nb=2\r\n");
  EXPECT_EQ(ini.ReadString(u"S", u"b"), u"2");
  EXPECT_EQ(ini.ReadSectionText(u"missing"), u"");
}

TEST(IniFileSave, TwoSectionsGiveSixLines) {
  TUXLIniFile ini;
  ini.WriteString(u"A", u"k", u"1");
  ini.WriteString(u"B", u"x", u"y");
  TMemoryStream stream;
  ini.SaveToStream(stream);
  // The default encoding is UTF-16LE with its mark, and each section is followed by a blank line,
  // giving six lines for two sections.
  EXPECT_EQ(stream.View(), "\xFF\xFE" + ToBytes(u"[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n\r\n"));

  const struct {
    const TEncoding* Encoding;
    std::string_view Bytes;
  } encodings[] = {
      {TEncoding::UTF8(), "\xEF\xBB\xBF[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n\r\n"},
      {TEncoding::ANSI(), "[A]\r\nk=1\r\n\r\n[B]\r\nx=y\r\n\r\n"},
      {TEncoding::BigEndianUnicode(),
       std::string_view(
           "\xFE\xFF\0[\0A\0]\0\r\0\n\0k\0=\0001\0\r\0\n\0\r\0\n\0[\0B\0]\0\r\0\n\0x\0=\0y\0\r\0\n\0\r\0\n",
           2 + 2 * 24)},
  };
  for (const auto& e : encodings) {
    TMemoryStream s;
    ini.SaveToStream(s, e.Encoding);
    EXPECT_EQ(s.View(), e.Bytes) << e.Encoding->CodePage();
  }
}

class IniFileNotify : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts change notifications and checks that the sender is this object.
    Ini.OnChanged = [this](TUXLIniFile& sender) {
      EXPECT_EQ(&sender, &Ini);
      ++Events;
    };
  }
  TUXLIniFile Ini;
  int Events = 0;
};

TEST_F(IniFileNotify, EveryOperationFiresOnceAndBracketsFireAtTheEnd) {
  // Each public change fires exactly once, even when the value is unchanged; deletes that find
  // nothing do not fire.
  Ini.WriteString(u"S", u"k", u"v");  // creates the section inside the bracket
  EXPECT_EQ(Events, 1);
  Ini.WriteString(u"S", u"k", u"v");  // unchanged value still counts
  EXPECT_EQ(Events, 2);
  Ini.LoadFromString(u"[A]\na=1\n[B]\nb=2\n");
  EXPECT_EQ(Events, 3);
  EXPECT_FALSE(Ini.DeleteKey(u"A", u"zz"));
  EXPECT_FALSE(Ini.DeleteSection(u"zz"));
  EXPECT_EQ(Events, 3);
  EXPECT_TRUE(Ini.DeleteKey(u"A", u"a"));
  EXPECT_EQ(Events, 4);

  // Nested brackets defer all notifications to the outermost EndUpdate, which fires once; an empty
  // bracket also fires once.
  Ini.BeginUpdate();
  Ini.BeginUpdate();
  Ini.WriteString(u"A", u"x", u"1");
  Ini.Clear();
  Ini.EndUpdate();
  EXPECT_EQ(Events, 4);
  Ini.EndUpdate();
  EXPECT_EQ(Events, 5);

  Ini.BeginUpdate();
  Ini.EndUpdate();
  EXPECT_EQ(Events, 6);
  Ini.EndUpdate();  // unbalanced: ignored, and later writes still fire
  Ini.WriteString(u"S", u"k", u"w");
  EXPECT_EQ(Events, 7);
}

// Files on disk: a scratch folder per test.
class IniFileDisk : public ::testing::Test {
 protected:
  vesk_test::ScratchDir Dir;
  // Copies a fixture into the scratch folder so the test may rewrite it.
  std::u16string Copy(std::u16string_view fixture, std::u16string_view name) {
    const std::u16string path = Dir / name;
    vesk_test::WriteFileBytes(path, Bytes(vesk_test::ReadFileBytes(vesk_test::DataPath(fixture))));
    return path;
  }
  std::string Read(std::u16string_view path) { return Bytes(vesk_test::ReadFileBytes(path)); }
};

TEST_F(IniFileDisk, RoundTripChangesOnlyTheLayout) {
  const std::u16string path = Copy(u"ini-layout-roundtrip.ini", u"a.ini");
  TUXLIniFile ini(path);
  EXPECT_FALSE(ini.Modified());
  // The fixture has no byte-order mark, so it loads as ANSI and is saved the same way.
  EXPECT_EQ(ini.Encoding(), TEncoding::ANSI());
  EXPECT_EQ(ini.ReadString(u"Main", u"Café"), u"crème");
  // Marks the object modified so UpdateFile actually writes; only the layout may change.
  ini.SetModified(true);
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Read(path),
            Bytes(vesk_test::ReadFileBytes(vesk_test::DataPath(u"ini-layout-roundtrip.expected"))));
}

TEST_F(IniFileDisk, EncodingSurvivesLoadAndSave) {
  const struct {
    std::u16string_view Fixture;
    const TEncoding* Encoding;
    std::u16string_view Section, Value;
  } cases[] = {
      {u"ini-utf8-bom.ini", TEncoding::UTF8(), u"Рус", u"Значение"},
      {u"ini-utf16be-bom.ini", TEncoding::BigEndianUnicode(), u"S", u"été"},
      {u"ini-utf8-no-bom.ini", TEncoding::ANSI(), u"S", u"Ã©"},
  };
  for (const auto& c : cases) {
    const std::string name(c.Fixture.begin(), c.Fixture.end());
    const std::u16string path = Copy(c.Fixture, u"enc.ini");
    TUXLIniFile ini(path);
    EXPECT_EQ(ini.Encoding(), c.Encoding) << name;
    EXPECT_EQ(ini.ReadString(c.Section, u"Key"), c.Value) << name;
    ini.WriteString(c.Section, u"Added", u"1");
    ASSERT_TRUE(ini.UpdateFile()) << name;
    std::u16string text(u"[");
    text += c.Section;
    text += u"]\r\nKey=";
    text += c.Value;
    text += u"\r\nAdded=1\r\n\r\n";
    // The expected file is the encoding's own mark followed by the text in that encoding, so the
    // encoding found on load is also the one used to save.
    const std::string expected = std::string(c.Encoding->Preamble()) + c.Encoding->Encode(text);
    EXPECT_EQ(Read(path), expected) << name;
  }

  // Fewer than three bytes: no mark is taken, FF FE are ANSI characters.
  TUXLIniFile two(Copy(u"ini-two-bytes-fffe.ini", u"two.ini"));
  EXPECT_EQ(two.Encoding(), TEncoding::ANSI());
  EXPECT_TRUE(two.IsEmpty());

  // A new object writes UTF-16LE with its mark.
  TUXLIniFile fresh;
  fresh.WriteString(u"S", u"k", u"v");
  ASSERT_TRUE(fresh.SaveToFile(Dir / u"new.ini", fresh.Encoding()));
  EXPECT_EQ(Read(Dir / u"new.ini"), "\xFF\xFE" + ToBytes(u"[S]\r\nk=v\r\n\r\n"));
}

TEST_F(IniFileDisk, UpdateFileWritesOnlyWhatChanged) {
  TUXLIniFile unnamed;
  unnamed.WriteString(u"S", u"k", u"v");
  // With no file name, UpdateFile has nowhere to write and returns false.
  EXPECT_FALSE(unnamed.UpdateFile());

  // A missing file leaves the object empty with the new name, unmodified.
  const std::u16string path = Dir / u"later.ini";
  TUXLIniFile ini;
  ini.SetEncoding(TEncoding::UTF8());
  ini.WriteString(u"Old", u"k", u"v");
  // A load from a missing file clears the old content, takes the new name, and keeps the encoding
  // chosen before.
  ini.LoadFromFile(path);
  EXPECT_TRUE(ini.IsEmpty());
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_EQ(ini.Encoding(), TEncoding::UTF8());
  EXPECT_FALSE(ini.Modified());
  // Nothing has changed, so the update succeeds without creating the file.
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Dir.Path()) / "later.ini"));

  ini.WriteString(u"S", u"k", u"v");
  EXPECT_TRUE(ini.Modified());
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_FALSE(ini.Modified());
  // The file is written in the UTF-8 encoding chosen earlier, with its mark.
  EXPECT_EQ(Read(path), "\xEF\xBB\xBF[S]\r\nk=v\r\n\r\n");

  TUXLIniFile homeless(Dir / u"no-such-folder/x.ini");
  homeless.WriteString(u"S", u"k", u"v");
  // The folder does not exist, so the write fails and the object stays modified, keeping the
  // change for a later attempt.
  EXPECT_FALSE(homeless.UpdateFile());
  EXPECT_TRUE(homeless.Modified());
}

TEST_F(IniFileDisk, AutoSaveWritesOnDestructionOnlyWhenModified) {
  const std::u16string path = Copy(u"ini-equals-lf-ansi.ini", u"auto.ini");
  const std::string original = Read(path);
  { TUXLIniFile untouched(path, true); }
  EXPECT_EQ(Read(path), original);
  {
    TUXLIniFile ini(path, true);
    ini.WriteString(u"B", u"x", u"z");
  }
  // After a change, destruction rewrites the whole file with CRLF line ends.
  EXPECT_EQ(Read(path), "[A]\r\nk=1\r\n\r\n[B]\r\nx=z\r\n\r\n");
}

TEST_F(IniFileDisk, SaveReplacesAReadOnlyFile) {
  const std::u16string path = Copy(u"ini-equals-lf-ansi.ini", u"ro.ini");
  namespace fs = std::filesystem;
  const fs::path native = fs::path(Dir.Path()) / "ro.ini";
  // Removes every write permission; the later update must still replace the file.
  fs::permissions(native, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  TUXLIniFile ini(path);
  ini.WriteString(u"A", u"k", u"2");
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Read(path), "[A]\r\nk=2\r\n\r\n[B]\r\nx=y\r\n\r\n");
}

TEST_F(IniFileDisk, EqualsIgnoresBreaksAndMarks) {
  TUXLIniFile a(vesk_test::DataPath(u"ini-equals-lf-ansi.ini"));
  TUXLIniFile b(vesk_test::DataPath(u"ini-equals-crlf-utf16.ini"));
  EXPECT_EQ(b.Encoding(), TEncoding::Unicode());
  // Equals compares content only, so LF against CRLF and ANSI against UTF-16 do not matter; a null
  // pointer gives false.
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  // Same value but a different key spelling, which makes the files unequal.
  b.WriteString(u"B", u"X", u"y");  // the key's spelling is part of the file
  EXPECT_FALSE(a.Equals(&b));
}

TEST(IniFileCopy, AssignCopiesAndSavesAsUtf16) {
  const auto source = Loaded(u"[A]\n; c\nk=1\n[Empty]\n");
  TUXLIniFile target;
  target.LoadFromString(u"[Old]\nx=1\n");
  target.SetEncoding(TEncoding::UTF8());
  target.SetModified(false);
  // The target's old content is replaced, its encoding is reset to Unicode, and it becomes
  // modified; comments are copied, and the empty section is left out when saving.
  target.Assign(source.get());
  EXPECT_EQ(Saved(target), u"[A]\r\n; c\r\nk=1\r\n\r\n");
  EXPECT_FALSE(target.ExistsSection(u"Old"));
  EXPECT_EQ(target.Encoding(), TEncoding::Unicode());
  EXPECT_TRUE(target.Modified());

  // Assigning an object to itself leaves the content unchanged, and assigning null empties it.
  target.Assign(&target);
  EXPECT_EQ(Saved(target), u"[A]\r\n; c\r\nk=1\r\n\r\n");
  target.Assign(nullptr);
  EXPECT_TRUE(target.IsEmpty());
}

TEST(IniFileCopy, MergeFillsGapsAndOverwritesOnlyWhenAsked) {
  const std::u16string_view base = u"[Common]\nA1=Mine\n; own\n[Page]\nTitle=T\n";
  const std::u16string_view other = u"[common]\nA1=Theirs\n; theirs\nA2=New\n[Extra]\n; whole\nk=v\n";
  const auto source = Loaded(other);

  const auto keep = Loaded(base);
  // Without overwrite, only keys that are missing are added, matched without regard to case: A1
  // and the own comment stay, the other file's comment is not copied, and a section missing from
  // the target is copied whole with its comments.
  keep->Merge(*source, false);
  EXPECT_EQ(Saved(*keep),
            u"[Common]\r\nA1=Mine\r\n; own\r\nA2=New\r\n\r\n[Page]\r\nTitle=T\r\n\r\n"
            u"[Extra]\r\n; whole\r\nk=v\r\n\r\n");

  const auto overwrite = Loaded(base);
  overwrite->Merge(*source, true);
  EXPECT_EQ(overwrite->ReadString(u"Common", u"A1"), u"Theirs");
  EXPECT_EQ(overwrite->ReadString(u"Common", u"A2"), u"New");

  const auto fromMissingFile = Loaded(base);
  // Merging from a file that does not exist leaves the object unchanged.
  fromMissingFile->Merge(u"no-such-file.ini", true);
  EXPECT_EQ(Saved(*fromMissingFile), Saved(*Loaded(base)));
}

}  // namespace
