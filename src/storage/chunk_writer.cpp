/*
 * Gathers pieces into the caller's buffer and writes each full megabyte at the running offset; the
 * CRC, when kept, covers every byte gathered. finish() writes the remainder, and the first error
 * stops all later gathering.
 */
#include "storage/chunk_writer.h"

#include <algorithm>

#include "storage/crc32c.h"

namespace storage {

ChunkWriter::ChunkWriter(platform::File& file, uint64_t offset, std::vector<uint8_t>& buffer, bool checksum)
    : file_(file), offset_(offset), buffer_(buffer), checksum_(checksum) {
  // The buffer is shared with earlier writers, so bytes they left behind must not be written here.
  buffer_.clear();
  buffer_.reserve(kChunk);
}

void ChunkWriter::put(const uint8_t* bytes, size_t count) {
  while (count > 0 && error_ == 0) {
    // With 1,048,000 bytes buffered and a 1000-byte piece, n is 576; that chunk is written and 424
    // bytes start the next.
    const size_t n = std::min(count, kChunk - buffer_.size());
    buffer_.insert(buffer_.end(), bytes, bytes + n);
    if (checksum_) crc_ = crc32c(bytes, n, crc_);
    bytes += n;
    count -= n;
    if (buffer_.size() == kChunk) write_out();
  }
}

void ChunkWriter::put_zeros(uint64_t count) {
  static const std::vector<uint8_t> zeros(kChunk, 0);
  while (count > 0 && error_ == 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, kChunk));
    put(zeros.data(), n);
    count -= n;
  }
}

int ChunkWriter::finish() {
  if (!buffer_.empty()) write_out();
  return error_;
}

void ChunkWriter::write_out() {
  if (error_ == 0) error_ = file_.write_at(offset_, buffer_.data(), buffer_.size()).error;
  offset_ += buffer_.size();
  buffer_.clear();
}

}  // namespace storage
