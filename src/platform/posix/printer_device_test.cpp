#include "platform/posix/printer_device.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/scratch_directory_world.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

using PrinterDevice = testing::ScratchDirectory;

TEST_F(PrinterDevice, FilesAreAppendedToAndTheDefaultIsPrinterTxtInTheDataDirectory) {
  for (bool by_default : {true, false}) {
    SCOPED_TRACE(by_default);
    const std::string file = by_default ? path("PRINTER.TXT") : path("out.prn");
    write(file, "before\n");
    auto printer = by_default ? make_printer("", dir_.string()) : make_printer(file, "/nowhere");
    const std::string report = "A\n\rB\n\n\r\r";
    WriteResult r = printer->write(report);
    EXPECT_EQ(r.written, report.size());
    EXPECT_FALSE(r.failure);
    EXPECT_FALSE(printer->finish());
    EXPECT_TRUE(printer->write("C").failure == std::nullopt);
    EXPECT_FALSE(printer->finish());
    EXPECT_EQ(read(file), "before\n" + report + "C");
  }
}

TEST_F(PrinterDevice, TargetThatCannotBeOpenedIsNotReadyUntilItCan) {
  const std::string file = path("sub/out.prn");
  auto printer = make_printer(file, dir_.string());
  WriteResult r = printer->write("abc");
  EXPECT_EQ(r.written, 0u);
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->kind, FailureKind::kNotReady);
  EXPECT_EQ(r.failure->os_error, kFileNotFound);
  // The retry after the operator fixed it opens the file.
  fs::create_directory(path("sub"));
  EXPECT_FALSE(printer->write("abc").failure);
  printer->finish();
  EXPECT_EQ(read(file), "abc");
}

// A printer file that a read-only directory or disk will not let be created
// or written is the disk's refusal ("Write to write-protected disk" at the
// prompt); a device that cannot be opened, or a missing directory, stays a
// printer that is not ready.
TEST_F(PrinterDevice, ReadOnlyDiskIsWriteProtectedNotAPrinterOffLine) {
  struct Case {
    int error;
    bool device;
    FailureKind kind;
    int os_error;
  };
  for (const Case& c : {Case{EROFS, false, FailureKind::kWriteProtected, kWriteProtected},
                        Case{EACCES, false, FailureKind::kWriteProtected, kAccessDenied},
                        Case{EPERM, false, FailureKind::kWriteProtected, kAccessDenied},
                        Case{EACCES, true, FailureKind::kNotReady, kAccessDenied},
                        Case{ENOENT, false, FailureKind::kNotReady, kFileNotFound},
                        Case{ENXIO, true, FailureKind::kNotReady, kNotReady}}) {
    const DeviceFailure f = printer_open_failure(c.error, c.device);
    EXPECT_EQ(f.kind, c.kind) << c.error << " " << c.device;
    EXPECT_EQ(f.os_error, c.os_error) << c.error << " " << c.device;
    EXPECT_EQ(f.device, "PRN");
  }
}

TEST_F(PrinterDevice, CommandReceivesEveryByteOnItsInput) {
  const std::string file = path("piped.prn");
  auto printer = make_printer("|cat > '" + file + "'", dir_.string());
  std::string big;
  for (int k = 0; k < 20000; ++k) big += "line " + std::to_string(k) + "\n\r";  // beyond a pipe's buffer
  EXPECT_EQ(printer->write(big).written, big.size());
  EXPECT_EQ(printer->write("\r\n\r").written, 3u);
  EXPECT_FALSE(printer->finish());
  EXPECT_EQ(read(file), big + "\r\n\r");
  // The next report runs the command again.
  EXPECT_FALSE(printer->write("again").failure);
  EXPECT_FALSE(printer->finish());
  EXPECT_EQ(read(file), "again");
}

TEST_F(PrinterDevice, FailingCommandIsReportedNotFatal) {
  struct Case {
    const char* target;
    size_t bytes;
  };
  const Case cases[] = {
      {"|exit 3", 1 << 20},                  // gone before reading: the write breaks
      {"|cat > /dev/null; exit 3", 100},     // takes everything, then fails
      {"|head -c 10 > /dev/null", 1 << 20},  // closes its input early
      {"|false", 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto printer = make_printer(c.target, dir_.string());
    const WriteResult r = printer->write(std::string(c.bytes, 'x'));
    const auto at_end = printer->finish();
    EXPECT_TRUE(r.failure || at_end);
    if (r.failure) {
      EXPECT_LT(r.written, c.bytes);
    }
  }
  // The program is still here, and a working command works after them.
  auto printer = make_printer("|cat > '" + path("ok.prn") + "'", dir_.string());
  EXPECT_FALSE(printer->write("ok").failure);
  EXPECT_FALSE(printer->finish());
  EXPECT_EQ(read(path("ok.prn")), "ok");
}

TEST_F(PrinterDevice, TerminalDevicePrintsRawWithoutNewlineTranslation) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  // Keep the line open so its settings stay between the printer's opens.
  const int keep = open(slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(keep, 0);
  termios before{};
  tcgetattr(keep, &before);
  ASSERT_TRUE(before.c_oflag & OPOST);

  auto printer = make_printer(slave, dir_.string());
  EXPECT_FALSE(printer->write("A\n\rB\n").failure);
  char buffer[64];
  const ssize_t n = ::read(master, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "A\n\rB\n");
  EXPECT_FALSE(printer->finish());
  termios after{};
  tcgetattr(keep, &after);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(keep);
  close(master);
}

}  // namespace
}  // namespace platform
