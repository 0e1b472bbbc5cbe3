/*
 * Exercises three stream wrappers over memory and file streams. TUXLBufferedStream caches one
 * window of the stream it wraps: it reads whole buffers and writes at most one buffer at a time.
 * It keeps a dirty tail that counts toward the size before it is flushed, clamps seeks into zero
 * to size, and either owns or borrows the wrapped stream. TUXLBufferedFileStream does the same for
 * a file. TUXLSubStream is a read-only window onto a shared source that reads at its own position,
 * so other users moving the source do not disturb it.
 */
#include "uxl/text/stream_wrappers.h"

#include "tests/support/test_support.h"
#include "uxl/text/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace uxl {
namespace {

// Memory stream holding exactly these bytes, at position 0.
TMemoryStream StreamOf(std::string_view bytes) {
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A memory stream that records every request it gets and notes its destruction.
class RecordingStream : public TMemoryStream {
public:
  // One call as the wrapped stream sees it: the position when the call began and the number of
  // bytes asked for.
  struct Request {
    int64_t position;
    size_t count;
  };
  // destroyed, if given, is set to true by the destructor, so a test can see whether an owning
  // wrapper deleted this stream.
  explicit RecordingStream(std::string_view bytes, bool* destroyed = nullptr)
      : TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end())), Destroyed_(destroyed) {}
  ~RecordingStream() override {
    if (Destroyed_) *Destroyed_ = true;
  }
  // Logs before delegating, so the recorded position is the position at the start of the call.
  size_t Read(void* buffer, size_t count) override {
    Reads.push_back({GetPosition(), count});
    return TMemoryStream::Read(buffer, count);
  }
  size_t Write(const void* buffer, size_t count) override {
    Writes.push_back({GetPosition(), count});
    return TMemoryStream::Write(buffer, count);
  }
  std::vector<Request> Reads, Writes;

private:
  bool* Destroyed_;
};

// Repeatable filler bytes that differ by seed; the i / 251 term shifts the sequence so it does not
// repeat every 256 bytes. For example, i = 0 and seed = 1 gives 7.
std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  return s;
}

// Random reads, writes and seeks through the buffer must behave exactly like
// the same operations on a plain memory stream.
TEST(BufferedStreamTest, BehavesLikeTheStreamItWraps) {
  // A buffer size of 1 and the small sizes 3 and 7 make most operations cross buffer edges; 64
  // holds most single operations.
  for (const int32_t bufferSize : {1, 3, 7, 64}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(testing::Message() << "buffer " << bufferSize << " seed " << seed);
      std::mt19937 rng(seed);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
      const std::string initial = Pattern(static_cast<size_t>(pick(0, 40)), seed);
      TMemoryStream model = StreamOf(initial);
      RecordingStream wrapped(initial);
      {
        TUXLBufferedStream buffered(&wrapped, TStreamOwnership::soReference, bufferSize);
        for (int step = 0; step < 400; ++step) {
          const int64_t size = model.GetSize();
          switch (pick(0, 3)) {
            case 0: {
              const auto origin = static_cast<TSeekOrigin>(pick(0, 2));
              // Offsets run 15 past either end so that clamping is exercised in both directions.
              const int64_t offset = pick(-15, static_cast<int>(size) + 15);
              const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                                   : origin == TSeekOrigin::soCurrent ? model.GetPosition()
                                                                      : size;
              // The model result is clamped into 0..size; for example, soEnd with offset 5 on 20
              // bytes gives 20.
              const int64_t expected = std::clamp(base + offset, int64_t{0}, size);
              model.SetPosition(expected);
              ASSERT_EQ(buffered.Seek(offset, origin), expected);
              break;
            }
            case 1: {
              // The step number seeds the pattern, so each write carries different bytes, and a
              // write may extend the stream.
              const std::string data = Pattern(static_cast<size_t>(pick(0, 20)), static_cast<unsigned>(step));
              model.WriteBuffer(data.data(), data.size());
              ASSERT_EQ(buffered.Write(data.data(), data.size()), data.size());
              break;
            }
            case 2: {
              const size_t n = static_cast<size_t>(pick(0, 20));
              std::string expected(n, '\0'), got(n, '\0');
              // Both reads may return fewer than n near the end, so each string is cut to what was
              // actually read.
              expected.resize(model.Read(expected.data(), n));
              got.resize(buffered.Read(got.data(), n));
              ASSERT_EQ(got, expected);
              break;
            }
            // The size check counts dirty buffered bytes that the wrapped stream may not hold yet.
            default:
              ASSERT_EQ(buffered.GetSize(), size);
              ASSERT_EQ(buffered.GetPosition(), model.GetPosition());
          }
        }
      }
      // The buffered stream is gone at this point, so all its pending data must already be in the
      // wrapped stream.
      EXPECT_EQ(wrapped.View(), model.View());
      // The wrapped stream is asked for whole buffers only.
      for (const auto& r : wrapped.Reads) EXPECT_EQ(r.count, static_cast<size_t>(bufferSize));
      for (const auto& w : wrapped.Writes) EXPECT_LE(w.count, static_cast<size_t>(bufferSize));
    }
  }
}

// With 8-byte windows, writing bytes 3..32 touches the windows at 0, 8, 16, 24 and 32. The first
// four are full when the window moves on; the last is only written back when the stream is
// destroyed.
TEST(BufferedStreamTest, WriteSpanningBuffersKeepsNeighbours) {
  RecordingStream wrapped(Pattern(40, 9));
  std::string expected(wrapped.View());
  {
    TUXLBufferedStream buffered(&wrapped, TStreamOwnership::soReference, 8);
    buffered.Seek(3, TSeekOrigin::soBeginning);
    const std::string data(30, 'w');
    buffered.WriteBuffer(data.data(), data.size());
    expected.replace(3, 30, data);
    // Nothing beyond the current window has been written back yet, and what
    // was written went out as whole buffers at buffer starts.
    EXPECT_EQ(wrapped.Writes.size(), 4u);
    for (const auto& w : wrapped.Writes) EXPECT_EQ(w.count, 8u);
  }
  EXPECT_EQ(wrapped.View(), expected);
  // The last window written back starts at 32, the buffer start that holds byte 32.
  EXPECT_EQ(wrapped.Writes.back().position, 32);
}

// Seeking with INT64_MAX or INT64_MIN must clamp rather than overflow when added to the base.
TEST(BufferedStreamTest, SeekIsClampedToTheSize) {
  RecordingStream wrapped("0123456789");
  TUXLBufferedStream buffered(&wrapped, TStreamOwnership::soReference, 4);
  EXPECT_EQ(buffered.Seek(100, TSeekOrigin::soEnd), 10);
  EXPECT_EQ(buffered.Seek(-100, TSeekOrigin::soCurrent), 0);
  EXPECT_EQ(buffered.Seek(INT64_MAX, TSeekOrigin::soCurrent), 10);
  EXPECT_EQ(buffered.Seek(INT64_MIN, TSeekOrigin::soEnd), 0);

  // The dirty tail counts toward the size before it reaches the wrapped stream.
  buffered.Seek(0, TSeekOrigin::soEnd);
  buffered.WriteBuffer("ab", 2);
  // The wrapped stream still has 10 bytes; the 12 includes the buffered "ab".
  EXPECT_EQ(wrapped.GetSize(), 10);
  EXPECT_EQ(buffered.GetSize(), 12);
  EXPECT_EQ(buffered.Seek(100, TSeekOrigin::soEnd), 12);
  buffered.Flush();
  EXPECT_EQ(wrapped.View(), "0123456789ab");
}

// The dirty "AB" written at 2 must reach the wrapped stream before truncation, so byte 2 reads
// "A". The position 8 lies past the new size of 3 and is pulled back to 3.
TEST(BufferedStreamTest, SetSizeTruncatesThroughTheBuffer) {
  RecordingStream wrapped("0123456789");
  TUXLBufferedStream buffered(&wrapped, TStreamOwnership::soReference, 4);
  buffered.Seek(2, TSeekOrigin::soBeginning);
  buffered.WriteBuffer("AB", 2);
  buffered.Seek(8, TSeekOrigin::soBeginning);
  buffered.SetSize(3);
  EXPECT_EQ(wrapped.View(), "01A");
  EXPECT_EQ(buffered.GetPosition(), 3);
  buffered.WriteBuffer("z", 1);
  buffered.SetPosition(0);
  char all[5] = {};
  // The byte written after truncation extends the stream to 4, so a 5-byte read returns 4.
  EXPECT_EQ(buffered.Read(all, 5), 4u);
  EXPECT_EQ(std::string(all, 4), "01Az");
}

TEST(BufferedStreamTest, OwnershipAndErrorsOfTheWrappedStream) {
  bool destroyed = false;
  { TUXLBufferedStream owner(new RecordingStream("abc", &destroyed), TStreamOwnership::soOwned, 4); }
  EXPECT_TRUE(destroyed);

  // A buffer size of 0 is rejected with EArgumentError.
  EXPECT_THROW(TUXLBufferedStream(new RecordingStream("abc"), TStreamOwnership::soOwned, 0), EArgumentError);

  // A read-only stream below: its error comes through Flush unchanged, and
  // destruction does not throw.
  TMemoryStream source = StreamOf("0123456789");
  auto buffered =
      std::make_unique<TUXLBufferedStream>(new TUXLSubStream(&source, 2, 6), TStreamOwnership::soOwned, 4);
  buffered->WriteBuffer("x", 1);
  EXPECT_THROW(buffered->Flush(), EUXLCannotModifyReadOnlyStream);
  // This makes the buffer dirty again, so the destructor meets the same failing write and must not
  // let it escape.
  buffered->WriteBuffer("y", 1);
  EXPECT_NO_THROW(buffered.reset());
}

TEST(BufferedFileStreamTest, LargeFileAcrossTheBufferBoundary) {
  vesk_test::ScratchDir dir;
  const std::u16string name = dir / u"big.bin";
  // 300000 bytes span more than one BufferSize window, because the write near BufferSize below
  // does not grow the file.
  const size_t size = 300000;
  std::string expected = Pattern(size, 3);
  {
    TUXLBufferedFileStream file(name, sys::FileAccess::ReadWrite, sys::FileDisposition::CreateAlways,
                                sys::shRead);
    // The data is written in 300 pieces of 1000 bytes.
    for (size_t at = 0; at < size; at += 1000) file.WriteBuffer(expected.data() + at, 1000);
    // Back across the 256 KiB boundary: the first window is reloaded from the file.
    file.Seek(TUXLBufferedFileStream::BufferSize - 2, TSeekOrigin::soBeginning);
    file.WriteBuffer("WXYZ", 4);
    expected.replace(TUXLBufferedFileStream::BufferSize - 2, 4, "WXYZ");
    // Overwriting existing bytes leaves the size unchanged.
    EXPECT_EQ(file.GetSize(), static_cast<int64_t>(size));
  }
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(name);
  EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == expected);

  TUXLBufferedFileStream reader(name, sys::FileAccess::Read, sys::FileDisposition::OpenExisting,
                                sys::shRead | sys::shWrite);
  std::string back(size, '\0');
  reader.Seek(1, TSeekOrigin::soBeginning);
  // size bytes are asked for, but only size - 1 remain after position 1. The later one-byte read
  // at 0 then needs the first window again.
  EXPECT_EQ(reader.Read(back.data() + 1, size), size - 1);
  reader.SetPosition(0);
  reader.ReadBuffer(back.data(), 1);
  EXPECT_TRUE(back == expected);
}

TEST(BufferedFileStreamTest, WriteOnlyAccessAndMissingFile) {
  vesk_test::ScratchDir dir;
  {
    TUXLBufferedFileStream file(dir / u"w.txt", sys::FileAccess::Write, sys::FileDisposition::CreateAlways,
                                sys::shNone);
    file.WriteBuffer("abc", 3);
    // Rewriting byte 1 inside data written moments before must keep "a" and "c" around it.
    file.SetPosition(1);
    file.WriteBuffer("B", 1);
  }
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(dir / u"w.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "aBc");
  // A missing file raises EOSError from the constructor.
  EXPECT_THROW(TUXLBufferedFileStream(dir / u"missing", sys::FileAccess::Read,
                                      sys::FileDisposition::OpenExisting, sys::shRead),
               EOSError);
}

TEST(SubStreamTest, WindowIsClampedToTheSource) {
  struct Case {
    int64_t offset, size, expectedSize;
    std::string content;
  };
  // offset and size are clamped to the source: a negative offset acts as 0, a negative size gives
  // nothing, and the window ends at the source end.
  const Case cases[] = {
      {5, 10, 7, "56789AB"},  // 10 bytes at 5 over 12 bytes
      {2, 3, 3, "234"},      {12, 4, 0, ""}, {20, 4, 0, ""}, {-3, 2, 2, "01"}, {4, -1, 0, ""},
  };
  TMemoryStream source = StreamOf("0123456789AB");
  for (const Case& c : cases) {
    TUXLSubStream sub(&source, c.offset, c.size);
    EXPECT_EQ(sub.GetSize(), c.expectedSize);
    std::string got(20, '\0');
    got.resize(sub.Read(got.data(), got.size()));
    EXPECT_EQ(got, c.content);
    // Once the window is used up, a read returns 0.
    EXPECT_EQ(sub.Read(got.data(), 1), 0u);
  }
}

TEST(SubStreamTest, SeekReadAndReadOnly) {
  TMemoryStream source = StreamOf("0123456789AB");
  TUXLSubStream sub(&source, 5, 10);
  // The window is 7 bytes (source bytes 5..11), so seeking to 100 gives 7 and soEnd -2 gives 5.
  EXPECT_EQ(sub.Seek(100, TSeekOrigin::soBeginning), 7);
  EXPECT_EQ(sub.Seek(-2, TSeekOrigin::soEnd), 5);
  EXPECT_EQ(sub.Seek(-100, TSeekOrigin::soCurrent), 0);
  sub.Seek(3, TSeekOrigin::soBeginning);
  source.SetPosition(0);  // someone else moved the source meanwhile
  char two[2];
  // Window position 3 is source byte 8, whatever the source's own position is.
  sub.ReadBuffer(two, 2);
  EXPECT_EQ(std::string(two, 2), "89");
  EXPECT_EQ(sub.GetPosition(), 5);

  try {
    sub.Write("x", 1);
    FAIL();
  } catch (const EUXLCannotModifyReadOnlyStream& e) {
    EXPECT_EQ(e.Message(), u"You cannot modify read-only stream");
  }
  EXPECT_THROW(sub.SetSize(1), EUXLCannotModifyReadOnlyStream);
  // The refused write and resize left the source unchanged.
  EXPECT_EQ(source.View(), "0123456789AB");
}

// Six threads read overlapping windows, offset t * 997 bytes, from one source, twenty times each,
// in random chunk sizes. A wrong byte in any pass counts as a mismatch.
TEST(SubStreamTest, ConcurrentReadersOfOneSource) {
  const size_t kSize = 1 << 16;
  const std::string data = Pattern(kSize, 5);
  TMemoryStream source = StreamOf(data);
  constexpr int kThreads = 6;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const int64_t offset = t * 997;
      // kSize is more than remains after offset, so the window is clamped to the source end and
      // should equal data.substr(offset).
      TUXLSubStream sub(&source, offset, static_cast<int64_t>(kSize));
      std::mt19937 rng(static_cast<unsigned>(t));
      for (int pass = 0; pass < 20; ++pass) {
        sub.SetPosition(0);
        std::string got;
        char chunk[61];
        for (;;) {
          const size_t n = sub.Read(chunk, std::uniform_int_distribution<size_t>(1, sizeof chunk)(rng));
          if (n == 0) break;
          got.append(chunk, n);
        }
        if (got != data.substr(static_cast<size_t>(offset))) ++mismatches;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace uxl
