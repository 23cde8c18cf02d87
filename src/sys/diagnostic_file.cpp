#include "sys/diagnostic_file.h"

#include <memory>

#include "platform/files.h"
#include "platform/printer.h"
#include "platform/services.h"
#include "storage/catalogue.h"
#include "sys/system.h"
#include "sys/system_state.h"

namespace sys {
namespace {

// The catalogue's data and key files present in the data directory.
std::vector<std::string> data_files_present(platform::Files& files) {
  std::vector<std::string> found;
  auto add_if_present = [&](const std::string& name) {
    const std::string path = files.full_path(name);
    if (files.exists(path)) found.push_back(path);
  };
  for (const storage::FileDef* file : storage::FILES) {
    const std::string base(file->name);
    add_if_present(base + ".DAT");
    for (size_t k = 1; k <= file->keys.size(); ++k) add_if_present(base + ".K0" + std::to_string(k));
  }
  return found;
}

void append(platform::Files& files, const std::string& text) {
  const std::string path = files.full_path(std::string(kDiagnosticFileName));
  int error = 0;
  std::unique_ptr<platform::File> file =
      files.exists(path) ? files.open(path, platform::Access::kReadWrite, error) : nullptr;
  if (!file) file = files.open(path, platform::Access::kCreate, error);
  if (!file) return;
  const uint64_t end = file->size(error);
  if (error != 0) return;
  if (file->write_at(end, text.data(), text.size()).error == 0) file->flush();
}

}  // namespace

std::string diagnostic_entry(const HaltLines& lines, std::string_view raised_at, const std::string& machine,
                             const std::vector<std::string>& open_files) {
  std::string entry;
  for (const std::string& line : lines) entry += line + "\n";
  if (!raised_at.empty()) entry += "At: " + std::string(raised_at) + "\n";
  entry += "Machine: " + machine + "\n";
  entry += "Open files:\n";
  for (const std::string& path : open_files) entry += "  " + path + "\n";
  entry += "\n";
  return entry;
}

void append_diagnostic(const HaltLines& lines, std::string_view raised_at) {
  platform::Files* files = platform::services().files;
  if (!files) return;
  const SystemState& state = system_state();
  try {
    const std::vector<std::string> open = state.open_files ? state.open_files() : data_files_present(*files);
    append(*files, diagnostic_entry(lines, raised_at, state.machine_description, open));
  } catch (const platform::ProgramAbort&) {
    // Abort on the critical-error prompt while writing: the entry is lost,
    // the halt goes on.
  }
}

void append_note(const std::string& line) {
  platform::Files* files = platform::services().files;
  if (!files) return;
  try {
    append(*files, line + "\n\n");
  } catch (const platform::ProgramAbort&) {
  }
}

}  // namespace sys
