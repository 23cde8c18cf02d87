#pragma once
// File services that pass every call on to other file services, and a file
// handle that passes every call on to another handle. A wrapper (a fault
// injector, a recorder) derives from them and overrides only the calls it
// changes; what it leaves alone goes through unchanged, directory syncs
// included.

#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"

namespace platform {

class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> inner) : inner_(std::move(inner)) {}
  IoResult read_at(uint64_t offset, void* buffer, size_t count) override {
    return inner_->read_at(offset, buffer, count);
  }
  IoResult write_at(uint64_t offset, const void* buffer, size_t count) override {
    return inner_->write_at(offset, buffer, count);
  }
  int flush() override { return inner_->flush(); }
  uint64_t size(int& error) override { return inner_->size(error); }
  int truncate(uint64_t length) override { return inner_->truncate(length); }
  const std::string& path() const override { return inner_->path(); }

 protected:
  File& inner() { return *inner_; }

 private:
  std::unique_ptr<File> inner_;
};

class ForwardingFiles : public Files {
 public:
  explicit ForwardingFiles(Files& inner) : inner_(inner) {}
  std::unique_ptr<File> open(const std::string& path, Access access, int& error) override {
    return inner_.open(path, access, error);
  }
  int remove(const std::string& path) override { return inner_.remove(path); }
  bool exists(const std::string& path) override { return inner_.exists(path); }
  std::string full_path(const std::string& name) override { return inner_.full_path(name); }
  int sync_directory(const std::string& path) override { return inner_.sync_directory(path); }
  int rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }

 protected:
  Files& inner_files() { return inner_; }

 private:
  Files& inner_;
};

}  // namespace platform
