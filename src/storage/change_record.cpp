#include "storage/change_record.h"

#include <algorithm>
#include <cstring>

#include "storage/chunk_writer.h"

namespace storage {

class ChangeRecord::Handle : public platform::File {
 public:
  Handle(std::shared_ptr<Shared> shared, std::unique_ptr<platform::File> inner, uint8_t index)
      : shared_(std::move(shared)), inner_(std::move(inner)), index_(index) {
    auto& handles = shared_->handles;
    if (handles.size() <= index_) handles.resize(index_ + 1u, nullptr);
    handles[index_] = this;
  }
  ~Handle() override {
    auto& handles = shared_->handles;
    if (handles.size() > index_ && handles[index_] == this) handles[index_] = nullptr;
  }

  platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    if (pending_.empty() || !pending_.touches(offset, count)) return inner_->read_at(offset, buffer, count);
    // A page the change (or batch) has written already is read from here
    // alone; pages new in a batch lie beyond the file's end.
    if (const uint8_t* kept = pending_.holding(offset, count)) {
      std::memcpy(buffer, kept, count);
      return {0, count};
    }
    platform::IoResult r = inner_->read_at(offset, buffer, count);
    if (r.error) return r;
    r.bytes = pending_.overlay(offset, static_cast<uint8_t*>(buffer), count, r.bytes);
    return r;
  }
  platform::IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    if (!shared_->holding) return inner_->write_at(offset, buffer, count);
    pending_.put(offset, static_cast<const uint8_t*>(buffer), count);
    return {0, count};
  }
  int flush() override { return inner_->flush(); }
  uint64_t size(int& error) override {
    uint64_t length = inner_->size(error);
    if (!error) length = std::max(length, pending_.end());
    return length;
  }
  int truncate(uint64_t length) override { return inner_->truncate(length); }
  const std::string& path() const override { return inner_->path(); }

  platform::File& inner() { return *inner_; }
  Pending& pending() { return pending_; }

 private:
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<platform::File> inner_;
  uint8_t index_;
  Pending pending_;
};

void ChangeRecord::Pending::mark(uint64_t offset, size_t count) {
  const uint64_t last = (offset + count - 1) >> kUnitShift;
  if (units_.size() <= last / 64) units_.resize(last / 64 + 1, 0);
  for (uint64_t unit = offset >> kUnitShift; unit <= last; ++unit)
    units_[unit / 64] |= uint64_t{1} << (unit % 64);
}

bool ChangeRecord::Pending::marked(uint64_t unit) const {
  return unit / 64 < units_.size() && (units_[unit / 64] & (uint64_t{1} << (unit % 64)));
}

bool ChangeRecord::Pending::touches(uint64_t offset, size_t count) const {
  if (count == 0) return false;
  const uint64_t last = (offset + count - 1) >> kUnitShift;
  for (uint64_t unit = offset >> kUnitShift; unit <= last; ++unit) {
    if (unit / 64 >= units_.size()) return false;
    if (marked(unit)) return true;
  }
  return false;
}

// ---- Loose pages ----------------------------------------------------------

uint8_t* ChangeRecord::Pending::slot_bytes(uint32_t slot) const {
  if (slot < kSmallSlots) return const_cast<uint8_t*>(small_.data()) + size_t{slot} * kUnit;
  slot -= kSmallSlots;
  return blocks_[slot / kSlotsPerBlock].get() + size_t{slot % kSlotsPerBlock} * kUnit;
}

size_t ChangeRecord::Pending::home_of(uint64_t unit) const {
  return static_cast<size_t>((unit * 0x9E3779B97F4A7C15u) >> 32) & (table_.size() - 1);
}

size_t ChangeRecord::Pending::entry_of(uint64_t unit) const {
  const size_t mask = table_.size() - 1;
  size_t i = home_of(unit);
  while (table_[i].unit_plus_one != 0 && table_[i].unit_plus_one != unit + 1) i = (i + 1) & mask;
  return i;
}

uint8_t* ChangeRecord::Pending::loose_page(uint64_t unit) const {
  if (loose_ == 0) return nullptr;
  const LooseEntry& e = table_[entry_of(unit)];
  return e.unit_plus_one != 0 ? slot_bytes(e.slot) : nullptr;
}

uint8_t* ChangeRecord::Pending::add_loose_page(uint64_t unit) {
  // The table stays at most half full, so that a search ends soon.
  if ((loose_ + 1) * 2 > table_.size()) {
    std::vector<LooseEntry> old(std::max<size_t>(128, table_.size() * 2));
    old.swap(table_);
    for (const LooseEntry& e : old)
      if (e.unit_plus_one != 0) table_[entry_of(e.unit_plus_one - 1)] = e;
  }
  const uint32_t slot = slots_used_++;
  if (slot < kSmallSlots) {
    if (small_.empty()) small_.resize(size_t{kSmallSlots} * kUnit);
  } else if ((slot - kSmallSlots) / kSlotsPerBlock >= blocks_.size()) {
    blocks_.emplace_back();
  }
  table_[entry_of(unit)] = LooseEntry{unit + 1, slot};
  ++loose_;
  loose_end_ = std::max(loose_end_, (unit + 1) << kUnitShift);
  return slot_bytes(slot);
}

void ChangeRecord::Pending::move_to_ranges(uint64_t unit) {
  size_t i = entry_of(unit);
  const uint8_t* page = slot_bytes(table_[i].slot);  // the slot is not used again before clear()
  // Removal from a table with linear probing: entries after the gap move
  // back into it where their search would otherwise stop short.
  const size_t mask = table_.size() - 1;
  for (size_t j = (i + 1) & mask; table_[j].unit_plus_one != 0; j = (j + 1) & mask) {
    const size_t home = home_of(table_[j].unit_plus_one - 1);
    if (((j - home) & mask) >= ((j - i) & mask)) {
      table_[i] = table_[j];
      i = j;
    }
  }
  table_[i] = LooseEntry{};
  --loose_;
  put_range(unit << kUnitShift, page, kUnit);
}

// ---- Keeping and finding written bytes -------------------------------------

void ChangeRecord::Pending::put(uint64_t offset, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  const uint64_t first = offset >> kUnitShift;
  const uint64_t last = (offset + count - 1) >> kUnitShift;
  if (count == kUnit && offset % kUnit == 0) {
    if (uint8_t* page = loose_page(first)) {
      std::memcpy(page, bytes, kUnit);
      return;
    }
    if (!marked(first)) {
      std::memcpy(add_loose_page(first), bytes, kUnit);
      mark(offset, count);
      return;
    }
  }
  if (loose_ != 0)
    for (uint64_t unit = first; unit <= last; ++unit)
      if (marked(unit) && loose_page(unit)) move_to_ranges(unit);
  put_range(offset, bytes, count);
}

void ChangeRecord::Pending::put_range(uint64_t offset, const uint8_t* bytes, size_t count) {
  // A range written again where it was written before needs no search.
  if (auto start = starts_.find(offset); start != starts_.end() && start->second->second.size() >= count) {
    std::memcpy(start->second->second.data(), bytes, count);
    return;
  }
  mark(offset, count);
  const uint64_t end = offset + count;
  auto next = ranges_.upper_bound(offset);
  // Most writes land inside a range already kept or extend the one that
  // ends where they start (slots appended one after another). Ranges may
  // touch: take() joins them, so that a batch that fills the gaps between
  // many pages never copies long runs over and over.
  if (next != ranges_.begin()) {
    auto prev = std::prev(next);
    const uint64_t prev_end = prev->first + prev->second.size();
    if (offset <= prev_end && (next == ranges_.end() || next->first >= end)) {
      if (end > prev_end) prev->second.resize(end - prev->first);
      std::memcpy(prev->second.data() + (offset - prev->first), bytes, count);
      return;
    }
  }
  // Otherwise every kept range that overlaps the write becomes one with it.
  auto first = next;
  if (first != ranges_.begin() && std::prev(first)->first + std::prev(first)->second.size() > offset) --first;
  uint64_t start = offset, stop = end;
  auto last = first;
  for (; last != ranges_.end() && last->first < end; ++last) {
    start = std::min(start, last->first);
    stop = std::max<uint64_t>(stop, last->first + last->second.size());
  }
  RangeBytes merged(stop - start);
  for (auto it = first; it != last; ++it) {
    std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
    starts_.erase(it->first);
  }
  std::memcpy(merged.data() + (offset - start), bytes, count);
  ranges_.erase(first, last);
  starts_[start] = ranges_.emplace_hint(last, start, std::move(merged));
}

const uint8_t* ChangeRecord::Pending::holding(uint64_t offset, size_t count) const {
  if (loose_ != 0 && (offset % kUnit) + count <= kUnit)
    if (const uint8_t* page = loose_page(offset >> kUnitShift)) return page + offset % kUnit;
  if (auto start = starts_.find(offset); start != starts_.end() && start->second->second.size() >= count)
    return start->second->second.data();
  auto it = ranges_.upper_bound(offset);
  if (it == ranges_.begin()) return nullptr;
  --it;
  return offset + count <= it->first + it->second.size() ? it->second.data() + (offset - it->first) : nullptr;
}

size_t ChangeRecord::Pending::overlay(uint64_t offset, uint8_t* out, size_t count, size_t have) const {
  const uint64_t end = offset + count;
  // Pieces may come in any order: bytes beyond the file's end that no piece
  // covers are zeroed by the first piece beyond them.
  auto lay = [&](uint64_t from, uint64_t to, const uint8_t* bytes) {
    if (from >= to) return;
    if (from - offset > have) std::memset(out + have, 0, from - offset - have);
    std::memcpy(out + (from - offset), bytes, to - from);
    have = std::max<size_t>(have, to - offset);
  };
  auto it = ranges_.upper_bound(offset);
  if (it != ranges_.begin()) --it;
  for (; it != ranges_.end() && it->first < end; ++it) {
    const uint64_t from = std::max(offset, it->first);
    lay(from, std::min<uint64_t>(end, it->first + it->second.size()), it->second.data() + (from - it->first));
  }
  if (loose_ != 0)
    for (uint64_t unit = offset >> kUnitShift; unit <= (end - 1) >> kUnitShift; ++unit)
      if (marked(unit))
        if (const uint8_t* page = loose_page(unit)) {
          const uint64_t at = unit << kUnitShift;
          const uint64_t from = std::max(offset, at);
          lay(from, std::min<uint64_t>(end, at + kUnit), page + (from - at));
        }
  return have;
}

uint64_t ChangeRecord::Pending::end() const {
  uint64_t end = loose_ != 0 ? loose_end_ : 0;
  if (!ranges_.empty()) {
    const auto& last = *ranges_.rbegin();
    end = std::max<uint64_t>(end, last.first + last.second.size());
  }
  return end;
}

void ChangeRecord::Pending::take(uint8_t file, std::vector<WriteRange>& out) {
  // The loose pages by unit, each with its slot.
  std::vector<std::pair<uint64_t, uint32_t>> pages;
  pages.reserve(loose_);
  if (loose_ != 0)
    for (const LooseEntry& e : table_)
      if (e.unit_plus_one != 0) pages.emplace_back(e.unit_plus_one - 1, e.slot);
  std::sort(pages.begin(), pages.end());
  // A batch's pages (a large block's worth or more) stay where they are: the
  // runs of pages alone point at them, and the memory goes with the ranges,
  // which keep it until the next checkpoint. A smaller change is copied, so
  // that a long run of single changes never keeps a block each.
  struct LooseMemory {
    std::vector<uint8_t> small;
    std::vector<platform::LargeBlock> blocks;
  };
  std::shared_ptr<LooseMemory> held;
  if (slots_used_ >= kSmallSlots + kSlotsPerBlock) held = std::make_shared<LooseMemory>();
  // Ranges and loose pages, both in offset order, merged into runs of
  // touching pieces; each run becomes one range, each byte copied at most
  // once (a run of a single range is handed over as it is).
  auto range = ranges_.begin();
  size_t page = 0;
  auto page_at = [&](size_t i) { return pages[i].first << kUnitShift; };
  while (range != ranges_.end() || page < pages.size()) {
    const uint64_t start = range == ranges_.end() ? page_at(page)
                           : page == pages.size() ? range->first
                                                  : std::min(range->first, page_at(page));
    uint64_t stop = start;
    auto run_range = range;
    size_t run_page = page;
    for (;;) {
      if (run_range != ranges_.end() && run_range->first == stop) {
        stop += (run_range++)->second.size();
      } else if (run_page < pages.size() && page_at(run_page) == stop) {
        stop += kUnit;
        ++run_page;
      } else {
        break;
      }
    }
    WriteRange taken{file, start, {}, {}, {}};
    if (run_page == page && std::next(range) == run_range) {
      taken.bytes = std::move((range++)->second);
    } else if (held && run_range == range) {
      taken.pages.reserve(run_page - page);
      for (; page != run_page; ++page) taken.pages.push_back(slot_bytes(pages[page].second));
      taken.held = held;
    } else {
      taken.bytes.reserve(stop - start);
      while (range != run_range || page != run_page) {
        if (range != run_range && range->first == start + taken.bytes.size()) {
          taken.bytes.insert(taken.bytes.end(), range->second.begin(), range->second.end());
          RangeBytes().swap(range->second);
          ++range;
        } else {
          const uint8_t* bytes = slot_bytes(pages[page++].second);
          taken.bytes.insert(taken.bytes.end(), bytes, bytes + kUnit);
        }
      }
    }
    out.push_back(std::move(taken));
  }
  if (held) {
    // Moving the vectors moves no page.
    held->small = std::move(small_);
    held->blocks = std::move(blocks_);
    small_.clear();  // the next change takes new small slots; clear() empties blocks_
  }
  clear();
}

void ChangeRecord::Pending::clear() {
  ranges_.clear();
  units_.clear();
  starts_.clear();
  // A single change keeps its few pages in the small slots and a small
  // table, reused from change to change; a batch's large blocks go back.
  if (table_.size() > 1024)
    std::vector<LooseEntry>().swap(table_);
  else
    std::fill(table_.begin(), table_.end(), LooseEntry{});
  blocks_.clear();
  loose_ = 0;
  slots_used_ = 0;
  loose_end_ = 0;
}

std::unique_ptr<platform::File> ChangeRecord::wrap(std::unique_ptr<platform::File> file, uint8_t index) {
  return std::make_unique<Handle>(shared_, std::move(file), index);
}

platform::File* ChangeRecord::inner(uint8_t index) const {
  const auto& handles = shared_->handles;
  return index < handles.size() && handles[index] ? &handles[index]->inner() : nullptr;
}

std::vector<WriteRange> ChangeRecord::take() {
  shared_->holding = false;
  std::vector<WriteRange> ranges;
  const auto& handles = shared_->handles;
  for (size_t i = 0; i < handles.size(); ++i)
    if (handles[i]) handles[i]->pending().take(static_cast<uint8_t>(i), ranges);
  return ranges;
}

void ChangeRecord::discard() {
  shared_->holding = false;
  for (Handle* h : shared_->handles)
    if (h) h->pending().clear();
}

int ChangeRecord::write_out(const std::vector<WriteRange>& ranges, std::string& failed_path) const {
  std::vector<uint8_t> gather;
  for (const WriteRange& r : ranges) {
    platform::File* file = inner(r.file);
    if (!file) continue;
    int error = 0;
    if (r.pages.empty()) {
      error = file->write_at(r.offset, r.bytes.data(), r.bytes.size()).error;
    } else {
      // A run of pages goes out a megabyte at a time through this call's buffer.
      ChunkWriter out(*file, r.offset, gather, false);
      r.each_piece([&out](const uint8_t* bytes, size_t count) { out.put(bytes, count); });
      error = out.finish();
    }
    if (error) {
      failed_path = file->path();
      return error;
    }
  }
  return 0;
}

}  // namespace storage
