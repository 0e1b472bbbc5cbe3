/*
 * Implements a TStream over a sys::File. The constructor opens the file or raises, and reads,
 * writes, size and seek calls go straight to the file.
 */
#include "uxl/text/file_stream.h"

#include "uxl/sys/error.h"
#include "uxl/utils/exception.h"

namespace uxl {

TUXLFileStream::TUXLFileStream(std::u16string_view fileName, sys::FileAccess access,
                               sys::FileDisposition disposition, unsigned share)
    : FileName_(fileName) {
  // RaiseLastOSError reports the code that the failed open left as the thread's last error.
  if (!File_.Open(fileName, access, disposition, share)) RaiseLastOSError();
}

std::unique_ptr<TUXLFileStream> TUXLFileStream::OpenRead(std::u16string_view fileName) {
  return std::make_unique<TUXLFileStream>(fileName, sys::FileAccess::Read,
                                          sys::FileDisposition::OpenExisting,
                                          sys::shRead | sys::shWrite);
}

std::unique_ptr<TUXLFileStream> TUXLFileStream::Create(std::u16string_view fileName) {
  return std::make_unique<TUXLFileStream>(fileName, sys::FileAccess::ReadWrite,
                                          sys::FileDisposition::CreateAlways, sys::shRead);
}

int64_t TUXLFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Any origin other than beginning or current is taken as the end.
  const auto o = origin == TSeekOrigin::soBeginning ? sys::SeekOrigin::Begin
                 : origin == TSeekOrigin::soCurrent ? sys::SeekOrigin::Current
                                                    : sys::SeekOrigin::End;
  return File_.Seek(offset, o);
}

}  // namespace uxl
