/*
 * Turns the key script into reads: break entries at the front are consumed and raised as breaks
 * before each read or poll, and again after the wait hook, which may extend the script.
 */
#include "platform/virtual_terminal.h"

#include "platform/services.h"
#include "platform/signals.h"

namespace platform {

void ScriptedKeyboard::type(const std::string& text) {
  for (unsigned char c : text) keys_.push_back(c);
}

void ScriptedKeyboard::raise_breaks() {
  while (!keys_.empty() && keys_.front() == kBreak) {
    keys_.pop_front();
    if (services().signals) services().signals->raise_break();
  }
}

int ScriptedKeyboard::read_key() {
  raise_breaks();
  if (on_wait_) on_wait_();
  raise_breaks();
  if (keys_.empty()) throw KeyScriptEnd{};
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedKeyboard::key_waiting() {
  raise_breaks();
  return !keys_.empty();
}

}  // namespace platform
