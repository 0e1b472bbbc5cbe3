// The reader's constructor over an RCDATA resource of an executable module.

#include "installer/package/reader.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <cstring>

namespace installer {

namespace {

// A read-only view of a loaded resource; the module owns the memory, which
// stays mapped while the module is loaded.
class TResourceStream : public uxl::TStream {
 public:
  TResourceStream(const uint8_t* data, size_t size) : Data_(data), Size_(size) {}

  size_t Read(void* buffer, size_t count) override {
    const size_t n = Position_ < Size_ ? std::min(count, Size_ - Position_) : 0;
    if (n != 0) std::memcpy(buffer, Data_ + Position_, n);
    Position_ += n;
    return n;
  }
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t offset, uxl::TSeekOrigin origin) override {
    int64_t base = 0;
    if (origin == uxl::TSeekOrigin::soCurrent) base = static_cast<int64_t>(Position_);
    if (origin == uxl::TSeekOrigin::soEnd) base = static_cast<int64_t>(Size_);
    const int64_t target = base + offset;
    Position_ = target < 0 ? 0 : static_cast<size_t>(target);
    return static_cast<int64_t>(Position_);
  }
  int64_t GetSize() override { return static_cast<int64_t>(Size_); }
  void SetSize(int64_t) override { throw uxl::EWriteError(u"Stream write error"); }

 private:
  const uint8_t* Data_;
  size_t Size_;
  size_t Position_ = 0;
};

}  // namespace

TSetupPackageReader::TSetupPackageReader(void* module, std::u16string_view resourceName) {
  const HMODULE handle = static_cast<HMODULE>(module);
  const std::u16string name(resourceName);
  HRSRC info = ::FindResourceW(handle, uxl::win::W(name), RT_RCDATA);
  if (!info) throw uxl::EResNotFound(u"Resource " + name + u" not found");
  HGLOBAL loaded = ::LoadResource(handle, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) uxl::RaiseLastOSError();
  TResourceStream stream(static_cast<const uint8_t*>(data), ::SizeofResource(handle, info));
  Load(stream);
}

}  // namespace installer
