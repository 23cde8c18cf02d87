#include "storage/change_record.h"

#include <algorithm>
#include <cstring>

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
    if (const std::vector<uint8_t>* kept = pending_.starting_at(offset, count)) {
      std::memcpy(buffer, kept->data(), count);
      return {0, count};
    }
    const Pending::Ranges& ranges = pending_.ranges();
    auto it = ranges.upper_bound(offset);
    if (it != ranges.begin()) {
      --it;
      if (offset + count <= it->first + it->second.size()) {
        std::memcpy(buffer, it->second.data() + (offset - it->first), count);
        return {0, count};
      }
    }
    platform::IoResult r = inner_->read_at(offset, buffer, count);
    if (r.error) return r;
    auto* out = static_cast<uint8_t*>(buffer);
    const uint64_t end = offset + count;
    it = ranges.upper_bound(offset);
    if (it != ranges.begin()) --it;
    for (; it != ranges.end() && it->first < end; ++it) {
      const uint64_t from = std::max(offset, it->first);
      const uint64_t to = std::min(end, it->first + it->second.size());
      if (from >= to) continue;
      // Bytes between the file's end and a range beyond it read as zeros.
      if (from - offset > r.bytes) std::memset(out + r.bytes, 0, from - offset - r.bytes);
      std::memcpy(out + (from - offset), it->second.data() + (from - it->first), to - from);
      r.bytes = std::max<size_t>(r.bytes, to - offset);
    }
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
    if (!error && !pending_.empty()) {
      const auto& last = *pending_.ranges().rbegin();
      length = std::max<uint64_t>(length, last.first + last.second.size());
    }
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

bool ChangeRecord::Pending::touches(uint64_t offset, size_t count) const {
  if (count == 0) return false;
  const uint64_t last = (offset + count - 1) >> kUnitShift;
  for (uint64_t unit = offset >> kUnitShift; unit <= last; ++unit) {
    if (unit / 64 >= units_.size()) return false;
    if (units_[unit / 64] & (uint64_t{1} << (unit % 64))) return true;
  }
  return false;
}

const std::vector<uint8_t>* ChangeRecord::Pending::starting_at(uint64_t offset, size_t count) const {
  auto it = starts_.find(offset);
  return it != starts_.end() && it->second->second.size() >= count ? &it->second->second : nullptr;
}

void ChangeRecord::Pending::clear() {
  ranges_.clear();
  units_.clear();
  starts_.clear();
}

void ChangeRecord::Pending::put(uint64_t offset, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  // A page written again where it was written before (most writes of a
  // batch) needs no search.
  if (auto start = starts_.find(offset); start != starts_.end() && start->second->second.size() >= count) {
    std::memcpy(start->second->second.data(), bytes, count);
    return;
  }
  mark(offset, count);
  const uint64_t end = offset + count;
  auto next = ranges_.upper_bound(offset);
  // Most writes land inside a range already kept (a page written again) or
  // extend the one that ends where they start (slots appended one after
  // another). Ranges may touch: take() joins them, so that a batch that
  // fills the gaps between many pages never copies long runs over and over.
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
  std::vector<uint8_t> merged(stop - start);
  for (auto it = first; it != last; ++it) {
    std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
    starts_.erase(it->first);
  }
  std::memcpy(merged.data() + (offset - start), bytes, count);
  ranges_.erase(first, last);
  starts_[start] = ranges_.emplace_hint(last, start, std::move(merged));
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
  for (size_t i = 0; i < handles.size(); ++i) {
    if (!handles[i]) continue;
    Pending::Ranges& pending = handles[i]->pending().ranges();
    for (auto it = pending.begin(); it != pending.end();) {
      // A run of touching ranges becomes one range, each byte copied once.
      auto run_end = std::next(it);
      uint64_t stop = it->first + it->second.size();
      while (run_end != pending.end() && run_end->first == stop) stop += (run_end++)->second.size();
      WriteRange range{static_cast<uint8_t>(i), it->first, std::move(it->second)};
      if (std::next(it) != run_end) {
        range.bytes.reserve(stop - it->first);
        for (++it; it != run_end; ++it) {
          range.bytes.insert(range.bytes.end(), it->second.begin(), it->second.end());
          std::vector<uint8_t>().swap(it->second);
        }
      }
      it = run_end;
      ranges.push_back(std::move(range));
    }
    handles[i]->pending().clear();
  }
  return ranges;
}

void ChangeRecord::discard() {
  shared_->holding = false;
  for (Handle* h : shared_->handles)
    if (h) h->pending().clear();
}

int ChangeRecord::write_out(const std::vector<WriteRange>& ranges, std::string& failed_path) const {
  for (const WriteRange& r : ranges) {
    platform::File* file = inner(r.file);
    if (!file) continue;
    if (int error = file->write_at(r.offset, r.bytes.data(), r.bytes.size()).error) {
      failed_path = file->path();
      return error;
    }
  }
  return 0;
}

}  // namespace storage
