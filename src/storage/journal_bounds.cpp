/*
 * Checks each journal record against the data, key and history files it would write, so that a
 * replay is allowed only when every record leaves them within bounds. The constructor keeps, per
 * file, its size as `reach` and a copy of its header bytes; each record then works on `trial_`, a
 * copy of that state. range() sums what the record writes per file, bytes() patches the header
 * copies, and end_record() judges extents and headers, committing `trial_` to `kept_` only on
 * success. The calls must follow the JournalCheck order: begin_record() first, then ranges and
 * bytes, then end_record() or drop_record().
 */
#include "storage/journal_bounds.h"

#include <algorithm>
#include <cstring>

#include "storage/data_file.h"
#include "storage/history_log.h"
#include "storage/key_node.h"

namespace storage {

JournalBounds::JournalBounds(const FileDef& def, const std::vector<platform::File*>& files)
    : def_(def), kept_(history_index_slot(def) + 1u) {
  for (size_t i = 0; i < kept_.size(); ++i) {
    platform::File* f = i < files.size() ? files[i] : nullptr;
    const bool history = i > def.keys.size();
    Target& t = kept_[i];
    // A history file has no header a record could leave invalid (its
    // readers check every entry). One that is missing (deleted: it may be)
    // takes nothing from the journal, which is replayed without it.
    t.present = f || history;
    // A missing history file counts as present, so records aimed at it pass, but its extent is
    // never checked.
    t.skipped = !f && history;
    if (!f) continue;
    t.reach = f->size(error_);
    if (error_) return;
    if (history) continue;
    t.head.assign(i == 0 ? data_offset(def) : kKeyHeaderSize, 0);
    const platform::IoResult r = f->read_at(0, t.head.data(), t.head.size());
    if ((error_ = r.error)) return;
  }
}

void JournalBounds::begin_record() {
  // Starting from the last accepted state means a rejected or dropped record leaves `kept_`
  // untouched.
  trial_ = kept_;
  written_.assign(kept_.size(), Written{});
  bad_ = false;
}

void JournalBounds::range(uint8_t file, uint64_t offset, uint64_t length) {
  // The last test rejects ranges whose end would wrap past 64 bits.
  if (file >= trial_.size() || !trial_[file].present || offset > UINT64_MAX - length) {
    bad_ = true;
    return;
  }
  Written& w = written_[file];
  w.bytes += length;
  w.end = std::max(w.end, offset + length);
  const bool in_head = offset < trial_[file].head.size() && length > 0;
  w.head = w.head || in_head;
  // Only data-file writes reaching past the fixed header into the declared tables make those
  // tables be compared.
  w.tables = w.tables || (file == 0 && in_head && offset + length > kHeaderLength);
}

void JournalBounds::bytes(uint8_t file, uint64_t offset, const uint8_t* data, size_t count) {
  if (bad_ || file >= trial_.size()) return;
  std::vector<uint8_t>& head = trial_[file].head;
  // Only bytes landing in the header copy matter; the rest are not kept.
  if (offset >= head.size()) return;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(count, head.size() - offset));
  std::memcpy(head.data() + offset, data, n);
}

bool JournalBounds::end_record() {
  if (bad_) return false;
  for (size_t i = 0; i < trial_.size(); ++i) {
    const Written& w = written_[i];
    Target& t = trial_[i];
    if (w.bytes == 0 || t.skipped) continue;
    // A record may grow a file by no more than it writes: with reach 4096, 100 bytes at 4096 pass
    // (4196), but 100 bytes at 5000 fail.
    if (w.end > kept_[i].reach + w.bytes) return false;
    t.reach = std::max(t.reach, w.end);
  }
  // A header is judged with the lengths the whole record leaves.
  for (size_t i = 0; i < trial_.size(); ++i) {
    if (!written_[i].head) continue;
    if (i == 0 ? !data_header_fits(trial_[0], written_[0].tables)
               : !key_header_fits(trial_[i], *def_.keys[i - 1]))
      return false;
  }
  kept_ = trial_;
  return true;
}

void JournalBounds::drop_record() { bad_ = false; }

bool JournalBounds::data_header_fits(const Target& t, bool tables_written) const {
  const DataHeader h = decode_data_header(t.head.data());
  // Widened to 64 bits so count times length cannot overflow.
  const uint64_t slots_end = uint64_t{h.data_offset} + uint64_t{h.slot_count} * h.slot_length;
  auto tables_fit = [&] {
    const std::vector<uint8_t> tables = declared_tables(def_);
    return std::equal(tables.begin(), tables.end(), t.head.begin() + static_cast<long>(kHeaderLength));
  };
  return h.signature == kDataSignature &&
         (h.attributes & kAttrDeclared) == (def_.attributes & kAttrDeclared) &&
         h.key_count == def_.keys.size() && h.slot_length == def_.record_length + kSlotPrefixLength &&
         h.data_offset == data_offset(def_) && h.reserved == 0 && h.deleted_count <= h.slot_count &&
         h.highest <= h.slot_count && h.lowest <= h.slot_count && h.free_chain <= h.slot_count &&
         slots_end <= t.reach && (!tables_written || tables_fit());
}

bool JournalBounds::key_header_fits(const Target& t, const KeyDef& key) const {
  const KeyHeader h = decode_key_header(t.head.data());
  const KeyHeader want = empty_key_header(key);
  // Pages 0 through highest_page must fit: highest_page 3 needs 4 pages within reach.
  return h.entry_size == want.entry_size && h.max_entries == want.max_entries && h.flags == want.flags &&
         h.components == want.components && h.reserved == 0 && h.highest_page >= 1 && h.root >= 1 &&
         h.root <= h.highest_page && h.last_leaf >= 1 && h.last_leaf <= h.highest_page && h.levels >= 1 &&
         h.levels <= h.highest_page && (uint64_t{h.highest_page} + 1) * kKeyPageSize <= t.reach;
}

}  // namespace storage
