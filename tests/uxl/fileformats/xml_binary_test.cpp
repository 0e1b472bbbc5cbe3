// The binary forms: the "SXML" layout, round trips, the older "BXML" form,
// form detection and damaged streams.

#include "uxl/fileformats/xml_binary_parser.h"
#include "uxl/fileformats/xml_document.h"
#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace uxl;
using namespace std::string_literals;

namespace {

// Copies the bytes into a new stream whose position starts at 0.
TMemoryStream StreamOf(std::string_view bytes) {
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Settings whose first field is 0 write the binary "SXML" form, as the expected bytes in the
// layout test show.
std::string SaveBinary(TUXLXMLDocument& document) {
  TMemoryStream stream;
  document.SaveToStream(stream, TUXLXMLWriteSettings{0, false, false, false});
  return std::string(stream.View());
}

// The older form, written the way its writer laid it out.
class LegacyWriter {
 public:
  // Writes the four bytes least significant first; a negative value comes out in two's complement,
  // so -1 is FF FF FF FF.
  LegacyWriter& Int32(int32_t v) {
    for (int i = 0; i < 4; ++i) Out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  // Little-endian 16 bits; it is used both for lengths and for UTF-16 code units.
  LegacyWriter& Short(uint16_t v) {
    Out += static_cast<char>(v & 0xFF);
    Out += static_cast<char>(v >> 8);
    return *this;
  }
  // The name's byte count as 16 bits, followed by its raw bytes.
  LegacyWriter& Name(std::string_view name) {
    Short(static_cast<uint16_t>(name.size()));
    Out += name;
    return *this;
  }
  // Writes no length, so each caller writes the count of code units first.
  LegacyWriter& Units(std::u16string_view s) {
    for (char16_t c : s) Short(c);
    return *this;
  }
  // Writes a node count, then for each node its name, a flags byte (4 value, 1 attributes, 2
  // children), and only the parts its flags announce, recursing for children.
  void NodeList(const TUXLXMLNode& parent) {
    Int32(parent.Count());
    for (int i = 0; i < parent.Count(); ++i) {
      const TUXLXMLNode& node = *parent.Nodes(i);
      Name(node.NodeName);
      const int flags =
          (node.NodeValue.empty() ? 0 : 4) | (node.Attributes().Count() ? 1 : 0) | (node.Count() ? 2 : 0);
      Out += static_cast<char>(flags);
      if (flags & 4) Int32(static_cast<int32_t>(node.NodeValue.size())).Units(node.NodeValue);
      if (flags & 1) {
        Int32(node.Attributes().Count());
        for (const TUXLXMLAttribute& a : node.Attributes().All()) {
          // An attribute value's length is 16 bits here, while a node value's length is 32 bits.
          Name(a.Name).Short(static_cast<uint16_t>(a.Value.size())).Units(a.Value);
        }
      }
      if (flags & 2) NodeList(node);
    }
  }
  // Output starts with the "BXML" magic, and NodeList appends to it, so one writer holds one
  // document.
  std::string Out = "BXML";
};

// Setup[version=2.5 note=" a\r\n b"]'  root value\r\n'(File[name=$DEST\x.exe]'x' File ... Ärger(deep))
class XMLBinary : public ::testing::Test {
 protected:
  // The tree covers blanks and CR LF in values and attributes, an empty attribute, markup
  // characters, a surrogate pair, a control character, a non-ASCII name, and a 300-unit value
  // whose length needs a two-byte varint.
  void SetUp() override {
    TUXLXMLNode* root = document.Add("Setup");
    root->NodeValue = u"  root value\r\n";
    root->Attributes().Add("version", u"2.5");
    root->Attributes().Add("note", u" a\r\n b\t");
    root->Attributes().Add("empty", u"");
    TUXLXMLNode* file = root->Add("File");
    file->Attributes().Add("name", u"$DEST\\x.exe");
    file->NodeValue = u"x <&> \"\U0001F600\" \x01";
    root->Add("File")->Attributes().Add("name", u"$DEST\\y.dll");
    root->Add("\xC3\x84rger")->Add("deep")->Add("deeper")->NodeValue = std::u16string(300, u'v');
  }
  TUXLXMLDocument document;
};

// Returns the message of any library Exception raised while loading, or "loaded" on success.
std::u16string Message(const std::string& bytes) {
  TMemoryStream stream = StreamOf(bytes);
  TUXLXMLDocument document;
  try {
    document.LoadFromStream(stream);
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"loaded";
}

}  // namespace

TEST(XMLBinaryLayout, WritesVarIntsStringTableAndLength) {
  TUXLXMLDocument document;
  TUXLXMLNode* a = document.Add("a");
  a->NodeValue = u"v";
  a->Attributes().Add("x", u"1");
  a->Add("b");
  a->Add("a");
  const std::string nodeData =
      "\x01\x00\x07\x01v\x00\x01\x01\x01"
      "1\x00\x02\x02\x00\x00\x00"s;
  // The 8-byte little-endian length 0x10 = 16 equals nodeData.size(). The string table that
  // follows holds count 3 and then the length-prefixed names a, x, b in the order they were first
  // used.
  const std::string expected = "SXML"s + "\x10\0\0\0\0\0\0\0"s + nodeData +
                               "\x03\x01"
                               "a\x01x\x01"
                               "b"s;
  EXPECT_EQ(SaveBinary(document), expected);

  a->NodeValue = std::u16string(300, u'z');
  const std::string bytes = SaveBinary(document);
  // Offset 14 = 4 magic + 8 length + node count + name index. 300 = 2·128 + 44, written low seven
  // bits first with the high bit set: 44|0x80 = 0xAC, then 0x02.
  EXPECT_EQ(bytes.substr(14, 3), "\x07\xAC\x02"s) << "flags, then 300 as a varint";
}

TEST_F(XMLBinary, RoundTripKeepsEveryValue) {
  const std::string bytes = SaveBinary(document);
  TMemoryStream stream = StreamOf(bytes);
  TUXLXMLDocument read(stream);
  EXPECT_TRUE(read.Equals(document));
}

// Reading starts at the stream's current position, so a document stored after other data loads
// once that data is skipped.
TEST_F(XMLBinary, ReadsFromTheStreamPosition) {
  TMemoryStream stream = StreamOf("prefix" + SaveBinary(document));
  stream.SetPosition(6);
  TUXLXMLDocument read(stream);
  EXPECT_TRUE(read.Equals(document));
}

// The "BXML" magic selects the older layout, and the result equals the source tree, values and
// attributes included.
TEST_F(XMLBinary, ReadsLegacyForm) {
  LegacyWriter writer;
  writer.NodeList(document);
  TMemoryStream stream = StreamOf(writer.Out);
  TUXLXMLDocument read(stream);
  EXPECT_TRUE(read.Equals(document));
}

// Flags 07 announce a value, attributes and children, but a length or count of zero or below reads
// as none instead of failing.
TEST(XMLLegacyBinary, NonPositiveLengthsAndCountsReadAsNone) {
  LegacyWriter writer;
  writer.Int32(1).Name("a");
  writer.Out += '\x07';
  writer.Int32(-5);  // value length
  writer.Int32(-1);  // attribute count
  writer.Int32(0);   // children
  TMemoryStream stream = StreamOf(writer.Out);
  TUXLXMLDocument read(stream);
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.Nodes(0)->NodeName, "a");
  EXPECT_EQ(read.Nodes(0)->NodeValue, u"");
  EXPECT_EQ(read.Nodes(0)->Attributes().Count(), 0);
}

// A stream of four bytes or fewer loads as an empty document and clears the old root, even "<a/>";
// one byte more ("<a/> ") is parsed as text.
TEST(XMLFormDetection, ShortStreamsLoadEmpty) {
  for (std::string bytes : {""s, "SXML"s, "BXML"s, "<a/>"s, "\xFF\xFF\xFF\xFF"s}) {
    TMemoryStream stream = StreamOf(bytes);
    TUXLXMLDocument document;
    document.Add("old");
    document.LoadFromStream(stream);
    EXPECT_EQ(document.Count(), 0) << bytes;
  }
  TMemoryStream text = StreamOf("<a/> ");
  EXPECT_EQ(TUXLXMLDocument(text).Count(), 1);
  TMemoryStream notMagic = StreamOf("SXMl<a>v</a>");
  EXPECT_EQ(TUXLXMLDocument(notMagic).Count(), 1) << "magic compared exactly, anything else read as text";
}

// Every cut from 5 bytes up to one short of the full size raises "Stream read error" in both
// forms. Shorter streams are left out because they load as empty.
TEST(XMLBinaryDamage, EveryTruncationRaises) {
  TUXLXMLDocument document;
  TUXLXMLNode* root = document.Add("root");
  root->Attributes().Add("k", u"value");
  root->Add("child")->NodeValue = u"text";
  std::string sxml = SaveBinary(document);
  LegacyWriter legacy;
  legacy.NodeList(document);
  for (const std::string& full : {sxml, legacy.Out}) {
    for (size_t n = 5; n < full.size(); ++n) {
      EXPECT_EQ(Message(full.substr(0, n)), u"Stream read error") << full.substr(0, 4) << " cut at " << n;
    }
    EXPECT_EQ(Message(full), u"loaded");
  }
}

TEST(XMLBinaryDamage, ForgedFieldsRaiseWithoutReadingOutOfBounds) {
  const std::u16string readError = u"Stream read error";
  // Each case sets the 8-byte length to the exact size of its node data, so only the forged field
  // is wrong.
  const std::string table = "\x01\x01r"s;  // one name: "r"
  struct Case {
    const char* What;
    std::string Bytes;
    std::u16string Message;
  } cases[] = {
      {"name index outside the table", "SXML\x03\0\0\0\0\0\0\0\x01\x01\x00"s + table,
       u"Binary XML data is damaged: name index out of range"},
      {"attribute name index outside the table", "SXML\x06\0\0\0\0\0\0\0\x01\x00\x01\x01\x05\x00"s + table,
       u"Binary XML data is damaged: name index out of range"},
      {"node count beyond the data", "SXML\x05\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x0F"s + table, readError},
      {"attribute count beyond the data", "SXML\x07\0\0\0\0\0\0\0\x01\x00\x01\xFF\xFF\xFF\x7F"s + table,
       readError},
      {"value length beyond the data", "SXML\x07\0\0\0\0\0\0\0\x01\x00\x04\xFF\xFF\xFF\x7F"s + table,
       readError},
      {"string count beyond the data", "SXML\x00\0\0\0\0\0\0\0\xFF\xFF\xFF\x7F"s, readError},
      {"string length beyond the data", "SXML\x00\0\0\0\0\0\0\0\x01\xF0\xFF\x03"s, readError},
      {"node data length beyond the end", "SXML\xFF\xFF\xFF\xFF\0\0\0\0\x00"s + table, readError},
      {"negative node data length", "SXML\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00"s + table,
       u"Binary XML data is damaged: negative length"},
      {"node data running into the string table", "SXML\x02\0\0\0\0\0\0\0\x01\x00"s + table, readError},
      {"varint longer than 32 bits", "SXML\x06\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x7F\x00"s + table,
       u"Binary XML data is damaged: invalid number"},
      {"varint of six bytes", "SXML\x06\0\0\0\0\0\0\0\x80\x80\x80\x80\x80\x00"s + table,
       u"Binary XML data is damaged: invalid number"},
      {"second root", "SXML\x05\0\0\0\0\0\0\0\x02\x00\x00\x00\x00"s + table, u"Only one Root available"},
      {"legacy node count beyond the data", "BXML\xFF\xFF\xFF\x7F\x01\x00r\x00"s, readError},
      {"legacy attribute count beyond the data", "BXML\x01\0\0\0\x01\x00r\x01\xFF\xFF\xFF\x7F"s, readError},
      {"legacy value length beyond the data", "BXML\x01\0\0\0\x01\x00r\x04\xFF\xFF\xFF\x7F"s, readError},
      {"legacy name length beyond the data", "BXML\x01\0\0\0\xFF\xFFr\x00"s, readError},
      {"legacy second root", "BXML\x02\0\0\0\x01\x00r\x00\x01\x00r\x00"s, u"Only one Root available"},
  };
  for (const Case& c : cases) EXPECT_EQ(Message(c.Bytes), c.Message) << c.What;
}

TEST(XMLBinaryDamage, DeepNestingRaises) {
  std::string nodeData;
  // One more level than MaxDepth: each level is a node count of 1, name index 0 and flags 2, and
  // the final zero is the innermost child count.
  const int depth = TUXLBinaryXMLParser::MaxDepth + 1;
  for (int i = 0; i < depth; ++i) nodeData += "\x01\x00\x02"s;  // one node "r" with children
  nodeData += "\x00"s;
  std::string bytes = "SXML"s;
  for (int i = 0; i < 8; ++i)
    bytes += static_cast<char>(i == 0 ? nodeData.size() & 0xFF : i == 1 ? nodeData.size() >> 8 : 0);
  bytes += nodeData + "\x01\x01r"s;
  EXPECT_EQ(Message(bytes), u"Binary XML data is damaged: nesting too deep");

  std::string legacy = "BXML"s;
  // Each level is a count of 1, a name of length 1 "r" and flags 2; the four zero bytes after the
  // loop are the innermost child count.
  for (int i = 0; i < depth; ++i) legacy += "\x01\0\0\0\x01\x00r\x02"s;
  legacy += "\0\0\0\0"s;
  EXPECT_EQ(Message(legacy), u"Binary XML data is damaged: nesting too deep");
}
