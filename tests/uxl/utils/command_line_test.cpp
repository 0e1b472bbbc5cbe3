// Command lines as the program reads them: switches, values, free text and
// the program path.

#include "uxl/utils/command_line.h"
#include "uxl/sys/process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace uxl;

namespace {

// One parsed command: the switch name, empty for free text, and its values. The defaulted == lets
// EXPECT_EQ compare whole lists.
struct Item {
  std::u16string Name;
  std::vector<std::u16string> Values;
  bool operator==(const Item&) const = default;
};

// Lets gtest print a failing item as [name: values].
std::ostream& operator<<(std::ostream& os, const Item& item) {
  os << "[" << testing::PrintToString(item.Name) << ":";
  for (const auto& v : item.Values) os << " " << testing::PrintToString(v);
  return os << "]";
}

// Flattens Parse's result into Items, taking Strings(0) through Strings(Count() - 1) of each
// command in order.
std::vector<Item> ParseItems(std::u16string_view line) {
  std::vector<Item> items;
  const auto commands = TUXLCommandLineProcessor::Parse(line);
  for (const auto& command : *commands) {
    Item item{command->Name, {}};
    for (int i = 0; i < command->Count(); ++i) item.Values.push_back(command->Strings(i));
    items.push_back(std::move(item));
  }
  return items;
}

struct ParseCase {
  const char* Label;
  std::u16string Line;
  std::vector<Item> Expected;
};

// The cases follow a few rules. A switch is "/" or "-" followed by a name. Text that belongs to no
// switch becomes an item with an empty name. A value after "=" splits at ";" and ends at a blank
// unless quoted, and empty values are dropped. For example, "/A=1 rest" gives A with "1", then
// free text "rest".
const ParseCase ParseCases[] = {
    {"two bare switches", u"/AUTO /SILENT", {{u"AUTO", {}}, {u"SILENT", {}}}},
    {"quoted folder keeps blanks and trailing backslash",
     u"/PATH=\"C:\\Program Files\\Vesk\\\" /AUTO",
     {{u"PATH", {u"C:\\Program Files\\Vesk\\"}}, {u"AUTO", {}}}},
    {"unquoted value ends at the blank",
     u"/PATH=C:\\Program Files\\Vesk",
     {{u"PATH", {u"C:\\Program"}}, {u"", {u"Files\\Vesk"}}}},
    {"semicolons separate values", u"/X=1;2;3", {{u"X", {u"1", u"2", u"3"}}}},
    {"other delimiters stay inside a value", u"/X=a-b/c=d", {{u"X", {u"a-b/c=d"}}}},
    {"text after a switch without = is its value", u"/AUTO C:\\Dir", {{u"AUTO", {u"C:\\Dir"}}}},
    {"a blank ends an = value", u"/A=1 rest", {{u"A", {u"1"}}, {u"", {u"rest"}}}},
    {"hyphen in leading free text is text", u"foo -bar", {{u"", {u"foo -bar"}}}},
    {"hyphen after a switch starts a switch", u"/X foo -bar", {{u"X", {u"foo"}}, {u"bar", {}}}},
    {"slash without a name is text", u"/ x", {{u"", {u"/ x"}}}},
    {"hyphen switch at the start", u"-SILENT", {{u"SILENT", {}}}},
    {"empty line", u"", {}},
    {"only blanks", u"   ", {}},
    {"unpartnered quote in a value is dropped", u"/X=\"abc", {{u"X", {u"abc"}}}},
    {"unpartnered quote in free text stays", u"foo \"bar", {{u"", {u"foo \"bar"}}}},
    {"empty values are dropped", u"/X=;;a; /Y=\"\"", {{u"X", {u"a"}}, {u"Y", {}}}},
    {"quoted free text is a value of its own",
     u"one \"two three\" four",
     {{u"", {u"one", u"two three", u"four"}}}},
    {"a drive path splits free text", u"abc D:\\x", {{u"", {u"abc", u"D:\\x"}}}},
    {"a network path splits free text", u"abc \\\\srv\\x", {{u"", {u"abc", u"\\\\srv\\x"}}}},
    {"line breaks end free text", u"a\r\nb", {{u"", {u"a", u"b"}}}},
    {"blanks inside free text are kept", u"a  b", {{u"", {u"a  b"}}}},
    {"text after a quoted part is a further value", u"/X=\"a b\"c", {{u"X", {u"a b", u"c"}}}},
    {"text after a bare switch name", u"/A-b", {{u"A", {u"-b"}}}},
    {"trailing prefix is lost", u"foo /", {{u"", {u"foo"}}}},
    {"two equal switches are both kept", u"/PATH=a /PATH=b", {{u"PATH", {u"a"}}, {u"PATH", {u"b"}}}},
    // Launchers that quote each argument holding a blank pass a switch whole.
    {"a quoted switch keeps the blanks of its value",
     u"\"/AUTO=C:\\Program Files\\Vesk Test\" /SILENT",
     {{u"AUTO", {u"C:\\Program Files\\Vesk Test"}}, {u"SILENT", {}}}},
    {"a quoted switch after others, semicolons still separate",
     u"/SILENT \"-X=a b;c\" rest",
     {{u"SILENT", {}}, {u"X", {u"a b", u"c"}}, {u"", {u"rest"}}}},
    {"a quoted bare switch takes the text after it", u"\"/AUTO\" C:\\Dir", {{u"AUTO", {u"C:\\Dir"}}}},
    {"quoted text that is no single switch stays text",
     u"\"/A /B\" \"/ x\" \"/=y\"",
     {{u"", {u"/A /B", u"/ x", u"/=y"}}}},
    {"a quoted hyphen inside leading free text stays text", u"foo \"-bar=1\"", {{u"", {u"foo", u"-bar=1"}}}},
};

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesItemsWithNamesAndValues) {
  EXPECT_EQ(ParseItems(GetParam().Line), GetParam().Expected) << GetParam().Label;
}

// Each label becomes a test name with every character that is not a letter or digit turned into
// '_', so "two bare switches" names "two_bare_switches". Labels must therefore stay distinct.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, testing::ValuesIn(ParseCases),
                         [](const testing::TestParamInfo<ParseCase>& param) {
                           std::string name;
                           for (const char c : std::string(param.param.Label))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace

// Names match without regard to case. The first occurrence that carries a value gives it, so in
// "/AUTO /SILENT /AUTO=..." the later AUTO's folder counts. Several values come back joined with
// ";".
TEST(CommandLineHasSwitch, FirstMatchWinsAndValuesJoin) {
  std::u16string value = u"stale";
  EXPECT_TRUE(TUXLCommandLineProcessor::HasSwitch(u"/auto", u"AUTO"));
  EXPECT_TRUE(TUXLCommandLineProcessor::HasSwitch(u"/X=1;2;3", u"x", value));
  EXPECT_EQ(value, u"1;2;3");
  EXPECT_TRUE(TUXLCommandLineProcessor::HasSwitch(u"/PATH=\"C:\\A B\\\" /path=D:\\ /AUTO", u"Path", value));
  EXPECT_EQ(value, u"C:\\A B\\");
  EXPECT_TRUE(TUXLCommandLineProcessor::HasSwitch(u"/SILENT /AUTO", u"SILENT", value));
  EXPECT_EQ(value, u"");
  // A package manager's silent switches, then its folder: the folder counts.
  EXPECT_TRUE(TUXLCommandLineProcessor::HasSwitch(u"/AUTO /SILENT /AUTO=\"C:\\A B\"", u"AUTO", value));
  EXPECT_EQ(value, u"C:\\A B");
  // Reset so that the false result below is seen to clear value.
  value = u"stale";
  // "AUTOMATIC" does not match "AUTO": the whole name must match.
  EXPECT_FALSE(TUXLCommandLineProcessor::HasSwitch(u"/AUTOMATIC SILENT", u"AUTO", value));
  EXPECT_EQ(value, u"");
  EXPECT_FALSE(TUXLCommandLineProcessor::HasSwitch(u"", u"AUTO"));
}

// A conflict is the same switch name, in any case, given twice with values that differ beyond
// case. A bare occurrence conflicts with nothing, and "Russian" against "russian" is no conflict.
// The outputs hold the name and the two values in line order.
TEST(CommandLineConflictingSwitch, ASwitchGivenTwiceMustRepeatItsValue) {
  struct {
    std::u16string Line;
    bool Conflict;
    std::u16string Name, First, Second;
  } const cases[] = {
      {u"/LANG=Russian /LANG=Klingon", true, u"LANG", u"Russian", u"Klingon"},
      {u"/AUTO=\"C:\\A\" /SILENT /auto=C:\\B", true, u"AUTO", u"C:\\A", u"C:\\B"},
      {u"/AUTO /SILENT /AUTO=C:\\B", false, {}, {}, {}},
      {u"/LANG=Russian /LANG=russian", false, {}, {}, {}},
      {u"/SILENT /AUTO /SILENT", false, {}, {}, {}},
      {u"free text /AUTO free", false, {}, {}, {}},
      {u"", false, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Line));
    std::u16string name, first, second;
    // ASSERT stops at the first wrong answer. The outputs are checked only for lines that
    // conflict.
    ASSERT_EQ(TUXLCommandLineProcessor::FindConflictingSwitch(c.Line, name, first, second), c.Conflict);
    if (!c.Conflict) continue;
    EXPECT_EQ(name, c.Name);
    EXPECT_EQ(first, c.First);
    EXPECT_EQ(second, c.Second);
  }
}

// FormatSwitch puts the new switch in front of params. Because HasSwitch takes the first valued
// occurrence, the written value overrides the old one further on. A value with blanks is quoted
// and keeps its trailing backslash.
TEST(CommandLineFormatSwitch, WrittenSwitchOverridesTheSameSwitchFurtherOn) {
  const std::u16string params = u"/PATH=\"D:\\Old\\\" /AUTO";
  const std::u16string withPath = TUXLCommandLineProcessor::FormatSwitch(u"PATH", u"C:\\New Dir\\", params);
  EXPECT_EQ(withPath, u"/PATH=\"C:\\New Dir\\\" /PATH=\"D:\\Old\\\" /AUTO");
  std::u16string value;
  ASSERT_TRUE(TUXLCommandLineProcessor::HasSwitch(withPath, u"PATH", value));
  EXPECT_EQ(value, u"C:\\New Dir\\");
  EXPECT_TRUE(TUXLCommandLineProcessor::HasSwitch(withPath, u"AUTO"));

  // 4294967296 + 5 is 2^32 + 5 = 4294967301, showing that the number is written without being cut
  // to 32 bits.
  const std::u16string withHandle =
      TUXLCommandLineProcessor::FormatSwitch(u"SKIPUAC", 4294967296 + 5, u"/SILENT");
  EXPECT_EQ(withHandle, u"/SKIPUAC=4294967301 /SILENT");
  ASSERT_TRUE(TUXLCommandLineProcessor::HasSwitch(withHandle, u"SKIPUAC", value));
  EXPECT_EQ(value, u"4294967301");
  // Even with empty params the switch is followed by a blank.
  EXPECT_EQ(TUXLCommandLineProcessor::FormatSwitch(u"SKIPUAC", -1, u""), u"/SKIPUAC=-1 ");
}

// GetParams drops the first token, quoted with " or ', and trims the blanks around the rest. A
// quote with no partner is dropped on its own, and the text after it stays.
TEST(CommandLineGetParams, DropsTheProgramPath) {
  struct {
    std::u16string Line, Params;
  } const cases[] = {
      {u"", u""},
      {u"  \t ", u""},
      {u"setup.exe", u""},
      {u"\"C:\\Program Files\\setup.exe\"  /AUTO /SILENT ", u"/AUTO /SILENT"},
      {u"'C:\\My Setup\\setup.exe' /AUTO", u"/AUTO"},
      {u"\"C:\\setup.exe /AUTO", u"C:\\setup.exe /AUTO"},
      {u"setup.exe\r\n/AUTO", u"/AUTO"},
      {u"\"\" /X", u"/X"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TUXLCommandLineProcessor::GetParams(c.Line), c.Params) << testing::PrintToString(c.Line);
  // The running program's own line loses at least its path.
  EXPECT_LT(TUXLCommandLineProcessor::GetParams().size(), sys::ProcessCommandLine().size());
}

// The parser takes delimiters, quote characters and spaces. The flags choose which tokens come
// back and how quotes are handled.
TEST(Tokenizer, FlagsSelectTheTokensReturned) {
  TUXLParser parser(u",", u"'\"", u" ");
  const auto kinds = [&parser](std::u16string_view text) {
    std::vector<std::pair<int, std::u16string>> result;
    parser.SetInput(text);
    TUXLToken token;
    while (parser.NextToken(token)) result.emplace_back(token.Kind, std::u16string(parser.TokenText(token)));
    return result;
  };
  using R = std::vector<std::pair<int, std::u16string>>;
  // Defaults: delimiters and spaces skipped, quotes returned, a quote stays inside a word.
  EXPECT_EQ(kinds(u"a b,'c' d\"e"), (R{{tkWord, u"a b"}, {tkQuote, u"'"}, {tkWord, u"c' d\"e"}}));
  // With QuotedTextAsToken, quoted text becomes one token without its quotes, and "" still gives
  // an empty token.
  parser.QuotedTextAsToken = true;
  parser.SkipDelimiters = false;
  EXPECT_EQ(kinds(u"'x y',\"\""), (R{{tkQuotedText, u"x y"}, {tkDelimiter, u","}, {tkQuotedText, u""}}));
  // With StripQuotes off the quotes stay in the token. SkipQuoteChars drops a quote that has no
  // partner, so "open comes back as the word open.
  parser.StripQuotes = false;
  parser.SkipQuoteChars = true;
  EXPECT_EQ(kinds(u"'x' \"open"), (R{{tkQuotedText, u"'x'"}, {tkWord, u"open"}}));
  // With SkipSpaces off, each blank comes back as a space token of its own.
  parser.SkipSpaces = false;
  EXPECT_EQ(kinds(u" ,"), (R{{tkSpace, u" "}, {tkDelimiter, u","}}));

  // A character both space and delimiter is a space.
  TUXLParser both(u" ", u"", u" ");
  both.SkipSpaces = false;
  both.SkipDelimiters = false;
  both.SetInput(u" ");
  TUXLToken token;
  ASSERT_TRUE(both.NextToken(token));
  EXPECT_EQ(token.Kind, tkSpace);
  EXPECT_FALSE(both.NextToken(token));
}
