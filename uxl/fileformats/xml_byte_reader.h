#pragma once
// Bounds-checked reading of the binary XML forms from memory: every count and
// length is checked against the bytes that remain before anything is read or
// allocated for it.

#include "uxl/text/stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace uxl {

class TXMLByteReader {
 public:
  explicit TXMLByteReader(std::string_view data) noexcept : Data_(data), Limit_(data.size()) {}

  size_t Position() const noexcept { return Pos_; }
  size_t Remaining() const noexcept { return Limit_ - Pos_; }
  // Moves to Position (at most the limit); raises like a short read when past it.
  void Seek(size_t position);
  // Reads stop at End (at most the data's size).
  void SetLimit(size_t end) noexcept { Limit_ = end < Data_.size() ? end : Data_.size(); }

  uint8_t ReadByte();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  int64_t ReadInt64();
  // Unsigned 32 bits in 7-bit groups, lowest first; a sixth byte or bits beyond 32 are damage.
  uint32_t ReadVarInt();
  std::string_view ReadBytes(size_t count);
  std::u16string ReadUtf16(size_t units);
  // Raises like a short read unless Count items of at least MinBytes each can still follow.
  void RequireItems(uint64_t count, size_t minBytes) const;

 private:
  [[noreturn]] static void Truncated();

  std::string_view Data_;
  size_t Pos_ = 0;
  size_t Limit_;
};

}  // namespace uxl
