#include "installer/package/lzma_codec.h"

#include "uxl/utils/exception.h"

#include <LzmaDec.h>
#include <LzmaEnc.h>

#include "uxl/crypto/crc32.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace installer {

namespace {

constexpr size_t kBlockSize = 64 * 1024;
// Every LZMA symbol costs at least a few hundredths of a bit (11-bit
// probabilities that adapt in steps of 1/32), so a byte of input decodes to
// at most about 7,100 bytes; the margin covers the range coder's own bytes.
constexpr uint64_t kMaxExpansion = 8192;

void* LzmaAlloc(void*, size_t size) {
  return size == 0 ? nullptr : std::malloc(size);
}
void LzmaFree(void*, void* address) {
  std::free(address);
}
ISzAlloc kAllocator = {LzmaAlloc, LzmaFree};

// Reads until Count bytes arrived or the source ends.
size_t ReadFully(uxl::TStream& source, uint8_t* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const size_t n = source.Read(buffer + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

uint64_t BytesLeft(uxl::TStream& source) {
  const int64_t left = source.GetSize() - source.GetPosition();
  return left > 0 ? static_cast<uint64_t>(left) : 0;
}

struct ProbsGuard {
  CLzmaDec* Decoder;
  ~ProbsGuard() { LzmaDec_FreeProbs(Decoder, &kAllocator); }
};

struct EncoderDeleter {
  void operator()(void* encoder) const { LzmaEnc_Destroy(encoder, &kAllocator, &kAllocator); }
};

// The SDK's callbacks are C: an exception must not cross them, so it is kept
// here and raised again once the encoder has returned.
struct EncodeContext {
  const TLzmaSource* Source;
  uxl::TRC4State* Cipher;
  uxl::TStream* Target;
  const TLzmaProgress* Progress;
  std::vector<uint8_t> Scratch;
  std::exception_ptr Error;
};

struct InAdapter {
  ISeqInStream Vt;
  EncodeContext* Context;
};
struct OutAdapter {
  ISeqOutStream Vt;
  EncodeContext* Context;
};
struct ProgressAdapter {
  ICompressProgress Vt;
  EncodeContext* Context;
};

SRes ReadInput(void* p, void* buffer, size_t* size) {
  EncodeContext& c = *static_cast<InAdapter*>(p)->Context;
  try {
    *size = (*c.Source)(static_cast<uint8_t*>(buffer), *size);
    return SZ_OK;
  } catch (...) {
    // The encoder is C: the error waits for it to return.
    c.Error = std::current_exception();
    *size = 0;
    return SZ_ERROR_READ;
  }
}

size_t WriteOutput(void* p, const void* buffer, size_t size) {
  EncodeContext& c = *static_cast<OutAdapter*>(p)->Context;
  try {
    const auto* from = static_cast<const uint8_t*>(buffer);
    for (size_t done = 0; done < size;) {
      const size_t n = std::min(size - done, c.Scratch.size());
      uxl::TRC4::Crypt(*c.Cipher, from + done, c.Scratch.data(), n);
      c.Target->WriteBuffer(c.Scratch.data(), n);
      done += n;
    }
    return size;
  } catch (...) {
    c.Error = std::current_exception();
    return 0;
  }
}

SRes ReportProgress(void* p, UInt64 inSize, UInt64) {
  EncodeContext& c = *static_cast<ProgressAdapter*>(p)->Context;
  try {
    if (*c.Progress && inSize != static_cast<UInt64>(-1)) (*c.Progress)(inSize);
    return SZ_OK;
  } catch (...) {
    c.Error = std::current_exception();
    return SZ_ERROR_PROGRESS;
  }
}

// Deciphers the input ahead of the decoder and sums the CRC of the output
// behind it, on a thread of its own: the decoder, which cannot be split, keeps
// a core to itself. Input blocks go round a small ring, so memory does not
// grow with the package.
class TDecodeHelper {
 public:
  TDecodeHelper(uxl::TStream& source, uxl::TRC4State& cipher, const uint8_t* output)
      : Source_(source), Cipher_(cipher), Output_(output) {
    for (auto& block : Blocks_) block.resize(kBlockSize);
    Thread_ = std::thread([this] { Run(); });
  }
  ~TDecodeHelper() {
    {
      std::lock_guard<std::mutex> lock(Lock_);
      Stop_ = true;
    }
    Changed_.notify_all();
    Thread_.join();
  }
  TDecodeHelper(const TDecodeHelper&) = delete;
  TDecodeHelper& operator=(const TDecodeHelper&) = delete;

  // Gives back the block before and returns the next one, empty when the
  // input has ended; raises what reading the source raised.
  std::pair<const uint8_t*, size_t> NextBlock() {
    std::unique_lock<std::mutex> lock(Lock_);
    if (Holding_) {
      ++Taken_;
      Holding_ = false;
      Changed_.notify_all();
    }
    // A helper kept off its core must not stall the decoder: when no block is
    // ready and none is being read, the decoder reads the next one itself.
    Changed_.wait(lock, [this] { return Filled_ > Taken_ || InputEnded_ || !Reading_; });
    if (Filled_ == Taken_ && !InputEnded_) ReadBlock(lock);
    if (Filled_ > Taken_) {
      Holding_ = true;
      const size_t slot = static_cast<size_t>(Taken_ % kSlots);
      return {Blocks_[slot].data(), Lengths_[slot]};
    }
    if (Error_) std::rethrow_exception(Error_);
    // Not null: the decoder still adds the consumed count to the pointer.
    static const uint8_t kNoInput = 0;
    return {&kNoInput, 0};
  }

  // The output before Count is final.
  void Decoded(size_t count) {
    if (!Output_) return;
    std::lock_guard<std::mutex> lock(Lock_);
    Decoded_ = count;
    if (Decoded_ - Summed_ >= kSumStep) Changed_.notify_all();
  }

  // The CRC-32 of the first Count bytes of the output, once summed.
  uint32_t FinishCrc(size_t count) {
    std::unique_lock<std::mutex> lock(Lock_);
    Decoded_ = count;
    Final_ = true;
    Changed_.notify_all();
    // What the helper has not begun is summed here rather than waited for.
    Changed_.wait(lock, [this] { return !Summing_; });
    if (Summed_ < Decoded_) Sum(lock, Decoded_);
    return Crc_;
  }

 private:
  static constexpr size_t kSlots = 8;
  static constexpr size_t kSumStep = 1024 * 1024;

  bool CanRead() const { return !Reading_ && !InputEnded_ && Filled_ - Taken_ < kSlots; }
  bool CanSum() const { return Output_ && !Summing_ && !Final_ && Decoded_ - Summed_ >= kSumStep; }

  // Reads and deciphers the next block into the ring; called with the lock
  // held, which it releases while it works.
  void ReadBlock(std::unique_lock<std::mutex>& lock) {
    const size_t slot = static_cast<size_t>(Filled_ % kSlots);
    Reading_ = true;
    lock.unlock();
    size_t n = 0;
    std::exception_ptr error;
    try {
      n = Source_.Read(Blocks_[slot].data(), kBlockSize);
      uxl::TRC4::Crypt(Cipher_, Blocks_[slot].data(), Blocks_[slot].data(), n);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    Reading_ = false;
    if (error || n == 0) {
      Error_ = error;
      InputEnded_ = true;
    } else {
      Lengths_[slot] = n;
      ++Filled_;
    }
    Changed_.notify_all();
  }

  // Sums the output up to To; called with the lock held, released meanwhile.
  void Sum(std::unique_lock<std::mutex>& lock, size_t to) {
    const size_t from = Summed_;
    const uint32_t crc = Crc_;
    Summing_ = true;
    lock.unlock();
    const uint32_t next = uxl::CRC32Update(crc, Output_ + from, to - from);
    lock.lock();
    Summing_ = false;
    Crc_ = next;
    Summed_ = to;
    Changed_.notify_all();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(Lock_);
    for (;;) {
      Changed_.wait(lock, [this] { return Stop_ || CanRead() || CanSum(); });
      if (Stop_) return;
      // Reading first: the decoder may be waiting for input, never for the sum.
      if (CanRead())
        ReadBlock(lock);
      else
        Sum(lock, std::min(Decoded_, Summed_ + kSumStep));
    }
  }

  uxl::TStream& Source_;
  uxl::TRC4State& Cipher_;
  const uint8_t* const Output_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  std::array<std::vector<uint8_t>, kSlots> Blocks_;
  std::array<size_t, kSlots> Lengths_{};
  uint64_t Filled_ = 0;
  uint64_t Taken_ = 0;
  bool Holding_ = false;
  bool InputEnded_ = false;
  bool Reading_ = false;
  std::exception_ptr Error_;
  size_t Decoded_ = 0;
  size_t Summed_ = 0;
  bool Final_ = false;
  bool Summing_ = false;
  uint32_t Crc_ = 0;
  bool Stop_ = false;
  std::thread Thread_;
};

}  // namespace

void RaiseLzmaError(int code) {
  const std::string text = "LZMA Error (" + std::to_string(code) + ")";
  throw uxl::EInvalidOperation(std::u16string(text.begin(), text.end()));
}

uint32_t DecodeEncipheredLzma(uxl::TStream& source, uxl::TRC4State& cipher, uint32_t size,
                              std::vector<uint8_t>& output, const TLzmaProgress& progress) {
  output.clear();
  uint8_t props[LZMA_PROPS_SIZE];
  if (ReadFully(source, props, sizeof props) != sizeof props) return 0;
  uxl::TRC4::Crypt(cipher, props, props, sizeof props);

  CLzmaDec decoder;
  LzmaDec_Construct(&decoder);
  // The output buffer is the dictionary: the whole payload stays in memory
  // anyway, so no window of the stated dictionary size is allocated.
  const SRes allocated = LzmaDec_AllocateProbs(&decoder, props, LZMA_PROPS_SIZE, &kAllocator);
  if (allocated != SZ_OK) RaiseLzmaError(allocated);
  ProbsGuard guard{&decoder};
  if (size == 0) return 0;

  const uint64_t left = BytesLeft(source);
  uint64_t capacity = size;
  if (left < capacity / kMaxExpansion) capacity = std::max<uint64_t>(left * kMaxExpansion, kBlockSize);
  capacity = std::min<uint64_t>(capacity, size);
  output.resize(static_cast<size_t>(capacity));
  decoder.dic = output.data();
  decoder.dicBufSize = output.size();
  LzmaDec_Init(&decoder);

  // Output that is allocated once never moves, so the helper can sum it
  // while the decoder goes on; output that may still grow is summed at the end.
  TDecodeHelper helper(source, cipher, capacity == size ? output.data() : nullptr);
  const uint8_t* block = nullptr;
  size_t blockPos = 0;
  size_t blockLen = 0;
  bool inputEnded = false;
  while (decoder.dicPos < size) {
    if (decoder.dicPos == decoder.dicBufSize) {
      // Only when the input really decodes past the first estimate.
      output.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t{output.size()} * 2, size)));
      decoder.dic = output.data();
      decoder.dicBufSize = output.size();
    }
    if (blockPos == blockLen && !inputEnded) {
      std::tie(block, blockLen) = helper.NextBlock();
      blockPos = 0;
      inputEnded = blockLen == 0;
    }
    SizeT consumed = blockLen - blockPos;
    const SizeT before = decoder.dicPos;
    ELzmaStatus status;
    const SRes result = LzmaDec_DecodeToDic(&decoder, decoder.dicBufSize, block + blockPos, &consumed,
                                            LZMA_FINISH_ANY, &status);
    blockPos += consumed;
    if (result == SZ_ERROR_DATA) break;
    if (result != SZ_OK) RaiseLzmaError(result);
    helper.Decoded(decoder.dicPos);
    if (progress) progress(decoder.dicPos);
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) break;
    if (consumed == 0 && decoder.dicPos == before && (inputEnded || blockPos < blockLen)) break;
  }
  output.resize(decoder.dicPos);
  if (capacity == size) return helper.FinishCrc(decoder.dicPos);
  return uxl::CRC32(output.data(), output.size());
}

void EncodeEncipheredLzma(const uint8_t* input, size_t length, int level, uxl::TRC4State& cipher,
                          uxl::TStream& target, const TLzmaProgress& progress) {
  size_t position = 0;
  const TLzmaSource source = [&](uint8_t* buffer, size_t size) {
    const size_t n = std::min(size, length - position);
    if (n != 0) std::memcpy(buffer, input + position, n);
    position += n;
    return n;
  };
  EncodeEncipheredLzma(source, level, cipher, target, progress);
}

void EncodeEncipheredLzma(const TLzmaSource& source, int level, uxl::TRC4State& cipher, uxl::TStream& target,
                          const TLzmaProgress& progress) {
  if (level < 0 || level > 9) RaiseLzmaError(SZ_ERROR_PARAM);
  std::unique_ptr<void, EncoderDeleter> encoder(LzmaEnc_Create(&kAllocator));
  if (!encoder) RaiseLzmaError(SZ_ERROR_MEM);
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = level;
  props.writeEndMark = 0;
  SRes result = LzmaEnc_SetProps(encoder.get(), &props);
  if (result != SZ_OK) RaiseLzmaError(result);

  uint8_t header[LZMA_PROPS_SIZE];
  SizeT headerSize = sizeof header;
  result = LzmaEnc_WriteProperties(encoder.get(), header, &headerSize);
  if (result != SZ_OK) RaiseLzmaError(result);
  uxl::TRC4::Crypt(cipher, header, header, headerSize);
  target.WriteBuffer(header, headerSize);

  EncodeContext context{&source, &cipher, &target, &progress, std::vector<uint8_t>(kBlockSize), nullptr};
  InAdapter in{{ReadInput}, &context};
  OutAdapter out{{WriteOutput}, &context};
  ProgressAdapter progressAdapter{{ReportProgress}, &context};
  result = LzmaEnc_Encode(encoder.get(), &out.Vt, &in.Vt, progress ? &progressAdapter.Vt : nullptr,
                          &kAllocator, &kAllocator);
  if (context.Error) std::rethrow_exception(context.Error);
  if (result != SZ_OK) RaiseLzmaError(result);
}

}  // namespace installer
