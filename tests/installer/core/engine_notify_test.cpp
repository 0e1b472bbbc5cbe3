/*
 * Tests the notifications TInstaller delivers to its listeners. It covers their order and packed
 * progress values during a two-action scripted run and the single finish notice of a product
 * without actions. It also covers text sent through WM_COPYDATA to the installer's window. Each
 * TRecordingListener entry in the shared log records which listener got the notice, its kind,
 * parameter, text and whether it arrived on the main thread.
 */
#include "tests/installer/core/engine_test_support.h"

#include "installer/core/installer.h"
#include "uxl/sys/win32/win.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

// Overall progress goes in the high 16 bits and the current action's in the low ones: Packed(25,
// 50) is 25 * 65536 + 50 = 1638450.
constexpr intptr_t Packed(int overall, int current) {
  return static_cast<intptr_t>(overall) * 65536 + current;
}

class EngineNotify : public TEngineTest {};

// Two actions: the first shows a status line and reaches 50, the second reaches 50.
TEST_F(EngineNotify, ProgressStatusAndEndReachListenersInOrderLastListenerFirst) {
  UseScriptedActions(2);
  TScriptedAction::OnExecute = [](TScriptedAction& action) {
    if (action.Index == 0) action.ShowStatus(TInstallerAction::GetText(u"A1"));
    action.SetProgress(50);
  };
  TInstaller& installer = Make(u"/AUTO /SILENT");
  std::vector<TNotice> log;
  TRecordingListener first(1, log), second(2, log);
  installer.AddListener(&first);
  installer.AddListener(&second);

  installer.Start(true);

  // Overall progress is the average over both actions. The first at 50 and the second at 0 give
  // (50 + 0) / 2 = 25. The first at 100 gives 50, and the second at 50 then gives (100 + 50) / 2 =
  // 75.
  const std::vector<std::pair<uint32_t, intptr_t>> expected = {
      {NotifyProgress, Packed(0, 0)},
      {NotifyRepaint, 0},     // first action becomes current
      {NotifyStatusText, 0},  // its status line
      {NotifyProgress, Packed(25, 50)},
      {NotifyRepaint, 0},
      {NotifyProgress, Packed(50, 100)},
      {NotifyRepaint, 0},  // Run ends it at 100
      {NotifyProgress, Packed(50, 0)},
      {NotifyRepaint, 0},  // second action becomes current
      {NotifyProgress, Packed(75, 50)},
      {NotifyRepaint, 0},
      {NotifyProgress, Packed(100, 100)},
      {NotifyRepaint, 0},
      {NotifyFinished, 0},
  };
  // Each notice is logged once per listener, the listener added last first, so notice i sits at
  // entries 2i and 2i + 1.
  ASSERT_EQ(log.size(), expected.size() * 2);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TNotice& last = log[2 * i];
    const TNotice& earlier = log[2 * i + 1];
    EXPECT_EQ(last.Listener, 2);
    EXPECT_EQ(earlier.Listener, 1);
    for (const TNotice* n : {&last, &earlier}) {
      EXPECT_EQ(n->Kind, expected[i].first);
      // The status line's parameter is not compared; its text is checked below.
      if (n->Kind != NotifyStatusText) {
        EXPECT_EQ(n->Param, expected[i].second);
      }
      EXPECT_TRUE(n->OnMainThread);
    }
  }
  // Entries 4 and 5 are the status line as both listeners received it: the A1 text with the
  // product name filled in.
  EXPECT_EQ(log[4].Text, u"Closing running copies of Vesk Test");
  EXPECT_EQ(log[5].Text, u"Closing running copies of Vesk Test");
  EXPECT_EQ(installer.State(), isFinished);
  EXPECT_FALSE(installer.HasErrors());
}

TEST_F(EngineNotify, ProductWithoutActionsFinishesAtOnceWithoutProgress) {
  TInstaller& installer = Make(u"/AUTO /SILENT");
  std::vector<TNotice> log;
  TRecordingListener listener(1, log);
  installer.AddListener(&listener);
  installer.Start(true);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Kind, NotifyFinished);
  EXPECT_EQ(log[0].Param, 0);
  EXPECT_EQ(installer.State(), isFinished);
  EXPECT_FALSE(installer.HasErrors());
}

TEST_F(EngineNotify, TextTransportKeepsTheTextAndIgnoresForeignCopyData) {
  TInstaller& installer = Make();
  std::vector<TNotice> log;
  TRecordingListener listener(1, log), removed(2, log);
  installer.AddListener(&removed);
  installer.AddListener(&listener);
  // A removed listener gets nothing, so every entry in the log must come from listener 1.
  installer.RemoveListener(&removed);

  // Non-ASCII, an embedded zero and an empty text arrive unchanged.
  const std::u16string text = std::u16string(u"Grüß") + u'\0' + u"Gott \u2028 end";
  installer.SendNotifyText(NotifyStatusText, text);
  installer.SendNotifyText(NotifyStatusText, u"");

  // A record whose sender is not the installer's own window is not a notification.
  COPYDATASTRUCT foreign{NotifyStatusText, 4, const_cast<char16_t*>(u"ab")};
  ::SendMessageW(installer.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&foreign));

  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Listener, 1);
  EXPECT_EQ(log[0].Text, text);
  EXPECT_EQ(log[1].Text, u"");
}

}  // namespace
}  // namespace engine_test
