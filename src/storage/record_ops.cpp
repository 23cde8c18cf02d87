// Reading and changing records: SET, NEXT, PREVIOUS, SKIP, GET, ADD, PUT,
// DELETE and the functions eof, bof, POINTER, RECORDS, CLEAR.
#include "storage/record_ops.h"

#include "storage/current_view.h"
#include "storage/engine_support.h"
#include "storage/error_codes.h"
#include "storage/globals.h"
#include "storage/history_log.h"

namespace storage {
namespace {

OpenFile& state(const FileDef& def) { return engine().file(def.id); }
Record& buffer(FileId id) { return globals().record(id); }

// Key numbers are 1-based, so the accepted range is 1 to the key count, and entry k is of.keys[k -
// 1]. Any other number stops the program through halt() with the operation's text.
KeyFile& key_file(OpenFile& of, const KeyDef& key, std::string_view op_text) {
  if (key.number < 1 || key.number > of.keys.size()) halt(std::string(op_text), kInvalidRecordDeclaration);
  return *of.keys[key.number - 1u];
}

// Builds one image per key in the order of def.keys, so images[k] belongs to of.keys[k] and
// of.kept[k]. Unlike keep_images, it allocates a new vector each call.
std::vector<KeyImage> images_of(const FileDef& def, const Record& rec) {
  std::vector<KeyImage> images;
  for (const KeyDef* key : def.keys) images.push_back(key_image(*key, rec.bytes().data()));
  return images;
}

// Keeps the key images of the record just read, reusing the kept buffers:
// every read through a key or by number does this, so it allocates nothing
// once the buffers have their size.
void keep_images(OpenFile& of, const FileDef& def, const Record& rec) {
  // The index of each kept image must match its key's index, because PUT compares against
  // of.kept[k] and DELETE erases by it.
  of.kept.resize(def.keys.size());
  for (size_t k = 0; k < def.keys.size(); ++k) {
    of.kept[k].resize(def.keys[k]->length);
    build_key_image(*def.keys[k], rec.bytes().data(), of.kept[k].data());
  }
}

// Reads record n through a key entry; makes it the current record and keeps
// its key images.
void read_current(OpenFile& of, const FileDef& def, uint32_t n) {
  Record& rec = buffer(def.id);
  // A key entry must lead to a live slot. Anything else means the key file and the data file
  // disagree, which keys_disagree(of) handles.
  if (of.data->read_slot(n, rec) != SlotRead::kLive) keys_disagree(of);
  of.current = n;
  keep_images(of, def, rec);
}

// True when the position's entry is still in the key; brings its page and
// index up to date then. A vanished entry leaves the position as it was.
bool position_exists(KeyFile& kf, KeyPosition& pos) {
  if (!pos.valid()) return false;
  // The relocation works on a copy, so a failed probe leaves pos untouched.
  KeyPosition probe = pos;
  if (kf.relocate(probe) != FindResult::kExact) return false;
  pos = std::move(probe);
  return true;
}

// After DELETE of the entry the position stood on, found on the tree as it
// is once the entry is gone: the position moves to the entry that followed
// it, so that NEXT delivers it; with none, to the entry before it (now the
// last), so that PREVIOUS delivers that; with neither, to no position.
void move_off_deleted(OpenFile& of) {
  KeyFile& kf = *of.keys[static_cast<size_t>(of.sequence)];
  // relocate() finds the entry at the old position or the first one above it. Take A B C D with
  // the position on B: after deleting B it lands on C and sets stay_next, so NEXT gives C.
  // PREVIOUS, with stay_previous false, steps back from C to A.
  of.stay_next = kf.relocate(of.position) != FindResult::kPastEnd;
  of.stay_previous = !of.stay_next && kf.last(of.position);
  if (!of.stay_next && !of.stay_previous) of.position = KeyPosition{};
}

// After ADD or PUT: EOF and BOF tell whether the position's entry, if it
// still exists, is the last or the first.
void reflag(OpenFile& of) {
  KeyFile& kf = *of.keys[static_cast<size_t>(of.sequence)];
  if (position_exists(kf, of.position)) {
    of.eof = of.position.record == kf.header().last_record;
    of.bof = of.position.record == kf.header().first_record;
  } else {
    of.eof = of.bof = false;
  }
}

// A change of a file opened read-only is refused before anything is read or
// written, with the code a refused write gives: 19 when the disk is
// write-protected, else 5 "ACCESS DENIED". The program goes on.
int refuse_read_only(const OpenFile& of) {
  // Only a write-protected disk gives 19. Every other refusal is reported as access denied.
  const bool protected_disk = of.data->write_refusal() == platform::kWriteProtected;
  return report_os(protected_disk ? platform::kWriteProtected : platform::kAccessDenied);
}

// The bodies of the reading operations, run through on_current_view().
void set_at_value(OpenFile& of, KeyFile& kf, const KeyDef& key, const FileDef& def);
int next_record(OpenFile& of, const FileDef& file);
int previous_record(OpenFile& of, const FileDef& file);
void skip_entries(OpenFile& of, int32_t count);
int get_by_number(OpenFile& of, const FileDef& file, int32_t record_number);
int get_by_key(OpenFile& of, KeyFile& kf, const FileDef& file, const KeyDef& key);

}  // namespace

void SET(const KeyDef& key) {
  report(kNoError);
  OpenFile& of = ensure_open(file_def(key.file), "ERROR IN SET");
  KeyFile& kf = key_file(of, key, "ERROR IN SET");
  // The key index tells on_current_view which key to bring up to date before the body runs.
  on_current_view(of, key.number - 1, [&] {
    of.sequence = key.number - 1;
    of.position = KeyPosition{};
    // With at_end set, the next NEXT starts from the first entry and the next PREVIOUS from the
    // last. EOF and BOF are set only when the key has no entries.
    of.at_end = of.stay_next = of.stay_previous = true;
    of.eof = of.bof = kf.entry_count() == 0;
  });
}

void SET(const KeyDef& key, const KeyDef& value) {
  report(kNoError);
  // The sought value is taken from the file's record buffer. Both arguments must therefore name
  // the same key of the same file.
  if (key.file != value.file || key.number != value.number) halt("ERROR IN SET", kInvalidRecordDeclaration);
  const FileDef& def = file_def(key.file);
  OpenFile& of = ensure_open(def, "ERROR IN SET");
  KeyFile& kf = key_file(of, key, "ERROR IN SET");
  on_current_view(of, key.number - 1, [&] { set_at_value(of, kf, key, def); });
}

namespace {

// Take entries B, D, F. For "C", find() stops on D without an exact match: NEXT gives D, PREVIOUS
// steps back to B. For "B", the match is exact, so both stay flags are set and both NEXT and
// PREVIOUS give B. For "G", the search runs past the end, so the position goes to F with only
// stay_previous set.
void set_at_value(OpenFile& of, KeyFile& kf, const KeyDef& key, const FileDef& def) {
  of.sequence = key.number - 1;
  if (kf.entry_count() == 0) {
    of.position = KeyPosition{};
    of.eof = of.bof = of.stay_next = of.stay_previous = of.at_end = true;
    return;
  }
  const KeyImage image = key_image(key, buffer(def.id).bytes().data());
  FindResult found = kf.find(image, of.position);
  if (found == FindResult::kPastEnd) {
    kf.last(of.position);
    of.eof = of.stay_previous = true;
    of.bof = of.stay_next = of.at_end = false;
    return;
  }
  const bool exact = found == FindResult::kExact;
  of.stay_next = true;
  of.stay_previous = exact;
  of.eof = of.at_end = false;
  // BOF is raised only when the value lies below every entry, such as "A" above. An exact match on
  // the first entry leaves BOF false.
  of.bof = !exact && of.position.record == kf.header().first_record;
}

int next_record(OpenFile& of, const FileDef& file) {
  // A negative sequence means no SET has chosen a key. A data file with no slots has nothing to
  // read.
  if (of.sequence < 0 || of.data->header().slot_count == 0) {
    of.eof = true;
    return report(kRecordNotAvailable);
  }
  of.bof = of.eof = false;
  // The current record is cleared before the attempt. A failed NEXT therefore leaves POINTER at 0
  // and a following PUT or DELETE gets 33, while the buffer keeps its old contents.
  of.current = 0;
  // After a NEXT, a PREVIOUS must step back rather than deliver this same entry again.
  of.stay_previous = false;
  KeyFile& kf = *of.keys[static_cast<size_t>(of.sequence)];
  bool found = false;
  if (of.at_end || !of.position.valid()) {
    KeyPosition first;
    found = kf.first(first);
    if (found) of.position = std::move(first);
  } else if (of.stay_next) {
    // The entry at the position, or the first above it when it vanished.
    KeyPosition at = of.position;
    found = kf.relocate(at) != FindResult::kPastEnd;
    if (found) of.position = std::move(at);
  } else {
    // This is a plain step to the entry after the position.
    found = kf.next(of.position);
  }
  of.at_end = of.stay_next = false;
  if (!found) {
    // Setting stay_previous here makes a following PREVIOUS deliver the entry at the position, the
    // last one, instead of stepping past it.
    of.eof = of.stay_previous = true;
    return report(kRecordNotAvailable);
  }
  read_current(of, file, of.position.record);
  // EOF is raised as soon as the key's last record is delivered, not only when a NEXT fails.
  of.eof = of.position.record == kf.header().last_record;
  return 0;
}

int previous_record(OpenFile& of, const FileDef& file) {
  if (of.sequence < 0 || of.data->header().slot_count == 0) {
    of.bof = true;
    return report(kRecordNotAvailable);
  }
  of.bof = of.eof = false;
  of.current = 0;
  of.stay_next = false;
  KeyFile& kf = *of.keys[static_cast<size_t>(of.sequence)];
  bool found = false;
  if (of.at_end || !of.position.valid()) {
    KeyPosition last;
    found = kf.last(last);
    if (found) of.position = std::move(last);
  } else if (of.stay_previous) {
    // The entry at the position, or the last below it when it vanished.
    KeyPosition at = of.position;
    // Only an exact match is re-delivered. When the entry has vanished, the step back starts from
    // the old position, which gives the last entry below it.
    if (kf.relocate(at) == FindResult::kExact) {
      of.position = std::move(at);
      found = true;
    } else {
      found = kf.previous(of.position);
    }
  } else {
    found = kf.previous(of.position);
  }
  of.at_end = of.stay_previous = false;
  if (!found) {
    of.bof = of.stay_next = true;
    return report(kRecordNotAvailable);
  }
  read_current(of, file, of.position.record);
  of.bof = of.position.record == kf.header().first_record;
  return 0;
}

void skip_entries(OpenFile& of, int32_t count) {
  // SKIP reads no record and leaves the current record and the buffer unchanged. It only moves the
  // position and sets the flags.
  if (of.data->records() == 0) {
    of.eof = of.bof = true;
    return;
  }
  KeyFile& kf = *of.keys[static_cast<size_t>(of.sequence)];
  of.bof = of.eof = of.stay_next = of.stay_previous = false;
  // The data file can hold records while the key holds none, for example when every key value is
  // skipped. Both flags are then set.
  if (kf.entry_count() == 0) {
    of.eof = of.bof = of.at_end = true;
    of.position = KeyPosition{};
    return;
  }
  int64_t steps = count;
  const bool from_end = of.at_end || !of.position.valid();
  of.at_end = false;
  if (steps > 0) {
    // When starting from the end, landing on the first entry counts as one step. Take A, B, C:
    // SKIP 1 lands on A, and a following SKIP 5 runs out after C. The position stays on C with
    // at_end and EOF set, so the next NEXT starts again at A.
    if (from_end) {
      kf.first(of.position);
      --steps;
    }
    for (; steps > 0; --steps)
      if (!kf.next(of.position)) {
        kf.last(of.position);
        of.at_end = true;
        break;
      }
    of.eof = of.position.record == kf.header().last_record;
  } else {
    // When going backwards from the end, landing on the last entry costs no step. SKIP -1 from C
    // therefore moves to B, and NEXT then delivers C.
    if (from_end) kf.last(of.position);
    for (; steps < 0; ++steps)
      if (!kf.previous(of.position)) {
        kf.first(of.position);
        of.at_end = true;
        break;
      }
    of.bof = of.position.record == kf.header().first_record;
  }
}

}  // namespace

int NEXT(const FileDef& file) {
  report(kNoError);
  OpenFile& of = state(file);
  // A closed file is not opened here, unlike GET and SET. The result is simply 33.
  if (!of.is_open()) return report(kRecordNotAvailable);
  return on_current_view(of, of.sequence, [&] { return next_record(of, file); });
}

int PREVIOUS(const FileDef& file) {
  report(kNoError);
  OpenFile& of = state(file);
  if (!of.is_open()) return report(kRecordNotAvailable);
  return on_current_view(of, of.sequence, [&] { return previous_record(of, file); });
}

void SKIP(const FileDef& file, int32_t count) {
  report(kNoError);
  OpenFile& of = state(file);
  // A zero count, a closed file or no chosen sequence does nothing, and ERROR_CODE stays 0.
  if (count == 0 || !of.is_open() || of.sequence < 0) return;
  on_current_view(of, of.sequence, [&] { skip_entries(of, count); });
}

int GET(const FileDef& file, int32_t record_number) {
  report(kNoError);
  OpenFile& of = ensure_open(file, "ERROR FROM GET");
  // A read by number uses no key, hence -1 for the view.
  return on_current_view(of, -1, [&] { return get_by_number(of, file, record_number); });
}

int GET(const FileDef& file, const KeyDef& key) {
  report(kNoError);
  if (key.file != file.id) halt("ERROR FROM GET", kInvalidRecordDeclaration);
  OpenFile& of = ensure_open(file, "ERROR FROM GET");
  KeyFile& kf = key_file(of, key, "ERROR FROM GET");
  return on_current_view(of, key.number - 1, [&] { return get_by_key(of, kf, file, key); });
}

namespace {

int get_by_number(OpenFile& of, const FileDef& file, int32_t record_number) {
  of.current = 0;
  // Numbers below 1, including INT32_MIN, are rejected before the unsigned cast. A slot that is
  // not live also gives 35, and the current record stays 0.
  if (of.data->records() == 0 || record_number < 1) return report(kRecordNotFound);
  const uint32_t n = static_cast<uint32_t>(record_number);
  Record& rec = buffer(file.id);
  if (of.data->read_slot(n, rec) != SlotRead::kLive) return report(kRecordNotFound);
  of.current = n;
  keep_images(of, file, rec);
  return 0;
}

int get_by_key(OpenFile& of, KeyFile& kf, const FileDef& file, const KeyDef& key) {
  of.current = 0;
  const KeyImage image = key_image(key, buffer(file.id).bytes().data());
  // A skipped key value is never in the key, so it can never be found. The blank location is an
  // example.
  if (key_image_is_skipped(key, image)) return report(kRecordNotFound);
  KeyPosition found;
  // The result goes into a local position, so GET by key never moves the sequence's position.
  if (kf.find(image, found) != FindResult::kExact) return report(kRecordNotFound);
  read_current(of, file, found.record);
  return 0;
}

}  // namespace

int ADD(const FileDef& file) {
  report(kNoError);
  OpenFile& of = ensure_open(file, "ERROR IN ADD");
  if (of.data->read_only()) return refuse_read_only(of);
  const Record& rec = buffer(file.id);
  std::vector<KeyImage> images = images_of(file, rec);
  // Unique keys are checked before anything is written, so a duplicate leaves the data file and
  // every key file as they were. Keys that allow duplicates and skipped values are not checked.
  for (size_t k = 0; k < images.size(); ++k) {
    const KeyDef& key = *file.keys[k];
    if ((key.flags & kKeyDuplicates) || key_image_is_skipped(key, images[k])) continue;
    KeyPosition found;
    if (of.keys[k]->find(images[k], found) == FindResult::kExact) return report(kDuplicateKey);
  }

  // The change marker is set before the first write, so a change cut off partway is visible at the
  // next start.
  mark_changing(of);
  Change change(of);
  const uint32_t n = of.data->add_record(rec);
  of.data->write_header();
  log_change(of, HistoryOp::kAdd, n, {}, rec.bytes());
  for (size_t k = 0; k < images.size(); ++k) of.keys[k]->insert(images[k], n);
  // The new record becomes current, with its images kept, so a following PUT or DELETE compares
  // against them.
  of.kept = std::move(images);
  of.current = n;
  // The new entry may now come before or after the position's entry, so EOF and BOF are
  // recomputed.
  if (of.sequence >= 0) reflag(of);
  change.done();
  return 0;
}

int PUT(const FileDef& file) {
  report(kNoError);
  OpenFile& of = state(file);
  if (!of.is_open() || of.current == 0) return report(kRecordNotAvailable);
  if (of.data->read_only()) return refuse_read_only(of);
  SlotPrefix prefix = of.data->read_prefix(of.current);
  // A deleted or held slot cannot be rewritten.
  if (prefix.status & (kSlotDeleted | kSlotHeld)) return report(kRecordNotAvailable);
  const Record& rec = buffer(file.id);
  std::vector<KeyImage> images = images_of(file, rec);
  std::vector<bool> differs(images.size(), false);
  for (size_t k = 0; k < images.size(); ++k) {
    // Only keys whose image differs are checked for duplicates and rewritten. A change of case in
    // a folded key yields the same image, so that key file stays unchanged.
    differs[k] = images[k] != of.kept[k];
    const KeyDef& key = *file.keys[k];
    if (!differs[k] || (key.flags & kKeyDuplicates) || key_image_is_skipped(key, images[k])) continue;
    KeyPosition found;
    if (of.keys[k]->find(images[k], found) == FindResult::kExact) return report(kDuplicateKey);
  }

  mark_changing(of);
  Change change(of);
  if (history_enabled()) {
    Record old(file);
    of.data->read_slot(of.current, old);
    log_change(of, HistoryOp::kPut, of.current, old.bytes(), rec.bytes());
  }
  prefix.status |= kSlotChanged;
  of.data->write_slot(of.current, prefix, rec);
  of.data->write_header();
  for (size_t k = 0; k < images.size(); ++k) {
    if (!differs[k]) continue;
    // The old entry is found by the kept image together with the record number, so only this
    // record's entry is removed among duplicates.
    of.keys[k]->erase(of.kept[k], of.current);
    of.keys[k]->insert(images[k], of.current);
    of.kept[k] = std::move(images[k]);
  }
  // Only when the sequence's own key changed has the position's entry moved away. Then neither EOF
  // nor BOF holds until the next read.
  if (of.sequence >= 0 && differs[static_cast<size_t>(of.sequence)]) reflag(of);
  change.done();
  return 0;
}

int DELETE(const FileDef& file) {
  report(kNoError);
  OpenFile& of = state(file);
  if (!of.is_open() || of.current == 0) return report(kRecordNotAvailable);
  if (of.data->read_only()) return refuse_read_only(of);
  const SlotPrefix prefix = of.data->read_prefix(of.current);
  if (prefix.status & (kSlotDeleted | kSlotHeld)) return report(kRecordNotAvailable);

  // Whether the sequence stands on the record: its position then moves off
  // the entry once the entry is gone.
  const bool on_record = of.sequence >= 0 && !of.at_end && of.position.record == of.current &&
                         of.position.image == of.kept[static_cast<size_t>(of.sequence)] &&
                         position_exists(*of.keys[static_cast<size_t>(of.sequence)], of.position);

  mark_changing(of);
  Change change(of);
  if (history_enabled()) {
    Record old(file);
    of.data->read_slot(of.current, old);
    log_change(of, HistoryOp::kDelete, of.current, old.bytes(), {});
  }
  of.data->free_slot(of.current);
  of.data->write_header();
  // Each key is erased by its kept image, so the kept images must belong to the current record.
  for (size_t k = 0; k < of.keys.size(); ++k) of.keys[k]->erase(of.kept[k], of.current);
  // With no current record left, a second DELETE gets 33.
  of.current = 0;
  change.done();
  // The position is moved only after every erase, so it is worked out on the tree without the
  // entry.
  if (on_record) move_off_deleted(of);
  return 0;
}

bool eof(const FileDef& file) {
  const OpenFile& of = state(file);
  // A closed file or an empty data file reads as end of file, whatever the flag says.
  return !of.is_open() || of.data->records() == 0 || of.eof;
}

bool bof(const FileDef& file) {
  const OpenFile& of = state(file);
  return !of.is_open() || of.data->records() == 0 || of.bof;
}

uint32_t POINTER(const FileDef& file) {
  const OpenFile& of = state(file);
  return of.is_open() ? of.current : 0;
}

uint32_t RECORDS(const KeyDef& key) {
  report(kNoError);
  OpenFile& of = ensure_open(file_def(key.file), "ERROR IN RECORDS");
  KeyFile& kf = key_file(of, key, "ERROR IN RECORDS");
  // The count is of key entries, not records. Records whose value is skipped are not counted, so
  // the result can be lower than the number of records.
  return on_current_view(of, key.number - 1, [&] { return kf.entry_count(); });
}

uint32_t RECORDS(const FileDef& file) {
  report(kNoError);
  ensure_open(file, "ERROR IN RECORDS");
  // The only effect is the implicit opening, with a halt if that fails.
  return 0;
}

// Only the buffer is cleared. The current record and the position are left as they were.
void CLEAR(const FileDef& file) { buffer(file.id).clear(); }

}  // namespace storage
