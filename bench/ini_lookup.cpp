// INI lookups: the cached-hash path against a plain linear case-insensitive
// search over the same lines, and load + read-every-key over growing files
// (the time per entry must stay flat: linear, not quadratic).

#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Entries the way the uninstall record holds them: one per installed file.
std::u16string Key(int i) {
  std::u16string k(u"Files\\Skins\\Entry");
  k += uxl::IntToStr(i);
  k += u".dat";
  return k;
}

std::u16string FileText(int entries) {
  std::u16string text(u"[Info]\r\nVersion=5000\r\n[Files]\r\n");
  for (int i = 0; i < entries; ++i) {
    text += Key(i);
    text += u"=1\r\n";
  }
  return text;
}

// The lookups asked for, in another letter case than written.
std::vector<std::u16string> Wanted(int entries, int count) {
  std::vector<std::u16string> keys;
  for (int i = 0; i < count; ++i)
    keys.push_back(uxl::sys::UpperCase(Key(static_cast<int>((i * 7919L) % entries))));
  return keys;
}

// Nanoseconds per lookup of each variant, for the ratio printed at the end.
std::map<std::string, double>& PerLookup() {
  static std::map<std::string, double> results;
  return results;
}

constexpr int LookupEntries = 10000;
constexpr int LookupCount = 1000;

template <typename Lookup>
void RunLookups(benchmark::State& state, const char* name, Lookup lookup) {
  uxl::TUXLIniFile ini;
  ini.LoadFromString(FileText(LookupEntries));
  const std::vector<std::u16string> wanted = Wanted(LookupEntries, LookupCount);
  lookup(ini, wanted[0]);  // fills the hash caches once, as the first read of a run does
  int64_t lookups = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::u16string& key : wanted) benchmark::DoNotOptimize(lookup(ini, key));
    lookups += LookupCount;
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  PerLookup()[name] = ns / static_cast<double>(lookups);
  state.counters["ns/lookup"] = PerLookup()[name];
}

void BM_LookupHashed(benchmark::State& state) {
  RunLookups(state, "hashed", [](uxl::TUXLIniFile& ini, const std::u16string& key) {
    return ini.ReadString(u"Files", key).size();
  });
}

void BM_LookupLinear(benchmark::State& state) {
  RunLookups(state, "linear", [](uxl::TUXLIniFile& ini, const std::u16string& key) {
    const uxl::TUXLIniFileSection* s = ini.GetSection(u"Files", false);
    for (int i = 0; i < s->Count(); ++i) {
      const std::u16string_view lineKey = s->KeyOf(i);
      if (lineKey.size() == key.size() && uxl::sys::CompareText(lineKey, key) == 0)
        return s->ValueOf(i).size();
    }
    return size_t{0};
  });
}

void BM_LoadAndReadAll(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::u16string text = FileText(entries);
  int64_t rounds = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    uxl::TUXLIniFile ini;
    ini.LoadFromString(text);
    uxl::TUXLStringList keys;
    ini.ReadKeys(u"Files", keys);
    size_t total = 0;
    for (int i = 0; i < keys.Count(); ++i) total += ini.ReadString(u"Files", keys.Strings(i)).size();
    benchmark::DoNotOptimize(total);
    ++rounds;
  }
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.SetComplexityN(entries);
  // Flat across the three sizes when load and reads are linear.
  state.counters["ns/entry"] = ns / static_cast<double>(rounds * entries);
}

BENCHMARK(BM_LookupHashed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupLinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndReadAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& r = PerLookup();
  if (r.count("hashed") && r.count("linear") && r.at("hashed") > 0)
    std::printf("lookup in %d keys: hashed %.0f ns, linear %.0f ns, linear/hashed = %.1fx\n", LookupEntries,
                r.at("hashed"), r.at("linear"), r.at("linear") / r.at("hashed"));
  return 0;
}
