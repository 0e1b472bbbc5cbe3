// The reader's constructor over an RCDATA resource of an executable module.

#include "installer/package/reader.h"
#include "installer/package/view_stream.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"

namespace installer {

TSetupPackageReader::TSetupPackageReader(void* module, std::u16string_view resourceName,
                                         const TLzmaProgress& progress) {
  const HMODULE handle = static_cast<HMODULE>(module);
  const std::u16string name(resourceName);
  HRSRC info = ::FindResourceW(handle, uxl::win::W(name), RT_RCDATA);
  if (!info) throw uxl::EResNotFound(u"Resource " + name + u" not found");
  HGLOBAL loaded = ::LoadResource(handle, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) uxl::RaiseLastOSError();
  // The module owns the memory, which stays mapped while the module is loaded.
  TByteViewStream stream(static_cast<const uint8_t*>(data), ::SizeofResource(handle, info));
  Load(stream, progress);
}

}  // namespace installer
