#pragma once
// A read-only stream over a movable global memory block (clipboard data,
// resources handed over as HGLOBAL).

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/stream.h"

#include <cstdint>

namespace uxl {

// Locks Block for the stream's lifetime; frees it too when Owned. Raises
// EOSError when a non-empty block cannot be locked. Writes and size changes
// raise EUXLCannotModifyReadOnlyStream.
class TUXLHGlobalReadOnlyStream : public TStream {
public:
  TUXLHGlobalReadOnlyStream(HGLOBAL block, bool owned);

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return Size_; }
  void SetSize(int64_t size) override;

  const uint8_t* Memory() const noexcept { return static_cast<const uint8_t*>(Lock_.data()); }

private:
  // Declared before the lock so that the block is unlocked before it is freed.
  win::UniqueGlobal Owned_;
  win::GlobalLock Lock_;
  int64_t Size_ = 0;
  int64_t Position_ = 0;
};

}  // namespace uxl
