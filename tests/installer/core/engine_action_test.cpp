/*
 * Tests how installer actions track progress. TInstallerActionList averages its members' progress
 * with integer division. An action calls its progress callback only when the value changes. Run
 * sets 100 after Execute succeeds and leaves the value alone when Execute throws.
 */
#include "installer/core/action.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using installer::TInstallerAction;
using installer::TInstallerActionList;

// An action whose Execute does nothing, or throws once Fail is set, so both outcomes of Run can be
// checked.
class TPlainAction : public TInstallerAction {
 public:
  void Execute() override {
    if (Fail) throw std::runtime_error("failed");
  }
  bool Fail = false;
};

TEST(EngineAction, AverageProgressRoundsTowardZero) {
  struct {
    std::vector<int> Progress;
    int Expected;
  } const cases[] = {{{}, 0}, {{100, 50, 0}, 50}, {{1, 1, 0}, 0}, {{100, 100, 99}, 99}, {{100}, 100}};
  for (const auto& c : cases) {
    TInstallerActionList list;
    for (int p : c.Progress) {
      auto action = std::make_unique<TPlainAction>();
      action->SetProgress(p);
      list.Add(std::move(action));
    }
    EXPECT_EQ(list.AverageProgress(), c.Expected) << ::testing::PrintToString(c.Progress);
  }
}

TEST(EngineAction, ProgressEventsOnlyOnChange) {
  TPlainAction action;
  std::vector<int> seen;
  action.SetOnProgress([&](TInstallerAction& sender) { seen.push_back(sender.Progress()); });
  action.SetProgress(0);  // the value after construction
  action.SetProgress(40);
  action.SetProgress(40);
  action.Run();
  // Only two events fire: the first 40 and the 100 that Run sets. Setting 0 or 40 again is no
  // change.
  EXPECT_EQ(seen, (std::vector<int>{40, 100}));

  // A failing Execute leaves the progress where it was.
  TPlainAction failing;
  failing.Fail = true;
  failing.SetProgress(30);
  EXPECT_THROW(failing.Run(), std::runtime_error);
  EXPECT_EQ(failing.Progress(), 30);
}

}  // namespace
