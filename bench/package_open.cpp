// Package costs side by side with the bare LZMA SDK on the same data: opening a
// package against decoding its LZMA stream alone, CRC-32 and RC4 throughput,
// and writing at level 4 against the bare encoder. Prints ratios; asserts
// nothing.
//
// "bench_package_open --single=open|bare [MB]" runs one operation once on a
// payload of MB megabytes (default 60), for instruction counts under callgrind.

#include "installer/package/builder.h"
#include "installer/package/reader.h"
#include "uxl/crypto/crc32.h"
#include "uxl/crypto/rc4.h"
#include "uxl/text/memory_stream.h"

#include <LzmaDec.h>
#include <LzmaEnc.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Plain malloc and free give the LZMA SDK calls an allocator with no extra cost of its own, so the
// bare runs measure only the codec.
void* Alloc(void*, size_t size) {
  return std::malloc(size);
}
void Free(void*, void* p) {
  std::free(p);
}
ISzAlloc kAlloc = {Alloc, Free};

// A third each of text, random bytes and structured binary.
Bytes MixedPayload(size_t megabytes) {
  // For 60 MB: third = 62914560 / 3 = 20971520 bytes, so the payload is 62914560 bytes in three
  // equal parts.
  const size_t third = megabytes * 1024 * 1024 / 3;
  Bytes out;
  out.reserve(third * 3);
  // A fixed seed yields the same payload on every run, so timings and sizes compare across runs.
  std::mt19937 rng(42);
  static const char* const kWords[] = {"the",  "player", "setup",    "install", "folder", "media",
                                       "Vesk", "window", "shortcut", "profile", "\r\n",   "file"};
  // Whole words are appended, so this loop overshoots the third; the resize below cuts it back to
  // exactly third bytes.
  while (out.size() < third) {
    const char* w = kWords[rng() % 12];
    out.insert(out.end(), w, w + std::strlen(w));
    out.push_back(' ');
  }
  out.resize(third);
  while (out.size() < 2 * third) out.push_back(static_cast<uint8_t>(rng()));
  // Each word is written low byte first; one in 64 words is random, the rest are i * 16, a regular
  // pattern with some noise.
  for (uint32_t i = 0; out.size() < 3 * third; ++i) {
    const uint32_t v = (i % 64 == 0) ? rng() : i * 16;
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  // The last word can run past 3 * third, so the tail is trimmed.
  out.resize(3 * third);
  return out;
}

// Built once and shared by every benchmark, so the setup work stays outside the timed loops.
struct Fixture {
  Bytes Payload;
  Bytes Container;  // the package holding Payload as one file
  Bytes Lzma;       // its LZMA stream, deciphered
  // Read from bytes 8 to 11 of the container in host byte order; BareDecode sizes its output by
  // it.
  uint32_t PayloadSize = 0;
};

Bytes BuildContainer(const Bytes& payload) {
  installer::TSetupPackageBuilder builder(installer::SetupPackageKeySeed);
  uxl::TMemoryStream in(payload);
  builder.Add(in, u"payload.bin");
  uxl::TMemoryStream out;
  // Level 4 here is the level that BM_WriteLevel4 times and that the bare encoder is set to.
  builder.Commit(out, 4);
  return out.Bytes();
}

Fixture MakeFixture(size_t megabytes) {
  Fixture f;
  f.Payload = MixedPayload(megabytes);
  f.Container = BuildContainer(f.Payload);
  const auto key = installer::SetupPackageKey(installer::SetupPackageKeySeed);
  uxl::TRC4State state;
  uxl::TRC4::Initialize(state, key.data(), key.size());
  // Everything after the first 12 bytes is deciphered with the package key, leaving the LZMA
  // properties followed by the stream.
  f.Lzma.assign(f.Container.begin() + 12, f.Container.end());
  uxl::TRC4::Crypt(state, f.Lzma.data(), f.Lzma.data(), f.Lzma.size());
  std::memcpy(&f.PayloadSize, f.Container.data() + 8, 4);
  return f;
}

const Fixture& Shared() {
  // Made on first use, before any timed loop runs.
  static const Fixture f = MakeFixture(60);
  return f;
}

// Not inlined: callgrind counts the instructions inside each of these two.
[[gnu::noinline]] size_t OpenPackage(const Fixture& f) {
  // The reader parses and unpacks inside its constructor, so this call times the whole open.
  uxl::TMemoryStream in(f.Container);
  const installer::TSetupPackageReader reader(in);
  return reader.Data().Bytes().size();
}

[[gnu::noinline]] size_t BareDecode(const Fixture& f) {
  Bytes out(f.PayloadSize);
  SizeT outLen = out.size();
  // The first LZMA_PROPS_SIZE bytes of Lzma are the properties, passed separately below; only the
  // rest is the input stream.
  SizeT inLen = f.Lzma.size() - LZMA_PROPS_SIZE;
  ELzmaStatus status;
  LzmaDecode(out.data(), &outLen, f.Lzma.data() + LZMA_PROPS_SIZE, &inLen, f.Lzma.data(), LZMA_PROPS_SIZE,
             LZMA_FINISH_ANY, &status, &kAlloc);
  return outLen;
}

void BM_OpenPackage(benchmark::State& state) {
  const Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(OpenPackage(f));
  // Both open benchmarks count the unpacked size, so their MB/s figures compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.PayloadSize);
}

void BM_BareLzmaDecode(benchmark::State& state) {
  const Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(BareDecode(f));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.PayloadSize);
}

void BM_CRC32(benchmark::State& state) {
  const Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(uxl::CRC32(f.Payload.data(), f.Payload.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.Payload.size()));
}

void BM_RC4(benchmark::State& state) {
  const Fixture& f = Shared();
  // A copy is used because Crypt works in place; each iteration continues the same key stream over
  // the changed buffer.
  Bytes buffer(f.Lzma);
  uxl::TRC4State cipher;
  // Any key serves, since RC4 costs the same per byte whatever the key.
  const uint8_t key[] = {1, 2, 3, 4};
  uxl::TRC4::Initialize(cipher, key, sizeof key);
  for (auto _ : state) {
    uxl::TRC4::Crypt(cipher, buffer.data(), buffer.data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

// Writing is measured on the first 16 MB: the encoder is far slower than the
// decoder, and the ratio does not depend on the size.
Bytes WriteSlice() {
  const Fixture& f = Shared();
  // 16 MiB / 3 = 5592405 bytes from the start of each third, giving 16777215 bytes that keep the
  // text, random and structured mix.
  const size_t part = 16 * 1024 * 1024 / 3;
  const size_t third = f.Payload.size() / 3;
  Bytes slice(3 * part);
  for (size_t k = 0; k < 3; ++k) std::memcpy(slice.data() + k * part, f.Payload.data() + k * third, part);
  return slice;
}

void BM_WriteLevel4(benchmark::State& state) {
  // Static, so the slice is copied once and not on every benchmark call.
  static const Bytes slice = WriteSlice();
  for (auto _ : state) benchmark::DoNotOptimize(BuildContainer(slice).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(slice.size()));
}

void BM_BareLzmaEncodeLevel4(benchmark::State& state) {
  static const Bytes slice = WriteSlice();
  for (auto _ : state) {
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 4;
    // Extra room of an eighth plus 1024 bytes leaves space for data that does not shrink, such as
    // the random third.
    Bytes out(slice.size() + slice.size() / 8 + 1024);
    SizeT outLen = out.size();
    uint8_t header[LZMA_PROPS_SIZE];
    SizeT headerLen = sizeof header;
    LzmaEncode(out.data(), &outLen, slice.data(), slice.size(), &props, header, &headerLen, 0, nullptr,
               &kAlloc, &kAlloc);
    benchmark::DoNotOptimize(outLen);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(slice.size()));
}

BENCHMARK(BM_OpenPackage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareLzmaDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CRC32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RC4)->Unit(benchmark::kMillisecond);
// Two iterations only, because a level 4 encode of 16 MB is slow.
BENCHMARK(BM_WriteLevel4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareLzmaEncodeLevel4)->Unit(benchmark::kMillisecond)->Iterations(2);

// Keeps each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Only per-iteration runs are kept; aggregate rows such as mean or median are skipped. The time
  // unit cancels in each ratio.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        Times[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  // "--single=" is 9 characters; what follows picks the operation, and any word other than "open"
  // runs the bare decode.
  if (argc >= 2 && std::strncmp(argv[1], "--single=", 9) == 0) {
    const Fixture f = MakeFixture(argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 60);
    const bool open = std::strcmp(argv[1] + 9, "open") == 0;
    const size_t n = open ? OpenPackage(f) : BareDecode(f);
    std::printf("%s: %zu bytes\n", open ? "open" : "bare", n);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* what, const char* a, const char* b) {
    // A ratio is printed only when both benchmarks ran, for example when a filter did not skip
    // them, and the divisor is above zero.
    if (reporter.Times.count(a) && reporter.Times.count(b) && reporter.Times[b] > 0)
      std::printf("ratio %-36s %.3f\n", what, reporter.Times[a] / reporter.Times[b]);
  };
  ratio("open package / bare LZMA decode", "BM_OpenPackage", "BM_BareLzmaDecode");
  ratio("write level 4 / bare LZMA encode", "BM_WriteLevel4", "BM_BareLzmaEncodeLevel4");
  return 0;
}
