/*
 * Parses a whole ZIP archive held in memory into its entries, in central-directory order, so tests
 * can check what a writer produced. Every field is read through small little-endian helpers that
 * bounds-check first. The reader locates the end record, takes the entry count and directory
 * position from it, then for each directory entry reads the matching local header, compares the
 * two, and inflates the data. The result carries each entry's stored header fields next to its
 * bytes, so a test can assert on flags, times and attributes as well as content.
 */
#pragma once
// A small ZIP reader for the tests, written from the format's description and
// independent of the product's writer: it walks the central directory, checks
// every local header against it, inflates each entry with zlib and checks its
// size and CRC. Any inconsistency raises std::runtime_error.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk_test {

struct ZipEntry {
  std::string Name;  // as stored (UTF-8)
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t DosTime = 0;
  uint16_t DosDate = 0;
  uint32_t ExternalAttributes = 0;
  std::string Data;
};

inline std::vector<ZipEntry> ReadZip(const std::vector<unsigned char>& zip) {
  // Throws unless the bytes from at up to at + n lie inside the archive; the test is written as n
  // > size - at so that at + n can never wrap around.
  auto need = [&zip](size_t at, size_t n) {
    if (at > zip.size() || n > zip.size() - at) throw std::runtime_error("zip: truncated");
  };
  auto u16 = [&](size_t at) {
    need(at, 2);
    // Fields are little-endian: the low byte comes first.
    return static_cast<uint16_t>(zip[at] | (zip[at + 1] << 8));
  };
  auto u32 = [&](size_t at) {
    // Built from two checked 16-bit reads, so a 32-bit read that runs past the end also throws
    // "truncated".
    return static_cast<uint32_t>(u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16));
  };
  // 22 bytes is the size of an end record with no trailing comment, the smallest valid archive.
  if (zip.size() < 22) throw std::runtime_error("zip: too short");
  size_t eocd = zip.size() - 22;
  // Scans backwards one byte at a time from the latest place the end record can start, so an
  // archive with a comment after the record is still found.
  while (u32(eocd) != 0x06054b50) {
    if (eocd == 0) throw std::runtime_error("zip: no end of central directory");
    --eocd;
  }
  const uint16_t count = u16(eocd + 10);
  // The count on this disk and the total count must agree, which refuses archives split across
  // several files.
  if (u16(eocd + 8) != count) throw std::runtime_error("zip: entry counts differ");
  size_t at = u32(eocd + 16);
  // The directory must end exactly where the end record starts; for example, offset 100 plus size
  // 46 must equal an end record at 146.
  if (static_cast<size_t>(at) + u32(eocd + 12) != eocd)
    throw std::runtime_error("zip: directory size/offset wrong");
  std::vector<ZipEntry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    if (u32(at) != 0x02014b50) throw std::runtime_error("zip: bad central header");
    ZipEntry e;
    e.Flags = u16(at + 8);
    e.Method = u16(at + 10);
    e.DosTime = u16(at + 12);
    e.DosDate = u16(at + 14);
    const uint32_t crc = u32(at + 16), csize = u32(at + 20), size = u32(at + 24);
    const uint16_t nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
    e.ExternalAttributes = u32(at + 38);
    const size_t local = u32(at + 42);
    need(at + 46, nameLen);
    e.Name.assign(reinterpret_cast<const char*>(&zip[at + 46]), nameLen);
    // Steps past the name, extra and comment fields to the next directory entry.
    at += 46u + nameLen + extraLen + commentLen;

    if (u32(local) != 0x04034b50) throw std::runtime_error("zip: bad local header of " + e.Name);
    // The local header must repeat the directory's flags, method, CRC and both sizes; any
    // difference means the two headers disagree.
    if (u16(local + 6) != e.Flags || u16(local + 8) != e.Method || u32(local + 14) != crc ||
        u32(local + 18) != csize || u32(local + 22) != size)
      throw std::runtime_error("zip: local header differs from directory for " + e.Name);
    const uint16_t localName = u16(local + 26), localExtra = u16(local + 28);
    need(local + 30, localName);
    if (std::string(reinterpret_cast<const char*>(&zip[local + 30]), localName) != e.Name)
      throw std::runtime_error("zip: local name differs for " + e.Name);
    const size_t data = local + 30u + localName + localExtra;
    need(data, csize);
    // Only deflated entries are accepted, so a stored (uncompressed) entry fails here.
    if (e.Method != 8) throw std::runtime_error("zip: not deflated: " + e.Name);
    e.Data.resize(size);
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header or trailer, which is how ZIP
    // stores its data.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("zip: inflateInit2");
    z.next_in = const_cast<Bytef*>(&zip[data]);
    z.avail_in = csize;
    z.next_out = reinterpret_cast<Bytef*>(e.Data.data());
    z.avail_out = size;
    const int rc = inflate(&z, Z_FINISH);
    // Both buffers must be used up exactly, so data that is shorter or longer than the recorded
    // sizes fails even when inflate reports the end of the stream.
    const bool whole = z.avail_in == 0 && z.avail_out == 0;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || !whole) throw std::runtime_error("zip: inflate failed for " + e.Name);
    // crc32(0, nullptr, 0) yields zlib's starting CRC value, and the checksum runs over the
    // inflated bytes.
    if (crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(e.Data.data()), size) != crc)
      throw std::runtime_error("zip: CRC mismatch for " + e.Name);
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace vesk_test
