#include "installer/core/summary_builder.h"

#include "installer/core/resources.h"
#include "tests/installer/core/engine_test_support.h"
#include "uxl/fileformats/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using installer::TInstallerSummaryBuilder;

// A call sequence: "G:" sets a group, anything else adds an item.
struct TSummaryCase {
  const char* Name;
  std::vector<std::u16string> Calls;
  std::u16string Expected;
};

TEST(EngineSummaryBuilder, BuildsGroupsOnlyWhenItemsFollow) {
  const TSummaryCase cases[] = {
      {"nothing", {}, u""},
      {"two groups", {u"G:A", u"x", u"y", u"G:B", u"z"}, u"A\r\n    x\r\n    y\r\n\r\nB\r\n    z\r\n"},
      {"empty group replaced", {u"G:A", u"G:B", u"x"}, u"B\r\n    x\r\n"},
      {"item without group", {u"x"}, u"    x\r\n"},
      {"empty group at the end", {u"G:A", u"x", u"G:B"}, u"A\r\n    x\r\n"},
      {"group after headless item", {u"x", u"G:B", u"y"}, u"    x\r\n\r\nB\r\n    y\r\n"},
      {"empty heading means no group", {u"G:A", u"G:", u"x"}, u"    x\r\n"},
  };
  for (const TSummaryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInstallerSummaryBuilder builder;
    for (const std::u16string& call : c.Calls) {
      if (call.starts_with(u"G:"))
        builder.SetGroup(std::u16string_view(call).substr(2));
      else
        builder.AddItem(call);
    }
    EXPECT_EQ(builder.ToString(), c.Expected);
  }
}

class EngineSummaryTexts : public engine_test::TEngineTest {};

// Items taken from the language file are the pages' captions: their
// mnemonics go, a doubled ampersand stays one.
TEST_F(EngineSummaryTexts, CaptionsLoseTheirMnemonics) {
  Make();
  uxl::TUXLIniFile& texts = Installer_->Resources().Language();
  texts.WriteString(u"PageSetup", u"LB2", u"Installation &type");
  texts.WriteString(u"PageSetup", u"CB2", u"&Normal installation");
  texts.WriteString(u"PageSetup", u"CB3", u"Tom && Jerry &");
  TInstallerSummaryBuilder builder;
  builder.SetGroup(u"PageSetup", u"LB2");
  builder.AddItem(u"PageSetup", u"CB2");
  builder.AddItem(u"PageSetup", u"CB3");
  // Lines given as they are keep their ampersands (a folder may have one).
  builder.AddItem(u"C:\\A&B\\");
  EXPECT_EQ(builder.ToString(),
            u"Installation type\r\n    Normal installation\r\n    Tom & Jerry &\r\n    C:\\A&B\\\r\n");
}

}  // namespace
