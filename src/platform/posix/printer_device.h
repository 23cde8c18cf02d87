#pragma once
// The printer on a POSIX system. The operator chooses where the reports go
// with the program's --printer=TARGET switch:
//
//   (no switch)   the file PRINTER.TXT in the data directory, appended to;
//                 it must be a plain file: a link or a device planted under
//                 that name is refused (not ready, access denied), never
//                 written through;
//   PATH          a file (appended to, created when missing) or a device such
//                 as /dev/usb/lp0; a relative path is taken from the current
//                 directory. A terminal device is switched to raw output
//                 (no newline translation) while a report prints;
//   DIR/          a directory (the trailing slash says so) that receives each
//                 report as a file of its own, NAME-YYYY-MM-DD-HHMM.txt,
//                 named by the report (platform::Printer::name_report) and
//                 the time it starts printing; a name already taken gets
//                 -2, -3 ... before ".txt". A file is only ever created
//                 new, never through a link or over another file; the
//                 directory itself is the operator's and may be a link;
//   |COMMAND      a command run through /bin/sh -c for each report, which
//                 receives the report's bytes on its standard input (for
//                 example |lp). The command is the operator's own setting
//                 and runs with the operator's rights, exactly as typed. Its
//                 standard output and error go to /dev/null so that it cannot
//                 disturb the screen; a command that wants a log redirects
//                 them itself (|lp 2>>lp.log).
//
// Refused writes come back as failures (platform/printer.h): a file that
// cannot be created or opened for writing because its directory or disk is
// read-only or write-protected is a write-protected disk; any other target
// that cannot be opened or started is not ready; on a device, ENOSPC is out of
// paper and EIO or a vanished device not ready; on a file a full disk is a
// write fault; a command that closed its input or died is not ready, and one
// that ends with an error status is a general failure reported by finish().
// After a failure the target is closed, so the next write (a retry) opens or
// starts it again. A dying command never kills the program: SIGPIPE is
// ignored while bytes are written to it.

#include <memory>
#include <string>

#include "platform/printer.h"

namespace platform {

// The default target's file name in the data directory.
inline constexpr const char* kDefaultPrinterFile = "PRINTER.TXT";

// The printer for a --printer target; an empty target is the default file
// in data_dir.
std::unique_ptr<Printer> make_printer(const std::string& target, const std::string& data_dir);

// The failure reported when a file or device target cannot be opened, from
// open()'s errno and whether the target is a character device.
DeviceFailure printer_open_failure(int error, bool device);

}  // namespace platform
