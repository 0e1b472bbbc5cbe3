/*
 * Shows RTF bytes in a read-only rich edit control. It keeps its own copy, so text set before the
 * window exists is streamed in once the window is created.
 */
#include "installer/ui/license_viewer.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

namespace installer {

namespace {

struct TReadState {
  const std::vector<uint8_t>* Bytes;
  size_t Offset;
};

DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* done) noexcept {
  auto& state = *reinterpret_cast<TReadState*>(cookie);
  // Hands out at most the requested count from the current offset; a count of zero tells the
  // control that the stream has ended.
  const size_t count = std::min(static_cast<size_t>(wanted), state.Bytes->size() - state.Offset);
  if (count) std::memcpy(buffer, state.Bytes->data() + state.Offset, count);
  state.Offset += count;
  *done = static_cast<LONG>(count);
  return 0;
}

}  // namespace

uxl::TUXLControl::TWindowSpec TInstallerLicenseViewer::WindowSpec() const {
  return {L"RICHEDIT20W", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_DISABLENOSCROLL,
          WS_EX_CLIENTEDGE};
}

void TInstallerLicenseViewer::HandleCreated() {
  ::SendMessageW(Handle(), EM_AUTOURLDETECT, TRUE, 0);
  LoadRtf(Rtf_);
}

void TInstallerLicenseViewer::LoadRtf(const std::vector<uint8_t>& rtf) {
  // HandleCreated passes Rtf_ itself, so the copy is skipped in that case.
  if (&rtf != &Rtf_) Rtf_ = rtf;
  if (!Handle()) return;
  TReadState state{&Rtf_, 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&state);
  stream.pfnCallback = &ReadRtf;
  ::SendMessageW(Handle(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

}  // namespace installer
