// The mistakes of a script that would make the setup write somewhere other
// than the script says, refused when a package made by hand carries them.

#include "installer/script/installer_script.h"
#include "installer/script/script_check.h"
#include "uxl/fileformats/xml_document.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace installer;

namespace {

// One script case: the inner XML of Components and of Shortcuts, and a fragment the single
// reported problem must contain.
struct TCase {
  const char* What;
  const char* Components;
  const char* Shortcuts;
  const char* Says;  // a piece of the one problem expected; null: sound
};

// Wraps the two fragments in a setup/product root, loads the script from that root and returns
// every problem ScriptProblems finds.
std::vector<std::u16string> ProblemsOf(const TCase& c) {
  const std::string xml = std::string("<setup><product><Components>") + c.Components +
                          "</Components><Shortcuts>" + c.Shortcuts + "</Shortcuts></product></setup>";
  uxl::TUXLXMLDocument document;
  document.LoadFromString(xml);
  TInstallerScript script;
  script.Load(*document.Nodes(0));
  return ScriptProblems(script);
}

TEST(ScriptCheck, RefusesWhatWouldInstallElsewhereAndAcceptsTheRest) {
  // The sound case shows what passes: one target written for two language families, a name without
  // a variable, a shortcut target differing from its file only in letter case, and a shortcut to
  // the uninstaller, which no File installs.
  const TCase cases[] = {
      {"sound: one target per language, a shortcut to it and to the uninstaller",
       R"(<File name="$DEST\ReadMe.txt" lang-family="EN"/><File name="$DEST\ReadMe.txt" lang-family="RU"/>)"
       R"(<File name="$PROGRAMS\Common Files\P\a.m3u">a.m3u</File><File name="Rel\b.txt"/>)",
       R"(<File name="$STARTMENU\P\Read Me.lnk">$DEST\readme.txt</File>)"
       R"(<File name="$DESKTOP\U.lnk">$DEST\Uninstall.exe</File>)",
       nullptr},
      {"a stored name written with /", R"(<File name="$DEST/Sub/c.txt">Sub/c.txt</File>)", "", nullptr},
      {"the same target twice", R"(<File name="$DEST\a.txt"/><File name="$DEST\a.txt"/>)", "", "written twice"},
      {"twice in other letter case, once for every language",
       R"(<File name="$DEST\a.txt" lang-family="EN"/><File name="$DEST\A.TXT"/>)", "", "written twice"},
      {"the same target through / and \\", R"(<File name="$DEST\s\a.txt"/><File name="$DEST/s/a.txt"/>)", "",
       "written twice"},
      {"a misspelt attribute", R"(<File name="$DEST\a.txt" langfamily="EN"/>)", "", "\"langfamily\""},
      {"an unknown variable", R"(<File name="$DESTT\a.txt"/>)", "", "\"$DESTT\""},
      {"a variable in the wrong case", R"(<File name="$dest\a.txt"/>)", "", "\"$dest\""},
      {"a target climbing out", R"(<File name="$DEST\..\..\Windows\evil.exe"/>)", "", "\"..\""},
      {"a dots-only part", R"(<File name="$DEST\. .\x.txt"/>)", "", "\"..\""},
      {"a variable glued to dots", R"(<File name="$DEST..\x.txt"/>)", "", "\"..\""},
      {"a full path", R"(<File name="C:\Windows\evil.exe"/>)", "", "full path"},
      {"a rooted path", R"(<File name="\Windows\evil.exe"/>)", "", "full path"},
      {"a shortcut to a file not installed", R"(<File name="$DEST\a.exe"/>)",
       R"(<File name="$DESKTOP\A.lnk">$DEST\b.exe</File>)", "does not install"},
      {"a shortcut placed outside", R"(<File name="$DEST\a.exe"/>)",
       R"(<File name="C:\Users\Public\A.lnk">$DEST\a.exe</File>)", "full path"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<std::u16string> problems = ProblemsOf(c);
    // A null fragment means no problem may be reported.
    if (!c.Says) {
      // The message is streamed only when the check fails, so front() is reached only when there
      // is at least one problem.
      EXPECT_TRUE(problems.empty()) << uxl::text::ToUtf8(problems.front());
      continue;
    }
    // Each refused case must yield exactly one problem; an ASSERT leaves the whole test, so the
    // cases after a miscount go unchecked.
    ASSERT_EQ(problems.size(), 1u);
    // The fragment is looked for in the UTF-8 form of the problem text.
    EXPECT_NE(uxl::text::ToUtf8(problems[0]).find(c.Says), std::string::npos) << uxl::text::ToUtf8(problems[0]);
  }
}

}  // namespace
