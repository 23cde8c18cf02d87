/*
 * Lets a replacing command go on at once with --yes and refuses when there is no terminal or no
 * input stream. Otherwise it reads one line, drops trailing blanks and CRs, lowercases the letters
 * and accepts only y or yes.
 */
#include "tools/consent.h"

#include <string>

namespace tools {

bool may_go_on(const Consent& consent, std::string_view question, std::string_view refusal,
               std::ostream& err) {
  if (consent.yes) return true;
  if (!consent.terminal || !consent.in) {
    err << "invtool: " << refusal << "; answer yes on a terminal, or add --yes\n";
    return false;
  }
  err << question << " (y/N) " << std::flush;
  std::string answer;
  // A failed read, such as end of input, becomes an empty answer and so a refusal.
  if (!std::getline(*consent.in, answer)) answer.clear();
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  for (char& c : answer)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (answer == "y" || answer == "yes") return true;
  err << "invtool: " << refusal << "\n";
  return false;
}

}  // namespace tools
