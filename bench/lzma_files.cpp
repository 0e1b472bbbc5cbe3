// The floor for ipk: the bare LZMA SDK encode and decode of a folder's files
// joined into one buffer, as a package's payload holds them, at the level's
// default properties and without the package's cipher, CRC-32 and table.
// scripts/bench-ipk.sh runs it beside ipk on the same folder.
//
// Usage: bench_lzma_files FOLDER [LEVEL]   (level 5 by default, as ipk pack)
// Prints the payload size, then "encode MS CPU_MS" and "decode MS CPU_MS":
// wall and processor time in milliseconds. The processor time moves less than
// the wall time when other work shares the machine.

#include <LzmaDec.h>
#include <LzmaEnc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

void* Alloc(void*, size_t size) {
  return std::malloc(size);
}
void Free(void*, void* p) {
  std::free(p);
}
ISzAlloc kAlloc = {Alloc, Free};

// Wall and processor time of one step.
struct Clock {
  std::chrono::steady_clock::time_point Wall = std::chrono::steady_clock::now();
  std::clock_t Cpu = std::clock();
  double WallMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Wall).count();
  }
  double CpuMs() const { return 1000.0 * static_cast<double>(std::clock() - Cpu) / CLOCKS_PER_SEC; }
};

Bytes ReadFolder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  Bytes all;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_lzma_files FOLDER [LEVEL]\n");
    return 2;
  }
  const int level = argc > 2 ? std::atoi(argv[2]) : 5;
  const Bytes payload = ReadFolder(argv[1]);

  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = level;
  Bytes packed(payload.size() + payload.size() / 8 + 1024);
  SizeT packedSize = packed.size();
  uint8_t header[LZMA_PROPS_SIZE];
  SizeT headerSize = sizeof header;
  const Clock encodeStart;
  int result = LzmaEncode(packed.data(), &packedSize, payload.data(), payload.size(), &props, header,
                          &headerSize, 0, nullptr, &kAlloc, &kAlloc);
  const double encodeMs = encodeStart.WallMs(), encodeCpuMs = encodeStart.CpuMs();
  if (result != SZ_OK) return std::fprintf(stderr, "encode failed: %d\n", result), 1;

  Bytes unpacked(payload.size());
  SizeT unpackedSize = unpacked.size();
  SizeT inSize = packedSize;
  ELzmaStatus status;
  const Clock decodeStart;
  result = LzmaDecode(unpacked.data(), &unpackedSize, packed.data(), &inSize, header, LZMA_PROPS_SIZE,
                      LZMA_FINISH_ANY, &status, &kAlloc);
  const double decodeMs = decodeStart.WallMs(), decodeCpuMs = decodeStart.CpuMs();
  if (result != SZ_OK || unpacked != payload) return std::fprintf(stderr, "decode failed: %d\n", result), 1;

  std::printf("payload %zu bytes, packed %zu bytes\nencode %.0f %.0f\ndecode %.0f %.0f\n", payload.size(),
              static_cast<size_t>(packedSize), encodeMs, encodeCpuMs, decodeMs, decodeCpuMs);
  return 0;
}
