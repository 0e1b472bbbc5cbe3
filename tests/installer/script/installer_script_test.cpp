// The installer script model: loading every group and the settings from any
// stored form, and the lookups the installer makes on it.

#include "installer/script/installer_script.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/xml_document.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace installer;
using uxl::TMemoryStream;
using uxl::TUXLXMLDocument;

namespace {

// Lists the names of a group's items in their stored order.
std::vector<std::u16string> Names(const TInstallerScriptGroup& group) {
  std::vector<std::u16string> names;
  for (int i = 0; i < group.Count(); ++i) names.push_back(group.Items(i)->Name);
  return names;
}

// Reads the sample script file into a memory stream, converting the byte vector to the element
// type the stream takes.
TMemoryStream FixtureStream() {
  const std::vector<unsigned char> bytes =
      vesk_test::ReadFileBytes(vesk_test::DataPath(u"script-install.xml"));
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Parses XML text and loads the script from its single root element; the ASSERT ends only this
// helper, so the caller goes on after a failure.
void LoadText(TInstallerScript& script, std::string_view xml) {
  TUXLXMLDocument document;
  document.LoadFromString(xml);
  ASSERT_EQ(document.Count(), 1);
  script.Load(*document.Nodes(0));
}

// Expectations for the sample script file, shared by its text and binary forms.
void ExpectSampleScript(const TInstallerScript& script) {
  EXPECT_EQ(Names(script.License), (std::vector<std::u16string>{u"License_RU.rtf", u"License_EN.rtf"}));
  EXPECT_EQ(
      Names(script.Components),
      (std::vector<std::u16string>{u"$DEST\\Vesk.exe", u"$DEST\\Lang\\Russian.lng", u"$DEST\\Sub\\Tool.exe",
                                   u"$DEST\\Docs\\Readme.txt", u"$DEST\\Pl\u00FCgins\\Extra.dll"}));
  // Index 1 is Lang\Russian.lng and index 3 the Readme whose stored name differs from its target;
  // the non-ASCII folder name above must survive decoding.
  EXPECT_EQ(script.Components.Items(1)->LangFamily, u"ru");
  EXPECT_EQ(script.Components.Items(3)->Value, u"Readme_EN.txt");
  EXPECT_EQ(Names(script.Actions), (std::vector<std::u16string>{u"$DEST\\Vesk.exe"}));
  ASSERT_EQ(script.Shortcuts.Count(), 1);
  EXPECT_EQ(script.Shortcuts.Items(0)->Name, u"$STARTMENU\\Vesk\\Vesk Player.lnk");
  EXPECT_EQ(script.Shortcuts.Items(0)->TargetName(), u"$DEST\\Vesk.exe");

  EXPECT_EQ(script.Settings.Count(), 5);
  EXPECT_EQ(script.GetSetting(u"ProductName"), u"Vesk Player") << "the later of two settings wins";
  // Setting names are matched without regard to letter case.
  EXPECT_EQ(script.GetSetting(u"PRODUCTVERSIONID"), u"2050");
  EXPECT_EQ(script.GetSetting(u"Publisher"), u"");
  EXPECT_EQ(script.GetSetting(u"HomePage"), u"https://vesk.example/?a=1&b=2");
  EXPECT_EQ(script.GetSetting(u"BuildDate"), u"");
}

}  // namespace

TEST(InstallerScript, LoadsSampleFromTextAndBinaryForms) {
  TMemoryStream text = FixtureStream();
  TInstallerScript fromText;
  fromText.LoadFromStream(text);
  ExpectSampleScript(fromText);

  // Rewound so the document reads the same bytes from the start.
  text.SetPosition(0);
  TUXLXMLDocument document(text);
  TMemoryStream binary;
  // The same document is saved in the binary form and then read back through the same
  // LoadFromStream path.
  document.SaveToStream(binary, uxl::TUXLXMLWriteSettings{0, false, false, false});
  // Rewound after writing, so loading starts at the first byte.
  binary.SetPosition(0);
  TInstallerScript fromBinary;
  fromBinary.LoadFromStream(binary);
  ExpectSampleScript(fromBinary);
}

TEST(InstallerScript, MissingPartsLeaveGroupsEmpty) {
  // A root with no groups, groups under unrelated or misspelt element names, and groups that are
  // present but empty all leave every count at zero.
  for (const char* xml : {"<s/>", "<s><Setup><other>x.rtf</other></Setup><products/></s>",
                          "<s><product><Components/><Settings/></product></s>"}) {
    TInstallerScript script;
    LoadText(script, xml);
    EXPECT_EQ(script.License.Count() + script.Components.Count() + script.Actions.Count() +
                  script.Shortcuts.Count() + script.Settings.Count(),
              0)
        << xml;
  }
  TInstallerScript script;
  // A stream with no bytes at all loads without throwing and leaves the groups empty.
  TMemoryStream empty;
  script.LoadFromStream(empty);
  EXPECT_EQ(script.Components.Count(), 0);
}

TEST(InstallerScript, TextOnlyGroupIsOneEntry) {
  TInstallerScript script;
  // Element names in other letter case are accepted, and the text of a group without File children
  // becomes one entry with the blanks around it trimmed.
  LoadText(script,
           "<s><SETUP><License> $DEST\\Sub\\Tool.exe </License></SETUP>"
           "<product><Actions><Item name='x'/></Actions></product></s>");
  ASSERT_EQ(script.License.Count(), 1);
  EXPECT_EQ(script.License.Items(0)->Name, u"$DEST\\Sub\\Tool.exe");
  EXPECT_EQ(script.License.Items(0)->Value, u"");
  EXPECT_EQ(script.License.Items(0)->TargetName(), u"Tool.exe");
  EXPECT_EQ(script.Actions.Count(), 0) << "a group with children but no File holds nothing";
}

TEST(InstallerScriptFile, TargetName) {
  struct Case {
    std::u16string_view Name;
    std::u16string_view Value;
    std::u16string_view Target;
  } cases[] = {
      {u"$DEST\\Sub\\Tool.exe", u"", u"Tool.exe"}, {u"$DEST\\Vesk.exe", u"Vesk64.exe", u"Vesk64.exe"},
      {u"docs/readme.txt", u"", u"readme.txt"},    {u"C:Setup.exe", u"", u"Setup.exe"},
      {u"Plain.dll", u"", u"Plain.dll"},           {u"$DEST\\Folder\\", u"", u""},
  };
  // A non-empty Value names the target; otherwise the target is the part after the last backslash,
  // slash or drive colon, and a name ending in a separator gives an empty target.
  for (const Case& c : cases) {
    TInstallerScriptFile file;
    file.Name = c.Name;
    file.Value = c.Value;
    EXPECT_EQ(file.TargetName(), c.Target) << uxl::text::ToUtf8(c.Name);
  }
}

TEST(InstallerScriptFile, MatchesLangFamily) {
  struct Case {
    std::u16string_view Entry;
    std::u16string_view Chosen;
    bool Matches;
  } cases[] = {
      {u"", u"RU", true},
      {u"", u"", true},
      {u"RU", u"RU", true},
      {u"RU", u"ru", true},
      {u"ru", u"Ru", true},
      {u"RU", u"EN", false},
      {u"RU", u"RUS", false},
      {u"RU", u"", false},
      {u"\u0420\u0423", u"\u0440\u0443", true},  // Cyrillic, by the locale
  };
  // An empty family matches every choice, an empty one included; otherwise the whole names must be
  // equal apart from letter case, so RUS does not match RU.
  for (const Case& c : cases) {
    TInstallerScriptFile file;
    file.LangFamily = c.Entry;
    EXPECT_EQ(file.MatchesLangFamily(c.Chosen), c.Matches)
        << uxl::text::ToUtf8(c.Entry) << " / " << uxl::text::ToUtf8(c.Chosen);
  }
}

TEST(InstallerScriptGroup, FindTakesFirstEntryForAnyOrTheFamily) {
  TInstallerScript script;
  LoadText(script,
           "<s><setup><license><File name='ru.rtf' lang-family='RU'/><File name='any.rtf'/>"
           "<File name='en.rtf' lang-family='EN'/></license></setup></s>");
  // Starts null; the failed Find further down shows that Find itself resets it.
  TInstallerScriptFile* file = nullptr;
  ASSERT_TRUE(script.License.Find(u"ru", file));
  EXPECT_EQ(file->Name, u"ru.rtf");
  // Entries are tried in order and one without a family fits any language, so DE and even EN get
  // any.rtf, which precedes en.rtf.
  ASSERT_TRUE(script.License.Find(u"DE", file));
  EXPECT_EQ(file->Name, u"any.rtf");
  ASSERT_TRUE(script.License.Find(u"EN", file));
  EXPECT_EQ(file->Name, u"any.rtf") << "an entry for any language that comes first wins";

  TInstallerScript specific;
  LoadText(specific,
           "<s><setup><license><File name='ru.rtf' lang-family='RU'/>"
           "<File name='en.rtf' lang-family='EN'/></license></setup></s>");
  // With no entry fitting DE, Find returns false and leaves file null, even though an earlier call
  // had set it.
  EXPECT_FALSE(specific.License.Find(u"DE", file));
  EXPECT_EQ(file, nullptr);
  ASSERT_TRUE(specific.License.Find(u"EN", file));
  EXPECT_EQ(file->Name, u"en.rtf");
}
