/*
 * Record changes keep live, free and the per-key sets in step, and remember() reloads buffer and
 * kept from live after each fetch or add. The position is an entry of the SET key's set. at_end
 * makes next or previous start from an end; stay_next lets next deliver the position itself;
 * stay_previous lets previous do so while that entry exists. Codes: 33 for nothing set, nothing
 * further or no current record, 35 for not found, 40 for a duplicate.
 */
#pragma once
// A plain model of one data file under the record operations, for the
// randomized tests: per key a sorted set of (image, record number), a map of
// live records, the free slots, and the position rules over those sets.
// It states what the operations do in the simplest terms, so that an engine
// run can be compared with it after every operation.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "storage/catalogue.h"
#include "storage/key_image.h"
#include "storage/record.h"

namespace storage::engine_test {

using Bytes = std::vector<uint8_t>;
using Entry = std::pair<KeyImage, uint32_t>;

struct Model {
  const FileDef* def;
  std::map<uint32_t, Bytes> live;
  uint32_t slots = 0;
  std::vector<uint32_t> free;  // last in, first out
  // One set per key of the file, in def->keys order; images the key skips are never inserted.
  std::vector<std::set<Entry>> keys;
  Bytes buffer;
  uint32_t current = 0;
  // Key images of the current record as loaded or last written; put and del use them to find its
  // old entries.
  std::vector<KeyImage> kept;
  // Index of the key chosen by SET, or -1 before any SET.
  int sequence = -1;
  std::optional<Entry> pos;
  bool eof = true, bof = true, at_end = false, stay_next = false, stay_previous = false;

  explicit Model(const FileDef& f) : def(&f), keys(f.keys.size()) {
    Record cleared(f);
    buffer.assign(cleared.bytes().begin(), cleared.bytes().end());
  }

  // OPEN and BUILD: no current record, no sequence, EOF and BOF set.
  void opened() {
    current = 0;
    sequence = -1;
    pos.reset();
    eof = bof = true;
    at_end = stay_next = stay_previous = false;
  }
  KeyImage image(size_t k, const Bytes& rec) const { return key_image(*def->keys[k], rec.data()); }
  bool skipped(size_t k, const KeyImage& im) const { return key_image_is_skipped(*def->keys[k], im); }
  void remember(uint32_t n) {
    current = n;
    buffer = live.at(n);
    kept.clear();
    for (size_t k = 0; k < keys.size(); ++k) kept.push_back(image(k, buffer));
  }
  std::set<Entry>& seq() { return keys[static_cast<size_t>(sequence)]; }
  bool exists() { return pos && seq().count(*pos); }
  // After a change, EOF and BOF say whether the position is still the last or first entry; a
  // position whose entry has gone clears both.
  void reflag() {
    if (exists()) {
      eof = *pos == *seq().rbegin();
      bof = *pos == *seq().begin();
    } else {
      eof = bof = false;
    }
  }
  // Record numbers start at 1, so {im, 0} sorts before every entry with that image; e.g. with
  // {"ABC", 7} held, lower_bound finds it and a unique key clashes.
  bool duplicate(size_t k, const KeyImage& im) {
    if ((def->keys[k]->flags & kKeyDuplicates) || skipped(k, im)) return false;
    auto it = keys[k].lower_bound({im, 0});
    return it != keys[k].end() && it->first == im;
  }

  void set(int k) {
    sequence = k;
    pos.reset();
    at_end = stay_next = stay_previous = true;
    eof = bof = seq().empty();
  }
  // With entries v1 and v3: a buffer image of v2 puts the position on v3, which next delivers and
  // previous passes for v1. An image of v4 lands on v3 with EOF set, and previous then delivers
  // v3.
  void set_value(int k) {
    sequence = k;
    if (seq().empty()) {
      pos.reset();
      eof = bof = stay_next = stay_previous = at_end = true;
      return;
    }
    KeyImage im = image(static_cast<size_t>(k), buffer);
    auto it = seq().lower_bound({im, 0});
    if (it == seq().end()) {
      pos = *seq().rbegin();
      eof = stay_previous = true;
      bof = stay_next = at_end = false;
      return;
    }
    pos = *it;
    bool exact = it->first == im;
    stay_next = true;
    stay_previous = exact;
    eof = at_end = false;
    bof = !exact && it == seq().begin();
  }
  int next() {
    if (sequence < 0 || slots == 0) {
      eof = true;
      return 33;
    }
    bof = eof = false;
    current = 0;
    stay_previous = false;
    std::optional<Entry> found;
    if (at_end || !pos) {
      if (!seq().empty()) found = *seq().begin();
    } else {
      auto it = stay_next ? seq().lower_bound(*pos) : seq().upper_bound(*pos);
      if (it != seq().end()) found = *it;
    }
    at_end = stay_next = false;
    // The position stays where it was and stay_previous is set, so a following previous delivers
    // that same entry again.
    if (!found) {
      eof = stay_previous = true;
      return 33;
    }
    pos = found;
    remember(pos->second);
    eof = *pos == *seq().rbegin();
    return 0;
  }
  int previous() {
    if (sequence < 0 || slots == 0) {
      bof = true;
      return 33;
    }
    bof = eof = false;
    current = 0;
    stay_next = false;
    std::optional<Entry> found;
    if (at_end || !pos) {
      if (!seq().empty()) found = *seq().rbegin();
    } else if (stay_previous && exists()) {
      found = pos;
    } else {
      // Nothing below: the position stays where it was, also on a vanished
      // entry (so that ADD and PUT then clear both flags).
      auto it = seq().lower_bound(*pos);
      if (it != seq().begin()) found = *std::prev(it);
    }
    at_end = stay_previous = false;
    if (!found) {
      bof = stay_next = true;
      return 33;
    }
    pos = found;
    remember(pos->second);
    bof = *pos == *seq().begin();
    return 0;
  }
  // Moves without loading a record. Running off an end stops on the end entry with at_end set;
  // e.g. over a, b, c, skip(5) from a ends on c with EOF, and the next next restarts at a.
  void skip(int n) {
    if (n == 0 || sequence < 0) return;
    // With no live record at all, the position is left alone. When records exist but this key
    // holds no entry, the position is reset below.
    if (live.empty()) {
      eof = bof = true;
      return;
    }
    bof = eof = stay_next = stay_previous = false;
    if (seq().empty()) {
      eof = bof = at_end = true;
      pos.reset();
      return;
    }
    bool from_end = at_end || !pos;
    at_end = false;
    if (n > 0) {
      if (from_end) {
        pos = *seq().begin();
        --n;
      }
      for (; n > 0; --n) {
        auto it = seq().upper_bound(*pos);
        if (it == seq().end()) {
          pos = *seq().rbegin();
          at_end = true;
          break;
        }
        pos = *it;
      }
      eof = *pos == *seq().rbegin();
    } else {
      if (from_end) pos = *seq().rbegin();
      for (; n < 0; ++n) {
        auto it = seq().lower_bound(*pos);
        if (it == seq().begin()) {
          pos = *seq().begin();
          at_end = true;
          break;
        }
        pos = *std::prev(it);
      }
      bof = *pos == *seq().begin();
    }
  }
  int get(int32_t n) {
    current = 0;
    if (live.empty() || n < 1 || !live.count(static_cast<uint32_t>(n))) return 35;
    remember(static_cast<uint32_t>(n));
    return 0;
  }
  // With duplicates allowed, the search lands on the lowest record number carrying the image.
  int get_key(size_t k) {
    current = 0;
    KeyImage im = image(k, buffer);
    if (skipped(k, im)) return 35;
    auto it = keys[k].lower_bound({im, 0});
    if (it == keys[k].end() || it->first != im) return 35;
    remember(it->second);
    return 0;
  }
  int add() {
    // Every key is checked before anything changes, so a 40 leaves the model as it was.
    for (size_t k = 0; k < keys.size(); ++k)
      if (duplicate(k, image(k, buffer))) return 40;
    uint32_t n;
    // The most recently freed slot is reused first; e.g. after deleting records 5 then 10, the
    // next add gets 10.
    if (!free.empty()) {
      n = free.back();
      free.pop_back();
    } else {
      n = ++slots;
    }
    live[n] = buffer;
    for (size_t k = 0; k < keys.size(); ++k)
      if (!skipped(k, image(k, buffer))) keys[k].insert({image(k, buffer), n});
    remember(n);
    if (sequence >= 0) reflag();
    return 0;
  }
  int put() {
    if (current == 0 || !live.count(current)) return 33;
    std::vector<bool> differs(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      // Only keys whose image changed are checked and rewritten, so an unchanged unique image
      // never clashes with its own entry.
      differs[k] = image(k, buffer) != kept[k];
      if (differs[k] && duplicate(k, image(k, buffer))) return 40;
    }
    live[current] = buffer;
    for (size_t k = 0; k < keys.size(); ++k) {
      if (!differs[k]) continue;
      keys[k].erase({kept[k], current});
      if (!skipped(k, image(k, buffer))) keys[k].insert({image(k, buffer), current});
      kept[k] = image(k, buffer);
    }
    if (sequence >= 0 && differs[static_cast<size_t>(sequence)]) reflag();
    return 0;
  }
  int del() {
    if (current == 0 || !live.count(current)) return 33;
    std::optional<Entry> after, before;
    // The position follows only when it sits on this record's entry. It moves to the entry after
    // (stay_next) or, from the last entry, to the one before (stay_previous); e.g. deleting b from
    // a, b, c leaves c for next.
    bool move = sequence >= 0 && !at_end && pos &&
                *pos == Entry{kept[static_cast<size_t>(sequence)], current} && exists();
    if (move) {
      auto it = seq().upper_bound(*pos);
      if (it != seq().end()) after = *it;
      it = seq().lower_bound(*pos);
      if (it != seq().begin()) before = *std::prev(it);
    }
    live.erase(current);
    free.push_back(current);
    for (size_t k = 0; k < keys.size(); ++k) keys[k].erase({kept[k], current});
    if (move) {
      stay_next = after.has_value();
      stay_previous = !after && before;
      pos = after ? after : before;
    }
    current = 0;
    return 0;
  }

  // The entries of the sequence just before and after the position, for a
  // change made beside it.
  std::optional<Entry> neighbour(int side) {
    if (sequence < 0 || !pos) return std::nullopt;
    if (side > 0) {
      auto it = seq().upper_bound(*pos);
      if (it != seq().end()) return *it;
    } else {
      auto it = seq().lower_bound(*pos);
      if (it != seq().begin()) return *std::prev(it);
    }
    return std::nullopt;
  }
};

}  // namespace storage::engine_test
