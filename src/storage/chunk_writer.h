#pragma once
// Bytes handed over in pieces, gathered into a buffer and written to a file
// from a given offset on a megabyte at a time: many small pieces (a batch's
// pages, a journal record's ranges) cost few writes, and a long range is
// never copied whole. With `checksum`, it also keeps the CRC-32C of every
// byte handed over so far.
//
//   ChunkWriter out(file, offset, buffer, false);
//   out.put(bytes, count);  ...
//   int error = out.finish();  // the first write's error, or 0
//
// After a refused write the rest is neither gathered nor written.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace storage {

class ChunkWriter {
 public:
  static constexpr size_t kChunk = size_t{1} << 20;
  // `buffer` is the caller's, so that one buffer serves the writers of one
  // task in turn; a writer that may run while another is half done (a
  // rewrite at a Retry) needs its own.
  ChunkWriter(platform::File& file, uint64_t offset, std::vector<uint8_t>& buffer, bool checksum);

  void put(const uint8_t* bytes, size_t count);
  void put_zeros(uint64_t count);
  uint32_t crc() const { return crc_; }
  int finish();

 private:
  void write_out();

  platform::File& file_;
  uint64_t offset_;
  std::vector<uint8_t>& buffer_;
  bool checksum_;
  uint32_t crc_ = 0;
  int error_ = 0;
};

}  // namespace storage
