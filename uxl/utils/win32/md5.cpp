/*
 * Computes MD5 digests through the Windows CryptoAPI. The anonymous TMD5 holds a verify-only
 * context and an MD5 hash object. StreamMD5 feeds a stream into it in 64 KiB reads and hex-encodes
 * the result. FileMD5 opens a file with full sharing and returns an empty string when the
 * library's Exception is raised while opening or reading.
 */
#include "uxl/utils/win32/md5.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/hexcode.h"
#include "uxl/utils/exception.h"

#include <wincrypt.h>

#include <vector>

namespace uxl {

namespace {

// A provider and an MD5 hash object of the system's base provider.
class TMD5 {
public:
  TMD5() {
    if (!::CryptAcquireContextW(Provider_.put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
      RaiseLastOSError();
    // The hash object needs the context, so it is made only after the context succeeds; either
    // failure raises the system error.
    if (!::CryptCreateHash(Provider_.get(), CALG_MD5, 0, 0, Hash_.put())) RaiseLastOSError();
  }

  void Add(const void* data, size_t size) {
    // The size is cast to DWORD, so each call hashes at most what a DWORD can count; StreamMD5
    // passes at most 65536 bytes per call.
    if (!::CryptHashData(Hash_.get(), static_cast<const BYTE*>(data), static_cast<DWORD>(size), 0))
      RaiseLastOSError();
  }
  std::u16string Hex() {
    BYTE digest[16];
    DWORD size = sizeof digest;
    if (!::CryptGetHashParam(Hash_.get(), HP_HASHVAL, digest, &size, 0)) RaiseLastOSError();
    // CryptGetHashParam writes the digest's byte count into size, 16 for MD5, and exactly that
    // many bytes are encoded.
    return TUXLHexcode::Encode(std::string_view(reinterpret_cast<const char*>(digest), size));
  }

private:
  // Declared first so that the hash goes before its provider.
  win::UniqueCryptProvider Provider_;
  win::UniqueCryptHash Hash_;
};

}  // namespace

std::u16string StreamMD5(TStream& stream) {
  TMD5 md5;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const size_t n = stream.Read(buffer.data(), buffer.size());
    // A read of zero bytes ends the loop; a stream already at its end gives the digest of no data.
    if (n == 0) break;
    md5.Add(buffer.data(), n);
  }
  return md5.Hex();
}

std::u16string FileMD5(std::u16string_view fileName) {
  try {
    TUXLFileStream file(fileName, sys::FileAccess::Read, sys::FileDisposition::OpenExisting,
                        sys::shRead | sys::shWrite | sys::shDelete);
    return StreamMD5(file);
  } catch (const Exception&) {
    // Only the library's Exception is caught here; any other exception passes to the caller.
    return {};
  }
}

}  // namespace uxl
