// Terminal input bytes, delivered in reads of varying size, through the key
// decoder: no crash, every call returns a key, kBreak or kNeedMore, and what
// waits for more bytes stays shorter than the longest sequence, so endless
// garbage cannot grow the buffer. The Esc wait then settles what is left.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

// The longest unfinished sequence the decoder keeps waiting on.
constexpr size_t kMaxPending = 48;

using platform::KeyDecoder;

// Takes keys until the decoder needs more bytes; each call consumes input,
// so the number of keys is bounded by the bytes fed.
void drain(KeyDecoder& decoder, bool timed_out, size_t fed) {
  for (size_t n = 0;; ++n) {
    int key = decoder.next(timed_out);
    if (key == KeyDecoder::kNeedMore) break;
    if (key < KeyDecoder::kBreak) __builtin_trap();
    if (n > fed) __builtin_trap();  // keys out of nothing
  }
  if (decoder.pending_size() > kMaxPending) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  KeyDecoder decoder(KeyDecoder::Options{.fallback_keys = (data[0] & 0x80) != 0});
  // The first byte sets the read size (1 to 16 bytes) and how often the
  // Esc wait runs out between reads.
  const size_t chunk = (data[0] & 0x0F) + 1;
  const unsigned timeout_every = (data[0] >> 4) & 0x07;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t fed = 0;
  for (unsigned reads = 1; !input.empty(); ++reads) {
    std::string_view piece = input.substr(0, chunk);
    input.remove_prefix(piece.size());
    decoder.feed(piece);
    fed += piece.size();
    drain(decoder, false, fed);
    if (timeout_every != 0 && reads % timeout_every == 0) drain(decoder, true, fed);
  }
  drain(decoder, true, fed);
  if (decoder.pending()) __builtin_trap();  // the wait settles everything
  return 0;
}
