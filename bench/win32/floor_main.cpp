// vesk_bench_floor.exe PACKAGE DEST: the least any installer of the payload
// must do. The package's LZMA stream is read and deciphered before the clock
// starts; timed are only the decode from memory (the SDK's one-call decoder)
// and the writing of every file below DEST. Prints
//   decode_ms=<ms> write_ms=<ms> files=<n> bytes=<n>

#include "installer/package/package.h"
#include "uxl/crypto/rc4.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/file_stream.h"

#include <LzmaDec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

void* Alloc(void*, size_t size) {
  return std::malloc(size);
}
void Free(void*, void* address) {
  std::free(address);
}
ISzAlloc kAllocator = {Alloc, Free};

uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

double Now() {
  LARGE_INTEGER frequency, counter;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "vesk_bench_floor: %s (error %lu)\n", what, ::GetLastError());
  std::exit(2);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vesk_bench_floor PACKAGE DEST\n");
    return 2;
  }
  // Before the clock: the stream in memory, deciphered, as an installer that
  // carried it in the clear would hold it.
  std::vector<uint8_t> package;
  {
    const auto file = uxl::TUXLFileStream::OpenRead(uxl::win::U(argv[1]));
    package.resize(static_cast<size_t>(file->GetSize()));
    file->ReadBuffer(package.data(), package.size());
  }
  if (package.size() < installer::SetupPackageHeaderSize + LZMA_PROPS_SIZE) Fail("not a package");
  const auto key = installer::SetupPackageKey(installer::SetupPackageKeySeed);
  uxl::TRC4State cipher;
  uxl::TRC4::Initialize(cipher, key.data(), key.size());
  uint8_t* stream = package.data() + installer::SetupPackageHeaderSize;
  const size_t streamSize = package.size() - installer::SetupPackageHeaderSize;
  uxl::TRC4::Crypt(cipher, stream, stream, streamSize);
  const size_t size = U32(package.data() + 8);
  std::u16string dest(uxl::win::U(argv[2]));
  if (dest.empty() || dest.back() != u'\\') dest += u'\\';

  const double t0 = Now();
  std::unique_ptr<uint8_t[]> payload(new uint8_t[size]);
  SizeT outSize = size;
  SizeT inSize = streamSize - LZMA_PROPS_SIZE;
  ELzmaStatus status;
  if (LzmaDecode(payload.get(), &outSize, stream + LZMA_PROPS_SIZE, &inSize, stream, LZMA_PROPS_SIZE,
                 LZMA_FINISH_ANY, &status, &kAllocator) != SZ_OK ||
      outSize != size)
    Fail("decode failed");
  const double t1 = Now();

  // The table is trusted here: the package was made by this build.
  const uint8_t* data = payload.get();
  const size_t tableAt = size - 4 - U32(data + size - 4);
  const uint8_t* p = data + tableAt;
  const uint32_t count = U32(p);
  p += 4;
  std::unordered_set<std::u16string> folders;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t length = p[0] | (p[1] << 8);
    std::u16string name(length, u'\0');
    std::memcpy(name.data(), p + 2, length * 2);
    p += 2 + length * 2;
    uint64_t offset, fileSize;
    std::memcpy(&offset, p, 8);
    std::memcpy(&fileSize, p + 8, 8);
    p += 16;
    const std::u16string path = dest + name;
    for (size_t at = path.find(u'\\', 3); at != std::u16string::npos; at = path.find(u'\\', at + 1)) {
      std::u16string folder = path.substr(0, at);
      if (folders.insert(folder).second) ::CreateDirectoryW(uxl::win::W(folder), nullptr);
    }
    uxl::win::UniqueFile file(::CreateFileW(uxl::win::W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) Fail("cannot create a file");
    DWORD written = 0;
    if (!::WriteFile(file.get(), data + offset, static_cast<DWORD>(fileSize), &written, nullptr) ||
        written != fileSize)
      Fail("cannot write a file");
  }
  const double t2 = Now();
  std::printf("decode_ms=%.1f write_ms=%.1f files=%u bytes=%zu\n", t1 - t0, t2 - t1, count, size);
  std::fflush(stdout);
  return 0;
}
