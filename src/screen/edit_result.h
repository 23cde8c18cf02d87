#pragma once
// What a field editor makes of one key.

namespace screen {

enum class EditResult {
  kContinue,  // the key was handled (or refused with a beep); read the next one
  kForward,   // the field is completed: store and move on
  kBack,      // the field is left backward without storing
};

}  // namespace screen
