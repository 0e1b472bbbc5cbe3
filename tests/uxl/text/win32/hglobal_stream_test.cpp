/*
 * Tests a read-only stream over a Windows global memory block. The stream holds a lock on the
 * block for its lifetime and unlocks it on destruction. It reads and seeks with clamping, rejects
 * writes and resizing, and frees the block only when created as its owner.
 */
#include "uxl/text/win32/hglobal_stream.h"

#include "uxl/text/stream_wrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace uxl {
namespace {

// Allocates a movable block and copies the bytes in under a scoped lock; an empty block is never
// locked, and a failed allocation returns null.
HGLOBAL BlockWith(std::string_view bytes) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block && !bytes.empty()) {
    win::GlobalLock lock(block);
    std::memcpy(lock.data(), bytes.data(), bytes.size());
  }
  return block;
}

// GMEM_LOCKCOUNT masks the lock count out of the block's flags.
UINT LockCount(HGLOBAL block) {
  return ::GlobalFlags(block) & GMEM_LOCKCOUNT;
}

TEST(HGlobalReadOnlyStreamTest, ReadsBorrowedBlockAndUnlocksIt) {
  win::UniqueGlobal block(BlockWith("Vesk setup"));
  ASSERT_TRUE(block);
  {
    TUXLHGlobalReadOnlyStream stream(block.get(), false);
    // The stream holds exactly one lock while it is alive.
    EXPECT_EQ(LockCount(block.get()), 1u);
    EXPECT_EQ(stream.GetSize(), 10);
    char text[16] = {};
    EXPECT_EQ(stream.Read(text, sizeof text), 10u);
    EXPECT_EQ(std::string(text), "Vesk setup");
    EXPECT_EQ(stream.Seek(-5, TSeekOrigin::soEnd), 5);
    EXPECT_EQ(stream.Read(text, 3), 3u);
    EXPECT_EQ(std::string(text, 3), "set");
    EXPECT_EQ(stream.Seek(50, TSeekOrigin::soCurrent), 10);
    EXPECT_EQ(stream.Read(text, 1), 0u);
    EXPECT_THROW(stream.Write("x", 1), EUXLCannotModifyReadOnlyStream);
    EXPECT_THROW(stream.SetSize(0), EUXLCannotModifyReadOnlyStream);
  }
  EXPECT_EQ(LockCount(block.get()), 0u);
  // Still ours to use: not freed by the stream.
  win::GlobalLock again(block.get());
  EXPECT_EQ(std::memcmp(again.data(), "Vesk", 4), 0);
}

TEST(HGlobalReadOnlyStreamTest, OwnedBlockIsFreed) {
  HGLOBAL block = BlockWith("data");
  ASSERT_NE(block, nullptr);
  { TUXLHGlobalReadOnlyStream stream(block, true); }
  // GlobalFlags on a freed handle reports GMEM_INVALID_HANDLE.
  EXPECT_EQ(::GlobalFlags(block), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

TEST(HGlobalReadOnlyStreamTest, EmptyBlockReadsAsEmpty) {
  // The stream owns this zero-byte block; size and reads must both give 0.
  TUXLHGlobalReadOnlyStream stream(BlockWith(""), true);
  char c;
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.Read(&c, 1), 0u);
}

}  // namespace
}  // namespace uxl
