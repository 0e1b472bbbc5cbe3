/*
 * Tests TUXLStringList's conversions between text and lines, saving and loading through streams
 * with and without a byte-order mark, case-insensitive search by whole line and by name=value
 * pairs, duplicate removal, locale and logical sorting, and capacity growth with index bounds.
 * Each test fills a list with Add or SetText and then calls one group of methods. It reads the
 * result back through Count, Strings and Objects. The helpers Lines and Of convert between a list
 * and a vector so that a single EXPECT_EQ can compare and print a whole list.
 */
#include "uxl/fileformats/string_list.h"

#include "uxl/text/encoding.h"
#include "uxl/text/logical_order.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using uxl::TUXLStringList;

// Copies every string in index order so that a whole list can be compared and printed by gtest in
// one assertion.
std::vector<std::u16string> Lines(const TUXLStringList& list) {
  std::vector<std::u16string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Adds the items in the given order; an empty initializer list gives an empty list.
TUXLStringList Of(std::initializer_list<std::u16string_view> items) {
  TUXLStringList list;
  for (std::u16string_view s : items) list.Add(s);
  return list;
}

// "\n\r" counts as two breaks, so an empty line appears between a and b, while "\r\n" counts as
// one. U+2028 followed by CR LF, LF or CR also makes a single break, which gives five lines rather
// than more.
TEST(StringListText, SetTextSplitsAtEveryKindOfBreak) {
  const struct {
    const char* Name;
    std::u16string_view Text;
    std::vector<std::u16string> Lines;
  } cases[] = {
      {"empty text", u"", {}},
      {"no final break", u"a\nb", {u"a", u"b"}},
      {"final break adds nothing", u"a\r\n", {u"a"}},
      {"a lone break is one empty line", u"\r\n", {u""}},
      {"inner empty lines stay", u"a\n\n\nb\n", {u"a", u"", u"", u"b"}},
      {"LF CR is two breaks", u"a\n\rb", {u"a", u"", u"b"}},
      {"CR alone", u"a\rb\r", {u"a", u"b"}},
      {"line separator with and without CR LF",
       u"a\u2028b\u2028\r\nc\u2028\nd\u2028\re",
       {u"a", u"b", u"c", u"d", u"e"}},
      {"blanks are kept", u" a \n\t", {u" a ", u"\t"}},
  };
  for (const auto& c : cases) {
    // The list starts with "old", so every case also checks that SetText replaces the contents
    // instead of appending to them.
    TUXLStringList list = Of({u"old"});
    list.SetText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines) << c.Name;
  }
  // Text puts CR LF after every line, the last one included, so SetText(Text()) gives back the
  // same lines, since a final break adds nothing.
  EXPECT_EQ(Of({u"a", u"", u"b"}).Text(), u"a\r\n\r\nb\r\n");
  EXPECT_EQ(Of({}).Text(), u"");
}

TEST(StringListText, StreamsCarryTheMarkAndFallBackToTheGivenEncoding) {
  TUXLStringList list = Of({u"Grüße", u"x=1"});
  uxl::TMemoryStream utf8;
  // The UTF-8 output is the mark EF BB BF followed by each line ended with CR LF; ü becomes C3 BC
  // and ß becomes C3 9F.
  list.SaveToStream(utf8, uxl::TEncoding::UTF8());
  EXPECT_EQ(utf8.View(),
            "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
            "e\r\nx=1\r\n");
  uxl::TMemoryStream utf16;
  // With no encoding given, the output starts FF FE and then 'G' as two little-endian bytes, which
  // is UTF-16 with its mark.
  list.SaveToStream(utf16);
  EXPECT_EQ(utf16.View().substr(0, 4), std::string_view("\xFF\xFEG\0", 4));

  for (uxl::TMemoryStream* stream : {&utf8, &utf16}) {
    TUXLStringList back;
    // Saving leaves the position at the end, so it is reset before reading. The mark then
    // overrides the ANSI fallback, and both streams decode to the original lines.
    stream->SetPosition(0);
    back.LoadFromStream(*stream, uxl::TEncoding::ANSI());
    EXPECT_EQ(Lines(back), Lines(list));
  }

  // Without a mark the given encoding decides.
  uxl::TMemoryStream bare(std::vector<uint8_t>{'G', 'r', 0xC3, 0xBC, '\n'});
  TUXLStringList decoded;
  // These bytes carry no mark, so the given UTF-8 decodes C3 BC as ü, and the final LF only ends
  // the line.
  decoded.LoadFromStream(bare, uxl::TEncoding::UTF8());
  EXPECT_EQ(Lines(decoded), std::vector<std::u16string>{u"Grü"});

  uxl::TMemoryStream empty;
  // An empty stream clears the earlier contents and leaves zero lines.
  decoded.LoadFromStream(empty);
  EXPECT_EQ(decoded.Count(), 0);
}

TEST(StringListSearch, NamesValuesAndDuplicates) {
  TUXLStringList list = Of({u"Key=1", u"plain", u"key=2", u"a=b=c", u"PLAIN", u"Plain"});
  // Comparison ignores case by default, so "pLAIN" finds "plain" at 1 before "PLAIN" at 4.
  EXPECT_EQ(list.IndexOf(u"pLAIN"), 1);
  EXPECT_EQ(list.IndexOfName(u"KEY"), 2);  // searched from the end
  // The name ends at the first '=', so the value keeps the later "=c".
  EXPECT_EQ(list.Values(u"a"), u"b=c");
  // A line without '=' has an empty name, and its whole text counts as the value.
  EXPECT_EQ(list.Names(1), u"");
  EXPECT_EQ(list.ValueFromIndex(1), u"plain");
  // The name "new" is not present, so SetValues appends "new=x" at the end.
  list.SetValues(u"new", u"x");
  EXPECT_EQ(list.Strings(list.Count() - 1), u"new=x");

  // The first occurrence is kept and the count of removals is returned: "PLAIN" and "Plain" go as
  // copies of "plain", while "Key=1" and "key=2" differ as whole lines and both stay.
  EXPECT_EQ(list.RemoveDuplicates(), 2);
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"Key=1", u"plain", u"key=2", u"a=b=c", u"new=x"}));
  // Once comparison is case-sensitive, "PLAIN" no longer matches "plain", so nothing is removed.
  list.SetCaseInsensitive(false);
  list.Add(u"PLAIN");
  EXPECT_EQ(list.RemoveDuplicates(), 0);
}

// Lower case sorts before upper case of the same letter, and each object stays with its string:
// "a" keeps 3 and "B" keeps 2.
TEST(StringListSort, LocaleOrderRespectsCaseAndMovesObjects) {
  TUXLStringList list;
  list.Add(u"b", 1);
  list.Add(u"B", 2);
  list.Add(u"a", 3);
  list.Add(u"A", 4);
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<std::u16string>{u"a", u"A", u"b", u"B"}));
  EXPECT_EQ(list.Objects(0), 3u);
  EXPECT_EQ(list.Objects(3), 2u);
}

// Runs of digits compare by value and letters compare without case: "A2b9" comes before "a2b10"
// because 9 < 10, and the bare "file" comes first.
TEST(StringListSort, LogicalOrderComparesNumbersByValue) {
  TUXLStringList list =
      Of({u"file10.txt", u"File9.txt", u"file1.txt", u"file", u"file01.txt", u"a2b10", u"A2b9"});
  list.SortLogical();
  const std::vector<std::u16string> lines = Lines(list);
  const std::vector<std::u16string> expected{u"A2b9",       u"a2b10",     u"file",      u"file1.txt",
                                             u"file01.txt", u"File9.txt", u"file10.txt"};
  // file1 and file01 compare equal; their order is not fixed.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(uxl::CompareLogical(lines[i], expected[i]), 0) << i;
}

// The fixed seed 42 makes the shuffle repeat from run to run. Each object is its own number, so
// the expected string can be rebuilt from it, which shows that strings and objects moved together.
TEST(StringListSort, LargeListsSortCompletely) {
  std::vector<int> numbers(5000);
  for (int i = 0; i < 5000; ++i) numbers[static_cast<size_t>(i)] = i;
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(42));
  TUXLStringList list;
  for (int n : numbers)
    list.Add(u"Track " + uxl::IntToStr(n % 97) + u" part " + uxl::IntToStr(n), static_cast<uintptr_t>(n));
  list.SortLogical();
  ASSERT_EQ(list.Count(), 5000);
  std::vector<bool> seen(5000);
  for (int i = 0; i < list.Count(); ++i) {
    const uintptr_t n = list.Objects(i);
    ASSERT_LT(n, 5000u);
    EXPECT_EQ(list.Strings(i), u"Track " + uxl::IntToStr(static_cast<int64_t>(n % 97)) + u" part " +
                                   uxl::IntToStr(static_cast<int64_t>(n)));
    seen[n] = true;
    if (i > 0) {
      // Checking that each neighbouring pair is in order proves the whole list is sorted.
      ASSERT_LE(uxl::CompareLogical(list.Strings(i - 1), list.Strings(i)), 0) << i;
    }
  }
  // 5000 distinct numbers seen in 5000 entries means none was lost or duplicated.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 5000);
}

TEST(StringListItems, GrowthAndBounds) {
  TUXLStringList list;
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    list.Add(u"x");
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  // The capacity grows by 4 up to 12, then by 16 up to 76, then by a quarter: 76 + 19 = 95 and 95
  // + 23 = 118.
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  // An index outside 0..Count-1 reads as an empty string instead of throwing.
  EXPECT_EQ(list.Strings(-1), u"");
  EXPECT_EQ(list.Strings(100), u"");
  // Inserting at index Count (100) appends. Count is then 101, so Insert at 102 and Delete at 101
  // are both out of range and throw.
  EXPECT_NO_THROW(list.Insert(100, u"end"));
  EXPECT_THROW(list.Insert(102, u"x"), uxl::EArgumentError);
  EXPECT_THROW(list.Delete(101), uxl::EArgumentError);
}

}  // namespace
