#include "uxl/fileformats/zip_writer.h"

#include "uxl/sys/long_path.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/file_stream.h"

namespace uxl {

std::unique_ptr<TStream> OpenZipSourceFile(std::u16string_view file, TUXLZipEntryInfo& info) {
  // Read sharing only: a backup must not copy a file while someone is still
  // writing it, so such a file fails here with the system's sharing error.
  auto stream = std::make_unique<TUXLFileStream>(file, sys::FileAccess::Read,
                                                 sys::FileDisposition::OpenExisting, sys::shRead);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const std::u16string path = sys::LongPathForm(file);
  if (::GetFileAttributesExW(win::W(path), GetFileExInfoStandard, &data)) {
    FILETIME local{};
    WORD date = 0, time = 0;
    if (::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) &&
        ::FileTimeToDosDateTime(&local, &date, &time)) {
      info.DosDate = date;
      info.DosTime = time;
    }
    // Only the attributes MS-DOS knew fit the field's low byte.
    info.ExternalAttributes = data.dwFileAttributes & 0xFF;
  }
  return stream;
}

}  // namespace uxl
