/*
 * Logs the message in every case, with a prefix that tells a silent error from a shown box, and
 * shows the box only when not silent.
 */
#include "installer/core/setup_error_report.h"

#include "installer/core/run_log.h"
#include "uxl/ui/message_dialogs.h"

#include <string>

namespace installer {

void ReportSetupError(std::u16string_view message, bool silent, HWND owner) noexcept {
  if (silent) {
    LogLine(u"Error: " + std::u16string(message));
    return;
  }
  LogLine(u"Setup box: " + std::u16string(message));
  // Any exception from the box is swallowed, because one escaping this noexcept function would end
  // the process.
  try {
    uxl::ShowMessageBox(owner, message, u"Setup", MB_ICONERROR);
  } catch (...) {
    // Nothing more can be told to anyone.
  }
}

}  // namespace installer
