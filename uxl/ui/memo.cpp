/*
 * The memo's window is the system edit class: multi-line, read-only, scrolling vertically, with a
 * sunken client edge.
 */
#include "uxl/ui/memo.h"

namespace uxl {

TUXLControl::TWindowKind TUXLMemo::WindowKind() const {
  return {L"EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE};
}

}  // namespace uxl
