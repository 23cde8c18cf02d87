/*
 * Reads and writes the data file. It holds an 85-byte little-endian header, the field and key
 * tables after it, and fixed-length slots, each a one-byte status and a four-byte link before the
 * record. Out and In encode and decode these parts, and fresh_header and declared_tables give what
 * a declaration expects: the creator writes that, and the checker compares the file with it. A
 * DataFile keeps the decoded header in memory; slot operations change it there, and write_header
 * puts it on disk with a new stamp.
 */
#include "storage/data_file.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/services.h"
#include "storage/day_number.h"
#include "storage/halt.h"

namespace storage {
namespace {

// Sizes of the header's parts, in order; they add up to the 85 bytes.
constexpr int kNameLength = 12;
// The file and record prefix fields are 3 bytes; fresh_header cuts a longer declared prefix to
// this length.
constexpr int kPrefixLength = 3;
// The field widths, in the order encode_data_header writes them, must add up to kHeaderLength, or
// the build fails.
static_assert(2 + 2 + 1 + 4 + 4 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 4 + kNameLength + kNameLength + kPrefixLength +
                  kPrefixLength + 2 + 2 + 4 + 4 + 4 + 2 ==
              kHeaderLength);
constexpr int kEntryNameLength = 16;
// One field-table entry, as field_table writes it: type, 16-byte name, offset, length, digits,
// decimals and two zero words.
static_assert(1 + kEntryNameLength + 2 + 2 + 1 + 1 + 2 + 2 == kFieldEntryLength);
// One key entry: component count, name, flags and key length, followed by its components.
static_assert(1 + kEntryNameLength + 1 + 1 == kKeyEntryLength);
// One component: field type, field number, offset and a one-byte length.
static_assert(1 + 2 + 2 + 1 == kComponentEntryLength);
static_assert(1 + 4 == kSlotPrefixLength);

// Little-endian writer and reader over a byte buffer.
class Out {
 public:
  explicit Out(std::vector<uint8_t>& b) : b_(b) {}
  // Appends the low byte only; u16 and u32 build on it low byte first, so 0x1234 is written as 34
  // 12.
  Out& u8(uint32_t v) {
    b_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Out& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Out& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Out& text(std::string_view s, size_t width) {
    // Pads with spaces up to width and cuts longer text at width.
    for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : ' ');
    return *this;
  }
  template <size_t N>
  Out& chars(const std::array<char, N>& a) {
    // Writes all N characters of the array, spaces included.
    return text(std::string_view(a.data(), N), N);
  }

 private:
  std::vector<uint8_t>& b_;
};

class In {
 public:
  explicit In(const uint8_t* p) : p_(p) {}
  // The caller must supply enough bytes: kHeaderLength for a header, 5 for a slot prefix.
  uint8_t u8() { return *p_++; }
  uint16_t u16() {
    uint16_t lo = u8();
    return static_cast<uint16_t>(lo | (u8() << 8));
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (static_cast<uint32_t>(u16()) << 16);
  }
  template <size_t N>
  void chars(std::array<char, N>& a) {
    for (char& c : a) c = static_cast<char>(u8());
  }

 private:
  const uint8_t* p_;
};

}  // namespace

std::vector<uint8_t> encode_data_header(const DataHeader& h) {
  std::vector<uint8_t> b;
  b.reserve(kHeaderLength);
  Out o(b);
  // The same field order as decode_data_header reads, so the two must change together.
  o.u16(h.signature).u16(h.attributes).u8(h.key_count).u32(h.slot_count).u32(h.deleted_count);
  o.u16(h.field_count).u16(h.picture_count).u16(h.array_count).u16(h.slot_length);
  o.u32(h.data_offset).u32(h.highest).u32(h.lowest).u32(h.free_chain);
  o.chars(h.record_name).chars(h.memo_name).chars(h.file_prefix).chars(h.record_prefix);
  o.u16(h.memo_setting).u16(h.memo_setting2).u32(h.reserved).u32(h.stamp.time).u32(h.stamp.date);
  o.u16(h.check_word);
  assert(b.size() == kHeaderLength);
  return b;
}

// p must point at kHeaderLength readable bytes.
DataHeader decode_data_header(const uint8_t* p) {
  DataHeader h;
  In i(p);
  h.signature = i.u16();
  h.attributes = i.u16();
  h.key_count = i.u8();
  h.slot_count = i.u32();
  h.deleted_count = i.u32();
  h.field_count = i.u16();
  h.picture_count = i.u16();
  h.array_count = i.u16();
  h.slot_length = i.u16();
  h.data_offset = i.u32();
  h.highest = i.u32();
  h.lowest = i.u32();
  h.free_chain = i.u32();
  i.chars(h.record_name);
  i.chars(h.memo_name);
  i.chars(h.file_prefix);
  i.chars(h.record_prefix);
  h.memo_setting = i.u16();
  h.memo_setting2 = i.u16();
  h.reserved = i.u32();
  h.stamp.time = i.u32();
  h.stamp.date = i.u32();
  h.check_word = i.u16();
  return h;
}

namespace {

// One entry per field, in declaration order; the two trailing words are always zero.
std::vector<uint8_t> field_table(const FileDef& def) {
  std::vector<uint8_t> b;
  Out o(b);
  for (const FieldDef* f : def.fields) {
    o.u8(static_cast<uint8_t>(f->type)).text(f->name, kEntryNameLength).u16(f->offset).u16(f->length);
    o.u8(f->digits).u8(f->decimals).u16(0).u16(0);
  }
  return b;
}

std::vector<uint8_t> key_entry(const KeyDef& key) {
  std::vector<uint8_t> b;
  Out o(b);
  o.u8(key.component_count).text(key.name, kEntryNameLength).u8(key.flags).u8(key.length);
  for (int c = 0; c < key.component_count; ++c) {
    // The component's length is stored in a single byte.
    const FieldDef& f = *key.components[static_cast<size_t>(c)];
    o.u8(static_cast<uint8_t>(f.type)).u16(f.number).u16(f.offset).u8(f.length);
  }
  return b;
}

}  // namespace

// The bytes between the header and the first slot: the field table, then each key's entry with its
// components, in declaration order. create_data_file writes the same sequence.
std::vector<uint8_t> declared_tables(const FileDef& def) {
  std::vector<uint8_t> b = field_table(def);
  for (const KeyDef* key : def.keys) {
    std::vector<uint8_t> entry = key_entry(*key);
    b.insert(b.end(), entry.begin(), entry.end());
  }
  return b;
}

bool written_status(uint8_t status) {
  // The status must carry kSlotAdded and no bit beyond added, changed and deleted: added with
  // deleted passes, while a bare deleted bit or any extra bit fails.
  return (status & kSlotAdded) && (status & ~(kSlotAdded | kSlotChanged | kSlotDeleted)) == 0;
}

namespace {

void sleep_one_second() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

// Set by set_wait_handler; while it is null and no hook is given, open_data_file sleeps one second
// between header reads.
WaitHandler wait_handler = nullptr;

// Reads the header of an opening file; stops with 36 when it is short or not
// a data file.
DataHeader read_header(platform::File& file, std::string_view stop_text) {
  uint8_t bytes[kHeaderLength];
  platform::IoResult r = file.read_at(0, bytes, sizeof bytes);
  // An operating-system error stops through halt_io; only a short file or a wrong signature gives
  // kInvalidDataFile with the caller's stop text.
  if (r.error) halt_io(file.path(), as_os_error(r.error));
  if (r.bytes < sizeof bytes) halt(std::string(stop_text), kInvalidDataFile);
  DataHeader h = decode_data_header(bytes);
  if (h.signature != kDataSignature) halt(std::string(stop_text), kInvalidDataFile);
  return h;
}

}  // namespace

WaitHandler set_wait_handler(WaitHandler handler) {
  WaitHandler previous = wait_handler;
  wait_handler = handler;
  return previous;
}

Stamp next_stamp(const Stamp& previous) {
  platform::Clock* clock = platform::services().clock;
  // Without a clock the zero DateTime is used.
  platform::DateTime now = clock ? clock->now() : platform::DateTime{};
  Stamp s;
  // Hundredths since midnight plus one. At 14:07:09.25 this is ((14*60+7)*60+9)*100+25+1 =
  // 5082926.
  s.time = static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths + 1);
  s.date = static_cast<uint32_t>(day_number(now.year, now.month, now.day));
  // When the time equals the previous stamp's and the low byte of the date agrees, the time is
  // bumped by one, so two such writes still differ.
  if (s.time == previous.time && (s.date & 0xFF) == (previous.date & 0xFF)) ++s.time;
  return s;
}

// Counts, slot length and data offset come from the declaration, and the text fields are
// space-filled, with a record name of RECORD. All other fields, including the slot count, the
// deleted count and the free chain, keep DataHeader's defaults.
DataHeader fresh_header(const FileDef& def) {
  DataHeader h;
  h.attributes = def.attributes;
  h.key_count = static_cast<uint8_t>(def.keys.size());
  h.field_count = static_cast<uint16_t>(def.fields.size());
  h.slot_length = static_cast<uint16_t>(def.record_length + kSlotPrefixLength);
  h.data_offset = data_offset(def);
  h.record_name.fill(' ');
  std::memcpy(h.record_name.data(), "RECORD", 6);
  h.memo_name.fill(' ');
  h.file_prefix.fill(' ');
  std::memcpy(h.file_prefix.data(), def.prefix.data(), std::min<size_t>(def.prefix.size(), kPrefixLength));
  h.record_prefix.fill(' ');
  return h;
}

DataFile::DataFile(const FileDef& def, std::unique_ptr<platform::File> file, bool read_only,
                   const DataHeader& header)
    : def_(&def), file_(std::move(file)), read_only_(read_only), header_(header) {}

// Replaces the in-memory header unconditionally and stops with stop_text when the file is short or
// its signature is wrong.
void DataFile::reload_header(std::string_view stop_text) { header_ = read_header(*file_, stop_text); }

uint32_t DataFile::records() const {
  // A header counting more deleted slots than slots gives 0 rather than wrapping the unsigned
  // subtraction.
  return header_.deleted_count > header_.slot_count ? 0 : header_.slot_count - header_.deleted_count;
}

uint64_t DataFile::slot_offset(uint32_t n) const {
  // Slots are numbered from 1: slot 1 starts at data_offset, and slot n at data_offset + (n-1) *
  // slot_length.
  return header_.data_offset + static_cast<uint64_t>(n - 1) * header_.slot_length;
}

void DataFile::os_halt(platform::OsError error, SourcePlace where) const { halt_io(path(), error, where); }

void DataFile::read_exact(uint64_t offset, void* buffer, size_t count) {
  platform::IoResult r = file_->read_at(offset, buffer, count);
  if (r.error) os_halt(as_os_error(r.error));
  // A short read means the file ends inside the range and is taken as a damaged file.
  if (r.bytes < count) halt(path(), kInvalidDataFile);
}

void DataFile::write_exact(uint64_t offset, const void* buffer, size_t count) {
  platform::IoResult r = file_->write_at(offset, buffer, count);
  if (r.error) os_halt(as_os_error(r.error));
}

void DataFile::check_slot(uint32_t n) const {
  // Valid slot numbers are 1 to the slot_count of the header in memory.
  if (n == 0 || n > header_.slot_count) halt(path(), kInvalidDataFile);
}

SlotPrefix DataFile::read_prefix(uint32_t n) {
  check_slot(n);
  uint8_t b[kSlotPrefixLength];
  read_exact(slot_offset(n), b, sizeof b);
  In i(b);
  SlotPrefix p;
  p.status = i.u8();
  p.link = i.u32();
  return p;
}

uint8_t DataFile::read_status(uint32_t n) {
  uint8_t status = 0;
  // Unlike read_prefix, this does not check n; free_slot passes only numbers inside 1..slot_count.
  read_exact(slot_offset(n), &status, 1);
  return status;
}

SlotRead DataFile::read_slot(uint32_t n, Record& rec) {
  assert(&rec.def() == def_);
  // Out of range is a result here, not a stop.
  if (n == 0 || n > header_.slot_count) return SlotRead::kOutOfRange;
  auto bytes = rec.bytes();
  // Prefix and record in one read (a sequential pass makes one system call
  // per record), into a copy so that a slot cut short leaves the buffer as
  // it was. A deleted slot needs only its prefix, so a short read is an
  // error only for a live one.
  std::array<uint8_t, kSlotPrefixLength + kMaxRecordLength> copy;
  const size_t want = kSlotPrefixLength + bytes.size();
  platform::IoResult r = file_->read_at(slot_offset(n), copy.data(), want);
  if (r.error) os_halt(as_os_error(r.error));
  if (r.bytes < kSlotPrefixLength) halt(path(), kInvalidDataFile);
  if (copy[0] & kSlotDeleted) return SlotRead::kDeleted;
  if (r.bytes < want) halt(path(), kInvalidDataFile);
  std::memcpy(bytes.data(), copy.data() + kSlotPrefixLength, bytes.size());
  return SlotRead::kLive;
}

void DataFile::write_slot(uint32_t n, const SlotPrefix& prefix, const Record& rec) {
  assert(&rec.def() == def_);
  check_slot(n);
  std::vector<uint8_t> b;
  b.reserve(kSlotPrefixLength + rec.bytes().size());
  // Prefix and record go out in one write: the status byte, then the link low byte first.
  Out(b).u8(prefix.status).u32(prefix.link);
  b.insert(b.end(), rec.bytes().begin(), rec.bytes().end());
  write_exact(slot_offset(n), b.data(), b.size());
}

uint32_t DataFile::add_record(const Record& rec) {
  uint32_t n = 0;
  // A freed slot is reused only when the declaration asks for it and the chain head really is
  // deleted. Otherwise, or when the chain is empty, the record goes into a new slot at the end.
  if ((header_.attributes & kAttrReuseSlots) && header_.free_chain != 0) {
    SlotPrefix head = read_prefix(header_.free_chain);
    if (head.status & kSlotDeleted) {
      n = header_.free_chain;
      header_.free_chain = head.link;
      // Decremented only while positive, so a header already counting 0 stays at 0.
      if (header_.deleted_count > 0) --header_.deleted_count;
    }
  }
  if (n == 0) n = ++header_.slot_count;
  write_slot(n, SlotPrefix{kSlotAdded, 0}, rec);
  // Adding to an empty file gives slot 1, and both highest and lowest become 1, because a lowest
  // of 0 means none.
  if (n > header_.highest) header_.highest = n;
  if (n < header_.lowest || header_.lowest == 0) header_.lowest = n;
  return n;
}

void DataFile::free_slot(uint32_t n) {
  SlotPrefix p = read_prefix(n);
  // Freeing a slot that is already deleted changes nothing, so no slot enters the chain twice.
  if (p.status & kSlotDeleted) return;
  // Sets the deleted bit, keeps the added and changed bits and drops kSlotHeld.
  p.status = static_cast<uint8_t>((p.status | kSlotDeleted) & ~kSlotHeld);
  // The slot becomes the new head and links to the old one, so freeing 2 and then 5 gives the
  // chain 5, 2, 0.
  p.link = header_.free_chain;
  uint8_t b[kSlotPrefixLength];
  b[0] = p.status;
  pack_long(b + 1, static_cast<int32_t>(p.link));
  write_exact(slot_offset(n), b, sizeof b);
  header_.free_chain = n;
  ++header_.deleted_count;

  // When the highest live slot goes, the slots below are read one status at a time until a live
  // one is found; if none is, highest stays 0.
  if (n == header_.highest) {
    header_.highest = 0;
    for (uint32_t k = n - 1; k >= 1; --k)
      if (!(read_status(k) & kSlotDeleted)) {
        header_.highest = k;
        break;
      }
  }
  // The same search for the lowest runs upward to slot_count.
  if (n == header_.lowest) {
    header_.lowest = 0;
    for (uint32_t k = n + 1; k <= header_.slot_count; ++k)
      if (!(read_status(k) & kSlotDeleted)) {
        header_.lowest = k;
        break;
      }
  }
}

// Stops when anything this handle relies on has changed: the signature, slot length, data offset
// or key count. Otherwise the whole encoded header, stamp included, is compared, and the disk copy
// is adopted only if it differs. The result tells the caller whether the file moved.
bool DataFile::reload_header() {
  uint8_t bytes[kHeaderLength];
  platform::IoResult r = file_->read_at(0, bytes, sizeof bytes);
  if (r.error) os_halt(as_os_error(r.error));
  if (r.bytes < sizeof bytes) halt(path(), kInvalidDataFile);
  const DataHeader h = decode_data_header(bytes);
  if (h.signature != kDataSignature || h.slot_length != header_.slot_length ||
      h.data_offset != header_.data_offset || h.key_count != header_.key_count)
    halt(path(), kInvalidDataFile);
  if (encode_data_header(h) == encode_data_header(header_)) return false;
  header_ = h;
  return true;
}

void DataFile::write_header() {
  // Every write takes a new stamp from next_stamp, which differs from the one before it.
  header_.stamp = next_stamp(header_.stamp);
  std::vector<uint8_t> b = encode_data_header(header_);
  write_exact(0, b.data(), b.size());
}

void DataFile::flush() {
  if (int error = file_->flush()) os_halt(as_os_error(error));
}

// Returns the flush error instead of stopping on it.
int DataFile::try_flush() { return file_->flush(); }

void DataFile::read_slots(uint32_t first, uint32_t count, uint8_t* out) {
  // Reads count slots from first in one read; out must hold count * slot_length bytes, and a read
  // past the end stops.
  read_exact(slot_offset(first), out, static_cast<size_t>(count) * header_.slot_length);
}

void DataFile::cut_unreferenced_tail() {
  int error = 0;
  // Removes the bytes after the last slot the header counts, then flushes; a file no longer than
  // that is left alone.
  const uint64_t end = header_.data_offset + uint64_t{header_.slot_count} * header_.slot_length;
  const uint64_t length = file_->size(error);
  if (error) os_halt(as_os_error(error));
  if (length <= end) return;
  if (int e = file_->truncate(end)) os_halt(as_os_error(e));
  if (int e = file_->flush()) os_halt(as_os_error(e));
}

bool DataFile::slots_fit() {
  // True only when the data offset is the declared one and the file is long enough for every
  // counted slot; bytes after them do not matter.
  if (header_.data_offset != data_offset(*def_)) return false;
  int error = 0;
  const uint64_t length = file_->size(error);
  if (error) os_halt(as_os_error(error));
  return header_.data_offset + uint64_t{header_.slot_count} * header_.slot_length <= length;
}

// Rebuilds the header from the slots. It takes the declared data offset, cuts the file after the
// last slot with a valid status and turns each unwritten slot before it into a deleted one. It
// then recounts deleted, highest and lowest, relinks the free chain and writes the header.
DataFile::Repair DataFile::repair_header() {
  Repair repair;
  header_.data_offset = data_offset(*def_);
  const uint32_t slot_length = header_.slot_length;
  int error = 0;
  const uint64_t length = file_->size(error);
  if (error) os_halt(as_os_error(error));
  const uint64_t room = length > header_.data_offset ? length - header_.data_offset : 0;
  // Only whole slots after the data offset are counted, capped at UINT32_MAX; a trailing partial
  // slot is left out.
  uint32_t slots = static_cast<uint32_t>(std::min<uint64_t>(room / slot_length, UINT32_MAX));
  constexpr uint32_t kBlockBytes = 1 << 20;
  // Slots per read of about 1 MiB, at least one. With 184-byte slots this is 1048576 / 184 = 5698.
  const uint32_t per_block = std::max<uint32_t>(1, kBlockBytes / slot_length);
  std::vector<uint8_t> block(size_t{per_block} * slot_length);

  // The last written slot, searched from the end; the file is cut after it,
  // which also drops a partial slot.
  uint32_t last = 0;
  // Reads blocks backwards from the end, scanning each from its last slot, and stops at the first
  // written status; last stays 0 when there is none.
  for (uint32_t end = slots; end > 0 && last == 0;) {
    const uint32_t count = std::min(per_block, end);
    const uint32_t first = end - count + 1;
    read_slots(first, count, block.data());
    for (uint32_t i = count; i-- > 0;) {
      if (written_status(block[size_t{i} * slot_length])) {
        last = first + i;
        break;
      }
    }
    end = first - 1;
  }
  const uint64_t keep = header_.data_offset + uint64_t{last} * slot_length;
  if (keep < length) {
    repair.cut_slots = slots - last;
    // cut_bytes is the partial slot, cut_slots the whole slots after the last written one. With 10
    // whole slots plus 7 bytes and slot 8 the last written, these are 2 and 7.
    repair.cut_bytes = static_cast<uint32_t>(room % slot_length);
    if (int e = file_->truncate(keep)) os_halt(as_os_error(e));
  }
  slots = last;
  header_.slot_count = slots;

  // Status byte and link of every slot kept, read in large blocks; a slot
  // never written among them becomes a deleted one.
  std::vector<uint8_t> status(size_t{slots} + 1, 0);
  std::vector<uint32_t> link(size_t{slots} + 1, 0);
  std::vector<bool> rewrite(size_t{slots} + 1, false);
  for (uint32_t n = 1; n <= slots;) {
    uint32_t count = std::min(per_block, slots - n + 1);
    read_slots(n, count, block.data());
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* p = block.data() + size_t{i} * slot_length;
      status[n + i] = p[0];
      In in(p + 1);
      link[n + i] = in.u32();
      if (!written_status(p[0])) {
        // Such a slot is marked added and deleted, which written_status accepts, and its prefix is
        // rewritten even if its link already fits.
        status[n + i] = kSlotAdded | kSlotDeleted;
        rewrite[n + i] = true;
        repair.freed.push_back(n + i);
      }
    }
    n += count;
  }

  uint32_t deleted = 0;
  header_.highest = 0;
  header_.lowest = 0;
  for (uint32_t n = 1; n <= slots; ++n) {
    if (status[n] & kSlotDeleted) {
      ++deleted;
    } else {
      if (header_.lowest == 0) header_.lowest = n;
      header_.highest = n;
    }
  }
  header_.deleted_count = deleted;

  // The chain as far as it still holds, then the deleted slots it misses.
  std::vector<uint32_t> chain;
  std::vector<bool> in_chain(size_t{slots} + 1, false);
  // Follows the old chain only while each slot is in range, deleted and not yet seen, so a loop or
  // a link to a live slot ends it there.
  for (uint32_t n = header_.free_chain; n >= 1 && n <= slots && (status[n] & kSlotDeleted) && !in_chain[n];
       n = link[n]) {
    chain.push_back(n);
    in_chain[n] = true;
  }
  // Deleted slots the chain missed are appended in slot order.
  for (uint32_t n = 1; n <= slots; ++n)
    if ((status[n] & kSlotDeleted) && !in_chain[n]) chain.push_back(n);
  for (size_t i = 0; i < chain.size(); ++i) {
    const uint32_t want = i + 1 < chain.size() ? chain[i + 1] : 0;
    // Only prefixes whose link changes, or that were never written, are written; the last slot on
    // the chain links to 0.
    if (link[chain[i]] == want && !rewrite[chain[i]]) continue;
    uint8_t b[kSlotPrefixLength];
    b[0] = status[chain[i]];
    pack_long(b + 1, static_cast<int32_t>(want));
    write_exact(slot_offset(chain[i]), b, sizeof b);
  }
  header_.free_chain = chain.empty() ? 0 : chain[0];
  // write_header also gives the repaired header a new stamp.
  write_header();
  return repair;
}

OpenResult open_data_file(const FileDef& def, const std::string& path, std::string_view stop_text,
                          const WaitHook& wait) {
  platform::Files& files = *platform::services().files;
  OpenResult result;
  int error = 0;
  bool read_only = false;
  // Opening for writing while denying others write access comes first. If that is refused, the
  // file is opened read-only, and the refusal's error is kept on the DataFile.
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kReadWriteDenyWrite, error);
  const int write_refusal = error;
  if (!file) {
    file = files.open(path, platform::Access::kReadOnly, error);
    if (!file) {
      result.code = os_code(as_os_error(error));
      return result;
    }
    read_only = true;
  }

  DataHeader h = read_header(*file, stop_text);
  bool waited = false;
  // A set lock attribute or a nonzero reserved word keeps the open waiting; the header is read
  // again after each wait until both are clear.
  while ((h.attributes & kAttrLocked) || h.reserved != 0) {
    waited = true;
    // A caller's wait hook comes first, then the global handler (told true on each wait and false
    // once at the end), then a one-second sleep.
    if (wait)
      wait();
    else if (wait_handler)
      wait_handler(path, true);
    else
      sleep_one_second();
    h = read_header(*file, stop_text);
  }
  // The end notice goes only to the global handler, and only when it was the one that waited.
  if (waited && !wait && wait_handler) wait_handler(path, false);
  // Slots overlapping the header would overwrite it.
  if (h.data_offset < kHeaderLength) halt(std::string(stop_text), kInvalidDataFile);
  if (h.attributes & kAttrRefused) {
    result.code = kDataFileMismatch;
    return result;  // the handle closes here
  }
  // Slot length, key count and the declared attribute bit must match the declaration, or the open
  // stops with kInvalidRecordDeclaration; other header fields are not compared here.
  if (h.slot_length != def.record_length + kSlotPrefixLength || h.key_count != def.keys.size() ||
      (h.attributes & kAttrDeclared) != (def.attributes & kAttrDeclared))
    halt(std::string(stop_text), kInvalidRecordDeclaration);

  // A read-only open succeeds, with kOpenedReadOnly as its code.
  result.code = read_only ? kOpenedReadOnly : kNoError;
  result.file = std::make_unique<DataFile>(def, std::move(file), read_only, h);
  if (read_only) result.file->set_write_refusal(write_refusal);
  return result;
}

platform::OsError create_data_file(const FileDef& def, const std::string& path,
                                   const KeyWrittenHook& key_written) {
  platform::Files& files = *platform::services().files;
  int error = 0;
  // A failed open returns the operating-system error, while a later write failure stops through
  // halt_io.
  std::unique_ptr<platform::File> file = files.open(path, platform::Access::kCreate, error);
  if (!file) return as_os_error(error);

  // Writes b at offset and returns the offset just past it, so the parts are laid down end to end.
  auto write = [&](uint64_t offset, const std::vector<uint8_t>& b) {
    platform::IoResult r = file->write_at(offset, b.data(), b.size());
    if (r.error) halt_io(path, as_os_error(r.error));
    return offset + b.size();
  };
  DataHeader h = fresh_header(def);
  h.stamp = next_stamp(Stamp{});
  uint64_t at = write(0, encode_data_header(h));
  at = write(at, field_table(def));
  for (const KeyDef* key : def.keys) {
    at = write(at, key_entry(*key));
    // key_written is told of each key after its entry is written, in declaration order.
    if (key_written) key_written(*key);
  }
  // The header and tables must end exactly where the first slot begins.
  assert(at == data_offset(def));
  if (int e = file->flush()) halt_io(path, as_os_error(e));
  return platform::kOk;
}

}  // namespace storage
