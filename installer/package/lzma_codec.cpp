#include "installer/package/lzma_codec.h"

#include "uxl/utils/exception.h"

#include <LzmaDec.h>
#include <LzmaEnc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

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
  const uint8_t* Input;
  size_t Length;
  size_t Position = 0;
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
  const size_t n = std::min(*size, c.Length - c.Position);
  if (n != 0) std::memcpy(buffer, c.Input + c.Position, n);
  c.Position += n;
  *size = n;
  return SZ_OK;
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

}  // namespace

void RaiseLzmaError(int code) {
  const std::string text = "LZMA Error (" + std::to_string(code) + ")";
  throw uxl::EInvalidOperation(std::u16string(text.begin(), text.end()));
}

void DecodeEncipheredLzma(uxl::TStream& source, uxl::TRC4State& cipher, uint32_t size,
                          std::vector<uint8_t>& output) {
  output.clear();
  uint8_t props[LZMA_PROPS_SIZE];
  if (ReadFully(source, props, sizeof props) != sizeof props) return;
  uxl::TRC4::Crypt(cipher, props, props, sizeof props);

  CLzmaDec decoder;
  LzmaDec_Construct(&decoder);
  // The output buffer is the dictionary: the whole payload stays in memory
  // anyway, so no window of the stated dictionary size is allocated.
  const SRes allocated = LzmaDec_AllocateProbs(&decoder, props, LZMA_PROPS_SIZE, &kAllocator);
  if (allocated != SZ_OK) RaiseLzmaError(allocated);
  ProbsGuard guard{&decoder};
  if (size == 0) return;

  const uint64_t left = BytesLeft(source);
  uint64_t capacity = size;
  if (left < capacity / kMaxExpansion) capacity = std::max<uint64_t>(left * kMaxExpansion, kBlockSize);
  capacity = std::min<uint64_t>(capacity, size);
  output.resize(static_cast<size_t>(capacity));
  decoder.dic = output.data();
  decoder.dicBufSize = output.size();
  LzmaDec_Init(&decoder);

  std::vector<uint8_t> block(kBlockSize);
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
      blockLen = source.Read(block.data(), block.size());
      blockPos = 0;
      if (blockLen == 0)
        inputEnded = true;
      else
        uxl::TRC4::Crypt(cipher, block.data(), block.data(), blockLen);
    }
    SizeT consumed = blockLen - blockPos;
    const SizeT before = decoder.dicPos;
    ELzmaStatus status;
    const SRes result = LzmaDec_DecodeToDic(&decoder, decoder.dicBufSize, block.data() + blockPos, &consumed,
                                            LZMA_FINISH_ANY, &status);
    blockPos += consumed;
    if (result == SZ_ERROR_DATA) break;
    if (result != SZ_OK) RaiseLzmaError(result);
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) break;
    if (consumed == 0 && decoder.dicPos == before && (inputEnded || blockPos < blockLen)) break;
  }
  output.resize(decoder.dicPos);
}

void EncodeEncipheredLzma(const uint8_t* input, size_t length, int level, uxl::TRC4State& cipher,
                          uxl::TStream& target, const TLzmaProgress& progress) {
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

  EncodeContext context{input,  length, 0, &cipher, &target, &progress, std::vector<uint8_t>(kBlockSize),
                        nullptr};
  InAdapter in{{ReadInput}, &context};
  OutAdapter out{{WriteOutput}, &context};
  ProgressAdapter progressAdapter{{ReportProgress}, &context};
  result = LzmaEnc_Encode(encoder.get(), &out.Vt, &in.Vt, progress ? &progressAdapter.Vt : nullptr,
                          &kAllocator, &kAllocator);
  if (context.Error) std::rethrow_exception(context.Error);
  if (result != SZ_OK) RaiseLzmaError(result);
}

}  // namespace installer
