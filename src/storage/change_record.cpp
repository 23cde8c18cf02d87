#include "storage/change_record.h"

namespace storage {

class ChangeRecord::Handle : public platform::File {
 public:
  Handle(ChangeRecord& record, std::unique_ptr<platform::File> inner)
      : record_(record), inner_(std::move(inner)) {}

  platform::IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    return inner_->read_at(offset, buffer, count);
  }
  platform::IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    // Kept before it is made, so that a Retry of this very write rewrites it
    // in its place in the order.
    if (record_.recording_) {
      const auto* bytes = static_cast<const uint8_t*>(buffer);
      record_.ranges_.push_back(Range{inner_.get(), offset, std::vector<uint8_t>(bytes, bytes + count)});
    }
    return inner_->write_at(offset, buffer, count);
  }
  int flush() override { return inner_->flush(); }
  uint64_t size(int& error) override { return inner_->size(error); }
  int truncate(uint64_t length) override { return inner_->truncate(length); }
  const std::string& path() const override { return inner_->path(); }

 private:
  ChangeRecord& record_;
  std::unique_ptr<platform::File> inner_;
};

void ChangeRecord::begin() {
  ranges_.clear();
  recording_ = true;
}

std::unique_ptr<platform::File> ChangeRecord::wrap(std::unique_ptr<platform::File> file) {
  return std::make_unique<Handle>(*this, std::move(file));
}

int ChangeRecord::rewrite() const {
  for (const Range& r : ranges_)
    if (int error = r.file->write_at(r.offset, r.bytes.data(), r.bytes.size()).error) return error;
  return 0;
}

}  // namespace storage
