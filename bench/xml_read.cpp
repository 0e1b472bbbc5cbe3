// Reading one installer-script-like document stored as text XML and as "SXML".

#include "uxl/fileformats/xml_document.h"
#include "uxl/text/memory_stream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds the stored input once: 5000 File nodes and 200 Setting nodes. Names cycle through 26
// letters, so i = 27 gives "ModuleB.dll". Every third file gets a lang-family attribute. Every
// second gets a value with an ampersand and a non-ASCII letter for the text writer to handle.
std::vector<uint8_t> Stored(uint8_t format) {
  uxl::TUXLXMLDocument document;
  uxl::TUXLXMLNode* product = document.Add("Setup")->Add("product");
  uxl::TUXLXMLNode* components = product->Add("Components");
  for (int i = 0; i < 5000; ++i) {
    uxl::TUXLXMLNode* file = components->Add("File");
    const std::u16string n = std::u16string(u"$DEST\\Plugins\\Module") + char16_t(u'A' + i % 26) + u".dll";
    file->Attributes().Add("name", n);
    if (i % 3 == 0) file->Attributes().Add("lang-family", u"EN");
    if (i % 2 == 0) file->NodeValue = u"Packaged name & \u00e9 " + n;
  }
  uxl::TUXLXMLNode* settings = product->Add("Settings");
  for (int i = 0; i < 200; ++i) {
    uxl::TUXLXMLNode* setting = settings->Add("Setting");
    setting->Attributes().Add("name", u"Key");
    setting->Attributes().Add("value", u"  a value with blanks\r\n");
  }
  uxl::TMemoryStream stream;
  document.SaveToStream(stream, uxl::TUXLXMLWriteSettings{format, false, true, true});
  return stream.Bytes();
}

void Read(benchmark::State& state, uint8_t format) {
  // Building and saving stay outside the timed loop. Each iteration rewinds and parses from the
  // start, so only reading is measured.
  uxl::TMemoryStream stream(Stored(format));
  for (auto _ : state) {
    stream.SetPosition(0);
    uxl::TUXLXMLDocument document(stream);
    benchmark::DoNotOptimize(document.Count());
  }
  // Throughput counts the stored bytes per iteration, and stored_bytes shows each form's size, so
  // both forms compare per byte read.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.GetSize());
  state.counters["stored_bytes"] = static_cast<double>(stream.GetSize());
}

void BM_XmlReadText(benchmark::State& state) {
  // Format 1 selects the text writer; format 0 the binary one.
  Read(state, 1);
}
void BM_XmlReadBinary(benchmark::State& state) {
  Read(state, 0);
}

}  // namespace

BENCHMARK(BM_XmlReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmlReadBinary)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
