/*
 * Opens a file as a zip entry source with read sharing, then sets the entry's MS-DOS date, time
 * and attribute byte from stat and local time. A failed stat or a year before 1980 leaves those
 * fields unchanged.
 */
#include "uxl/fileformats/zip_writer.h"

#include "uxl/text/file_stream.h"
#include "uxl/text/utf.h"

#include <sys/stat.h>

#include <ctime>

namespace uxl {

std::unique_ptr<TStream> OpenZipSourceFile(std::u16string_view file, TUXLZipEntryInfo& info) {
  auto stream = std::make_unique<TUXLFileStream>(file, sys::FileAccess::Read,
                                                 sys::FileDisposition::OpenExisting, sys::shRead);
  struct stat st {};
  struct tm local {};
  if (::stat(text::ToUtf8(file).c_str(), &st) == 0 && ::localtime_r(&st.st_mtime, &local) != nullptr &&
      local.tm_year >= 80) {
    // tm_year counts from 1900, so 2024 gives 124 - 80 = 44 in bits 9-15, the month 1..12 in bits
    // 5-8 and the day in bits 0-4.
    info.DosDate =
        static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Only five bits remain for seconds, so they are halved: 59 s is stored as 29.
    info.DosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    // The MS-DOS read-only and archive bits.
    info.ExternalAttributes = (st.st_mode & S_IWUSR) ? 0x20 : 0x21;
  }
  return stream;
}

}  // namespace uxl
