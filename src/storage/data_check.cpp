/*
 * Checks a data file against its declaration without changing it. A Checker reads the header
 * first; only when that can be read and its layout fits does it run the remaining checks, in a
 * fixed order, each adding numbered problems to one DataCheck. The slot pass records which slots
 * are deleted, their links and the last slot number read, and the free-chain check that follows
 * depends on all three. Every problem is counted, but only the first limit are kept with their
 * text.
 */
#include "storage/data_check.h"

#include <sstream>

#include "storage/data_file.h"
#include "storage/data_scan.h"
#include "storage/field_storage.h"

namespace storage {
namespace {

// Whether `bytes` hold a DECIMAL(digits, decimals) as the packer writes it.
bool packed_decimal(const uint8_t* bytes, int digits, int decimals) {
  // Each byte holds two nibbles, high first: nibble 0 is the sign, the next digits + decimals
  // nibbles are digits, and any left up to the stored length are padding.
  const int nibbles = 2 * decimal_length(digits, decimals);
  auto nibble = [&](int i) { return i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 0x0F; };
  const int sign = nibble(0);
  // Only 0 and 8 are accepted as signs.
  if (sign != 0 && sign != 8) return false;
  bool zero = true;
  for (int i = 1; i <= digits + decimals; ++i) {
    if (nibble(i) > 9) return false;
    zero = zero && nibble(i) == 0;
  }
  // Padding nibbles after the digits, such as the low half of a last byte the digits leave half
  // used, must be zero.
  for (int i = digits + decimals + 1; i < nibbles; ++i)
    if (nibble(i) != 0) return false;
  // A value whose digits are all zero but whose sign is 8 is a negative zero and fails.
  return !(zero && sign == 8);
}

class Checker {
 public:
  Checker(platform::File& file, const FileDef& def, size_t limit, const LiveRecordVisitor& each_live)
      : file_(file), def_(def), limit_(limit), each_live_(each_live) {}

  DataCheck run() {
    // An unreadable header or a layout that does not fit yields only that one problem, and
    // slots_checked stays false.
    if (!read_header()) return std::move(result_);
    result_.slots_checked = true;
    result_.slot_count = h_.slot_count;
    check_fixed_fields();
    check_tables();
    check_length();
    check_slots();
    check_counts();
    check_free_chain();
    return std::move(result_);
  }

 private:
  template <typename... Args>
  void report(int invariant, uint32_t slot, const Args&... args) {
    ++result_.problem_count;
    // Every call is counted; only the first limit_ problems are formatted and kept.
    if (result_.problems.size() >= limit_) return;
    std::ostringstream s;
    (s << ... << args);
    result_.problems.push_back(DataProblem{invariant, slot, s.str()});
  }

  bool read_header() {
    std::string fault;
    const HeaderRead read = read_stored_header(file_, def_, h_, fault);
    if (read == HeaderRead::kOk) return true;
    // kUnreadable maps to invariant 1 and every other failure to invariant 2; the fault text from
    // read_stored_header becomes the report.
    report(read == HeaderRead::kUnreadable ? 1 : 2, 0, fault);
    return false;
  }

  void check_fixed_fields() {
    // This is the header a fresh file of the declaration would hold. Only fields that no change
    // writes are compared, so counts, chain and stamp may differ.
    const DataHeader want = fresh_header(def_);
    const struct {
      const char* what;
      bool same;
    } fields[] = {
        {"attribute word", h_.attributes == want.attributes},
        {"number of keys", h_.key_count == want.key_count},
        {"number of fields", h_.field_count == want.field_count},
        {"number of pictures", h_.picture_count == want.picture_count},
        {"number of arrays", h_.array_count == want.array_count},
        {"record name", h_.record_name == want.record_name},
        {"memo file name", h_.memo_name == want.memo_name},
        {"file prefix", h_.file_prefix == want.file_prefix},
        {"record prefix", h_.record_prefix == want.record_prefix},
        {"memo settings", h_.memo_setting == want.memo_setting && h_.memo_setting2 == want.memo_setting2},
        {"reserved field", h_.reserved == want.reserved},
        {"check word", h_.check_word == want.check_word},
    };
    for (const auto& f : fields)
      if (!f.same) report(3, 0, "header: ", f.what, " differs from the declaration");
  }

  void check_tables() {
    const std::vector<uint8_t> want = declared_tables(def_);
    // Compares from just after the header and stops where the file's raw bytes end; only the first
    // differing byte is reported.
    for (size_t i = 0; i < want.size() && kHeaderLength + i < h_.raw.size(); ++i) {
      if (h_.raw[kHeaderLength + i] != want[i]) {
        report(4, 0, "field or key table differs from the declaration at byte ", kHeaderLength + i);
        return;
      }
    }
  }

  void check_length() {
    // Widened to 64 bits so that count times slot length cannot wrap. The one comparison catches
    // both missing slots and trailing bytes.
    const uint64_t expected = h_.data_offset + uint64_t{h_.slot_count} * h_.slot_length;
    if (h_.file_size != expected)
      report(5, 0, "length ", h_.file_size, " bytes, the header's ", h_.slot_count, " slots make ", expected);
  }

  // Status bytes, the deleted slots and their links, highest and lowest in
  // use, and the records of live slots.
  void check_slots() {
    // Sized by the slots the file holds, not by the header's count.
    const uint32_t held = slots_in_file(h_);
    // Indexed by slot number from 1, one past the slots the file holds, so a header count larger
    // than the file cannot index past them.
    deleted_.assign(size_t{held} + 1, false);
    links_.assign(size_t{held} + 1, 0);
    const bool readable = for_each_slot(file_, h_, [&](const StoredSlot& s) { check_slot(s); });
    if (!readable) report(1, 0, "slots cannot be read");
    // Slots are numbered in order, so the last number seen tells how many the file gave.
    if (slots_read_ < h_.slot_count)
      report(5, 0, "only ", slots_read_, " of ", h_.slot_count, " slots are in the file");
  }

  void check_slot(const StoredSlot& s) {
    // The last slot number seen bounds the free-chain check later.
    slots_read_ = s.number;
    if (!written_status(s.status))
      report(6, s.number, "slot ", s.number, ": status byte 0x", std::hex, int{s.status}, std::dec,
             " is not one this program writes");
    // A deleted slot keeps its link for the chain check, and its record bytes are not examined.
    if (s.status & kSlotDeleted) {
      deleted_[s.number] = true;
      links_[s.number] = s.link;
      ++result_.deleted;
      return;
    }
    ++result_.live;
    highest_ = s.number;
    // Slots arrive in order, so the first live one is the lowest and the last live one the
    // highest.
    if (!lowest_) lowest_ = s.number;
    check_record(s);
    // each_live_ sees a record after its own check, including a record that failed invariant 14.
    if (each_live_) each_live_(s.number, s.record);
  }

  void check_record(const StoredSlot& s) {
    for (const FieldDef* f : def_.fields)
      if (f->type == FieldType::kDecimal && !packed_decimal(s.record + f->offset, f->digits, f->decimals))
        report(14, s.number, "slot ", s.number, ": ", f->name, " is not a packed decimal");
  }

  void check_counts() {
    if (result_.deleted != h_.deleted_count)
      report(7, 0, "header counts ", h_.deleted_count, " deleted slots, the file has ", result_.deleted);
    if (h_.highest != highest_)
      report(8, 0, "highest record number in use is ", highest_, ", the header says ", h_.highest);
    if (h_.lowest != lowest_)
      report(9, 0, "lowest record number in use is ", lowest_, ", the header says ", h_.lowest);
  }

  // From the head through the links: every slot deleted, none twice, and
  // every deleted slot on it.
  void check_free_chain() {
    std::vector<bool> on_chain(deleted_.size(), false);
    uint32_t chained = 0;
    // Stops at the first broken link, reporting one of 10, 11 or 12; a link of 0 ends the chain.
    for (uint32_t n = h_.free_chain; n != 0; n = links_[n]) {
      if (n > slots_read_) {
        report(10, n, "free chain: link to slot ", n, " outside 1..", slots_read_);
        break;
      }
      if (!deleted_[n]) {
        report(11, n, "free chain: slot ", n, " is live");
        break;
      }
      if (on_chain[n]) {
        report(12, n, "free chain: slot ", n, " comes round again");
        break;
      }
      on_chain[n] = true;
      ++chained;
    }
    // Each slot counted on the chain is distinct and deleted, so an equal count means every
    // deleted slot is on it. Only otherwise are the missing ones looked for.
    if (chained == result_.deleted) return;
    for (uint32_t n = 1; n <= slots_read_; ++n)
      if (deleted_[n] && !on_chain[n]) report(13, n, "free chain: deleted slot ", n, " is not on it");
  }

  platform::File& file_;
  const FileDef& def_;
  size_t limit_;
  const LiveRecordVisitor& each_live_;
  StoredHeader h_;
  DataCheck result_;
  std::vector<bool> deleted_;
  std::vector<uint32_t> links_;
  uint32_t slots_read_ = 0, highest_ = 0, lowest_ = 0;
};

}  // namespace

DataCheck check_data_file(platform::File& file, const FileDef& def, size_t limit,
                          const LiveRecordVisitor& each_live) {
  return Checker(file, def, limit, each_live).run();
}

}  // namespace storage
