// The text form: the lenient parser's rules, character references, encodings,
// and the writer's output read back.

#include "uxl/fileformats/xml_document.h"
#include "uxl/fileformats/xml_helper.h"
#include "uxl/fileformats/xml_text_parser.h"
#include "uxl/text/eight_bit.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>

using namespace uxl;

namespace {

// name[attr=value ...]'value'(children): a whole tree on one line.
std::string Dump(const TUXLXMLNode& node) {
  std::string out = node.NodeName;
  if (node.Attributes().Count() > 0) {
    out += '[';
    for (int i = 0; i < node.Attributes().Count(); ++i) {
      const TUXLXMLAttribute& a = *node.Attributes().Items(i);
      if (i) out += ' ';
      // Names are appended as raw bytes and values are converted from UTF-16 to UTF-8; an empty
      // value prints as "z=".
      out.append(a.Name).append("=").append(text::ToUtf8(a.Value));
    }
    out += ']';
  }
  // The value appears only when it is not empty, so an empty value and no value print alike.
  if (!node.NodeValue.empty()) out.append("'").append(text::ToUtf8(node.NodeValue)).append("'");
  if (node.Count() > 0) {
    out += '(';
    for (int i = 0; i < node.Count(); ++i) {
      if (i) out += ' ';
      out.append(Dump(*node.Nodes(i)));
    }
    out += ')';
  }
  return out;
}

std::string DumpDocument(const TUXLXMLDocument& document) {
  return document.Count() == 0 ? std::string() : Dump(*document.Nodes(0));
}

TMemoryStream StreamOf(std::string_view bytes) {
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Returns the root's value, or "<no root>" when loading produced no root.
std::u16string ValueOf(std::string_view xml, TUXLXMLReadSettings settings = {}) {
  TMemoryStream stream = StreamOf(xml);
  TUXLXMLDocument document;
  document.LoadFromStream(stream, settings);
  return document.Count() ? document.Nodes(0)->NodeValue : u"<no root>";
}

// Name becomes the test's suffix through the lambda at the end of the instantiation, and Tree is
// written in Dump's format.
struct ParseCase {
  const char* Name;
  const char* Xml;
  const char* Tree;
};

class TextParse : public ::testing::TestWithParam<ParseCase> {};

}  // namespace

TEST_P(TextParse, BuildsTree) {
  TUXLXMLDocument document;
  document.LoadFromString(GetParam().Xml);
  EXPECT_EQ(DumpDocument(document), GetParam().Tree) << GetParam().Xml;
}

// Text before each child tag replaces the value: in <a>x<b/>y<c/>z</a>, "y" replaces "x", and "z"
// before the end tag is not kept. Text made only of blanks replaces nothing. A backslash keeps the
// reference after it undecoded. An end tag closes the open element whatever name it carries.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextParse,
    ::testing::Values(
        ParseCase{"Attributes", "<a x='1' y=2 z>v</a>", "a[x=1 y=2 z=]'v'"},
        ParseCase{"AttributeWithoutValueBeforeEnd", "<a k=>v</a>", "a[k=]'v'"},
        ParseCase{"TrimsBlanks", "<a> hello </a>", "a'hello'"},
        ParseCase{"PreservesBlanks", "<a xml:space=\"preserve\"> hello </a>", "a' hello '"},
        ParseCase{"OtherSpaceValueTrims", "<a XML:SPACE='default'> hello </a>", "a'hello'"},
        ParseCase{"EmptyTagEndsPreserving", "<r><a xml:space='preserve'/><b> x </b></r>", "r(a b'x')"},
        ParseCase{"EndTagEndsPreserving", "<r xml:space='preserve'><b>x</b><c> y </c></r>", "r(b'x' c'y')"},
        ParseCase{"References", "<a>1 &lt; 2</a>", "a'1 < 2'"},
        ParseCase{"EscapedAmpersand", "<a>\\&amp;</a>", "a'&amp;'"},
        ParseCase{"NumericAndUnknownReferences", "<a>&#65;&foo;</a>", "a'Afoo'"},
        ParseCase{"AttributeValuesDecoded", "<a t=\"&quot;q&quot;\" u='&#x42;'/>", "a[t=\"q\" u=B]"},
        ParseCase{"EndTagNameNotCompared", "<a><b/></c>", "a(b)"},
        ParseCase{"TextBeforeEachChildTag", "<a>x<b/>y<c/>z</a>", "a'y'(b c)"},
        ParseCase{"BlankTextKeepsValue", "<a>x<b/> \r\n\t<c/></a>", "a'x'(b c)"},
        ParseCase{"UnbalancedEndTagsCloseWhatIsOpen", "<a><b>v</a><c/>", "a(b'v' c)"},
        ParseCase{"TextOutsideRootIgnored", "lead<a>v</a>trail", "a'v'"},
        ParseCase{"DeclarationsSkipped", "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a/>", "a"},
        ParseCase{"CharacterDataDecodedAndKept", "<a><![CDATA[ <x> &amp; ]]>after</a>", "a' <x> & '"},
        ParseCase{"CommentClearsText", "<a>before<!-- c -->after</a>", "a"},
        ParseCase{"CommentBeforeChild", "<a><!-- c -->x<b/></a>", "a(b)"},
        ParseCase{"UnclosedCommentIsDeclaration", "<a><b/><!-- open </a>", "a(b)"},
        ParseCase{"LessThanInTagStops", "<a><b x=\"1\" <c/></b>t</a>", "a(b[x=1])"},
        ParseCase{"CDataInTagStops", "<a><b <![CDATA[x]]> y='2'/></a>", "a(b)"},
        ParseCase{"QuoteEndedByBracket", "<a t=\"x>v</a>", "a[t=x]'v'"},
        ParseCase{"EndTagAtDocumentLevelStops", "</x><a/>", ""},
        ParseCase{"NamesKeepBytes", "<\xC3\x84 \xC3\xA9=\"1\"/>", "\xC3\x84[\xC3\xA9=1]"},
        ParseCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.Name); });

// A second element at document level raises, whether it follows directly, after a line break,
// after text, or is left unclosed.
TEST(TextParse, SecondRootRaises) {
  for (const char* xml : {"<a/><b/>", "<a></a>\n<a></a>", "<a/>x<b>"}) {
    TUXLXMLDocument document;
    try {
      document.LoadFromString(xml);
      ADD_FAILURE() << xml;
    } catch (const EUXLXMLDocument& e) {
      EXPECT_EQ(e.Message(), u"Only one Root available");
    }
  }
}

// 5000 unclosed tags: the parser builds exactly MaxDepth levels below the document and stops
// without raising.
TEST(TextParse, NestingBeyondLimitStopsParsing) {
  std::string xml;
  for (int i = 0; i < 5000; ++i) xml += "<n>";
  TUXLXMLDocument document;
  document.LoadFromString(xml);
  int depth = 0;
  for (const TUXLXMLNode* n = &document; n->Count() > 0; n = n->Nodes(0)) ++depth;
  EXPECT_EQ(depth, TUXLTextXMLParser::MaxDepth);
}

// By default the bytes decode through the library code page. {1252, 2} maps each byte through code
// page 1252, turning C3 A9 into two characters. {0, 1} or a UTF-8 declaration decodes them as
// UTF-8, giving é.
TEST(TextEncoding, DeclarationAndSettingsChooseDecoder) {
  const std::string e = "\xC3\xA9";
  EXPECT_EQ(ValueOf("<a>" + e + "</a>"), DecodeAnsi(e));
  EXPECT_EQ(ValueOf("<a>" + e + "</a>", {1252, 2}), u"\u00C3\u00A9");
  EXPECT_EQ(ValueOf("<a>" + e + "</a>", {0, 1}), u"\u00E9");
  EXPECT_EQ(ValueOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>" + e + "</a>"), u"\u00E9");
  // The declared windows-1251 wins over {0, 1}: CF F0 E8 becomes П р и.
  EXPECT_EQ(ValueOf("<?xml encoding='windows-1251'?><a>\xCF\xF0\xE8</a>", {0, 1}), u"\u041F\u0440\u0438");
  // Unknown names fall back to the library code page without notice.
  EXPECT_EQ(ValueOf("<?xml encoding='latin-1'?><a>" + e + "</a>", {0, 1}), DecodeAnsi(e));
  // The library decoder takes sequences of up to three bytes; anything else empties the text.
  EXPECT_EQ(ValueOf("<a x='1'>ok \xF0\x9F\x98\x80</a>", {0, 1}), u"");
  EXPECT_EQ(ValueOf("<a>\xE2\x82\xAC &amp; \xC3</a>", {0, 1}), u"");
}

// A backslash escapes the following < > " ' or &-reference but stays before other characters, as
// in "C:\new\". Numeric references take decimal or hex with x or X. An unknown name loses its &
// and ; and keeps the name. References with no name, bad digits, an over-long number or a hyphen
// stay unchanged. Decoding runs once, so "&amp;lt;" gives "&lt;".
TEST(XMLHelper, DecodeString) {
  struct Case {
    std::u16string_view In;
    std::u16string_view Out;
  } cases[] = {
      {u"1 &lt; 2 &gt; 0", u"1 < 2 > 0"},
      {u"&amp;&quot;&apos;", u"&\"'"},
      {u"\\&amp;", u"&amp;"},
      {u"\\<\\>\\\"\\'", u"<>\"'"},
      {u"C:\\new\\", u"C:\\new\\"},
      {u"&#65;&#x42;&#X43;&#65601;", u"ABCA"},
      {u"&foo;&Bar2;", u"fooBar2"},
      {u"&amp;lt;", u"&lt;"},
      {u"a & b &; &#; &#zz; &#99999999999; &x-y;", u"a & b &; &#; &#zz; &#99999999999; &x-y;"},
      {u"&#0;", std::u16string_view(u"\0", 1)},
      {u"trailing &", u"trailing &"},
  };
  for (const Case& c : cases) EXPECT_EQ(TUXLXMLHelper::DecodeString(c.In), c.Out) << text::ToUtf8(c.In);
}

TEST(XMLHelper, EncodeStringIsUndoneByDecodeString) {
  // The five markup characters become named references.
  EXPECT_EQ(TUXLXMLHelper::EncodeString(u"<a & \"b\" 'c'>"), u"&lt;a &amp; &quot;b&quot; &apos;c&apos;&gt;");
  // The round trip holds for inputs that already contain references, backslashes before special
  // characters, a trailing backslash and runs of backslashes.
  for (std::u16string_view s : {u"&amp; stays &amp;", u"&#65;", u"&foo;", u"\\&", u"\\\\<", u"\\\\\\<",
                                u"\\\\a&", u"C:\\dir\\", u"\\", u"a\\'b", u"plain"}) {
    EXPECT_EQ(TUXLXMLHelper::DecodeString(TUXLXMLHelper::EncodeString(s)), s) << text::ToUtf8(s);
  }
}

// True for a leading or trailing blank, or for a tab, CR or LF that Decode would otherwise lose.
// An inner space alone is not enough, and a vertical tab does not count.
TEST(XMLHelper, NeedsPreserveSpace) {
  struct Case {
    std::u16string_view S;
    bool Needs;
  } cases[] = {{u"", false},
               {u"a b", false},
               {u" a", true},
               {u"a\t", true},
               {u"a\nb", true},
               {u"a\rb", true},
               {u"\x0B"
                u"a",
                false},
               {u" ", true}};
  for (const Case& c : cases) EXPECT_EQ(TUXLXMLHelper::NeedsPreserveSpace(c.S), c.Needs) << text::ToUtf8(c.S);
}

// All three layouts start with the declaration and encode " as &quot; and < as &lt;. An empty node
// self-closes, and " p" gets xml:space="preserve". The first layout breaks lines and indents with
// tabs, the second writes one line, and the third puts each attribute on its own line.
TEST(TextWriter, WritesLayoutOfSettings) {
  TUXLXMLDocument document;
  TUXLXMLNode* root = document.Add("root");
  root->Attributes().Add("id", u"a\"b");
  root->Add("item")->NodeValue = u"x < y";
  root->Add("empty");
  root->Add("pad")->NodeValue = u" p";

  struct Case {
    TUXLXMLWriteSettings Settings;
    const char* Expected;
  } cases[] = {
      {{1, false, true, true},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<root id=\"a&quot;b\">\r\n\t<item>x &lt; y</item>\r\n\t<empty/>\r\n"
       "\t<pad xml:space=\"preserve\"> p</pad>\r\n</root>\r\n"},
      {{1, false, false, false},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<root id=\"a&quot;b\"><item>x &lt; y</item><empty/><pad xml:space=\"preserve\"> p</pad></root>"},
      {{1, true, true, false},
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<root\r\n\tid=\"a&quot;b\"\r\n>\t<item>x &lt; "
       "y</item>\t<empty/>\t<pad\r\n\t\txml:space=\"preserve\"\r\n\t> p</pad></root>"},
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    document.SaveToStream(stream, c.Settings);
    EXPECT_EQ(stream.View(), c.Expected);
  }
}

TEST(TextWriter, RoundTripKeepsValues) {
  TUXLXMLDocument document;
  TUXLXMLNode* root = document.Add("Setup");
  root->NodeValue = u"  root text\r\n";
  root->Attributes().Add("path", u"C:\\Program Files\\Vesk\\ \"quoted\" & <tag>\r\n\ttab");
  TUXLXMLNode* list = root->Add("list");
  list->Add("item")->NodeValue = u" leading";
  list->Add("item")->NodeValue = u"trailing\t";
  list->Add("item")->NodeValue = u"line\r\nbreak";
  list->Add("item")->NodeValue = u"plain";
  list->Add("item")->NodeValue = u"   ";
  list->Add("item")->NodeValue = u"\\&amp; &#65; &foo; \\<";
  list->Add("item")->NodeValue = u"\\\x02 \\\\\x03";
  list->Add("item")->NodeValue =
      u"\u00E9\u041F\u20AC \U0001F600 \x01"
      u"ctl";
  TUXLXMLNode* nested = list->Add("nested");
  nested->NodeValue = u" keep ";
  nested->Add("inner")->NodeValue = u"v";
  nested->Add("inner")->Add("deep")->NodeValue = u" d ";
  root->Add("\xC3\x84name")->Attributes().Add("empty", u"");

  for (TUXLXMLWriteSettings settings :
       {TUXLXMLWriteSettings{1, false, true, true}, TUXLXMLWriteSettings{1, true, true, true},
        TUXLXMLWriteSettings{1, false, false, false}}) {
    TMemoryStream stream;
    document.SaveToStream(stream, settings);
    // Saving leaves the position at the end, so it is reset before reading back.
    stream.SetPosition(0);
    TUXLXMLDocument read(stream);
    // On failure, both the tree that was read and the raw text are printed.
    EXPECT_TRUE(read.Equals(document)) << DumpDocument(read) << "\n" << stream.View();
  }
}
