/*
 * Checks how the byte buffer's capacity and used count limit each other. A negative capacity
 * throws and keeps the old capacity. Growing keeps the used bytes, shrinking cuts them, and
 * SetUsed clamps into zero to capacity.
 */
#include "uxl/text/byte_buffer.h"

#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <cstring>

namespace uxl {
namespace {

TEST(ByteBufferTest, NegativeCapacityNamesTheClass) {
  try {
    TUXLByteBuffer buffer(-1);
    FAIL();
  } catch (const EArgumentError& e) {
    EXPECT_EQ(e.Message(), u"TUXLByteBuffer");
  }
  TUXLByteBuffer buffer(4);
  EXPECT_THROW(buffer.SetCapacity(-2), EArgumentError);
  EXPECT_EQ(buffer.Capacity(), 4);
}

TEST(ByteBufferTest, CapacityKeepsUsedBytes) {
  TUXLByteBuffer buffer(8);
  std::memcpy(buffer.Data(), "abcdef", 6);
  buffer.SetUsed(6);
  buffer.SetCapacity(16);
  EXPECT_EQ(buffer.Used(), 6);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abcdef", 6), 0);
  buffer.SetCapacity(3);
  EXPECT_EQ(buffer.Used(), 3);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abc", 3), 0);

  // 10 is above the capacity of 3 and clamps to 3; -1 clamps to 0.
  buffer.SetUsed(10);
  EXPECT_EQ(buffer.Used(), 3);
  buffer.SetUsed(-1);
  EXPECT_EQ(buffer.Used(), 0);
}

}  // namespace
}  // namespace uxl
