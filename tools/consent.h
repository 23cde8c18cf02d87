#pragma once
// Asking before a command replaces records (import --replace, restore).
// The command first says what will change; then, on a terminal, it asks and
// goes on only after a yes. Without a terminal (a script, a pipe) nobody
// can answer: it goes on only when --yes was given, and otherwise changes
// nothing.

#include <istream>
#include <ostream>
#include <string_view>

namespace tools {

struct Consent {
  bool yes = false;            // --yes: go on without asking
  bool terminal = false;       // standard input is a terminal: ask there
  std::istream* in = nullptr;  // where the answer is read
};

// True when the command may go on. On a terminal writes `question` and
// " (y/N) " to `err` and reads one line: "y" or "yes" in any case is a yes.
// Otherwise, without --yes, writes "invtool: `refusal`; answer yes on a
// terminal, or add --yes" to `err`.
bool may_go_on(const Consent& consent, std::string_view question, std::string_view refusal,
               std::ostream& err);

}  // namespace tools
