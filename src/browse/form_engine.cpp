// The form engine: the pass loop and the handlers of the first field, the
// entry field checks, the commit field and the delete confirmation.

#include "browse/form_engine.h"

#include <string>

#include "browse/action_call.h"
#include "browse/browse_state.h"
#include "screen/direct_output.h"
#include "screen/key_codes.h"
#include "screen/screen_model.h"
#include "storage/globals.h"
#include "storage/record_ops.h"
#include "sys/system.h"

namespace browse {
namespace {

namespace k = screen::keys;
using storage::ERROR_TEXT;
using Action = storage::Action;

// The action's message, shown from the next pass on; null: none.
const char* action_message(Action action) {
  switch (action) {
    case Action::kAdd:
      return "Record will be Added";
    case Action::kChange:
      return "Record will be Changed";
    case Action::kDelete:
      return "Press Enter to Delete";
    default:
      return nullptr;
  }
}

enum class Outcome { kNext, kRestart, kReturn };

bool is_empty(const storage::Record& r, const storage::FieldDef& f) {
  switch (f.type) {
    case storage::FieldType::kString:
      return r.get_string(f).find_first_not_of(' ') == std::string::npos;
    case storage::FieldType::kDecimal:
      return r.get_decimal(f) == 0;
    default:
      return r.get_long(f) == 0;
  }
}

class FormRun {
 public:
  explicit FormRun(const FormDef& f)
      : f_(f),
        file_(*f.file),
        commit_(static_cast<int>(f.fields.size()) + 2),
        confirm_(commit_ + 1),
        saved_pointer_(browse_state().saved_pointer[static_cast<size_t>(file_.id)]) {}

  void run(const screen::ScreenDef& def) {
    saved_action_ = ACTION();
    auto screen = screen::OPEN_SCREEN(def);
    screen::HIDE_CURSOR();
    screen::DISPLAY_FIELDS();
    if (ACTION() == Action::kAdd) saved_pointer_ = 0;
    if (ACTION() == Action::kChange) saved_pointer_ = static_cast<int32_t>(storage::POINTER(file_));

    for (;;) {
      sys::check_break();
      auto& g = storage::globals();
      g.set_message(screen::CENTRE_TEXT(g.message(), kMessageWidth));
      screen::assign_slot(1, g.message());
      screen::TRAP_KEYS();
      screen::TRAP_KEYS(k::kCtrlEnter);
      screen::TRAP_KEYS(k::kCtrlEsc);
      screen::TRAP_KEYS(k::kF1);
      screen::ACCEPT();
      key_ = screen::LAST_KEY();
      if (key_ == k::kF1) {
        f_.help();
        screen::SELECT_FIELD(screen::kCurrent);
        continue;
      }
      if (key_ == k::kCtrlEsc) return;
      if (const char* message = action_message(ACTION())) g.set_message(message);
      int last_field = screen::CURRENT_FIELD();
      if (key_ == k::kCtrlEnter) {
        // A date that does not exist is refused as its own Enter would be.
        if (const int refused = screen::REFUSED_FIELD()) {
          screen::BEEP();
          screen::SELECT_FIELD(refused);
          continue;
        }
        screen::UPDATE_FIELDS();
        last_field = screen::FIELD_COUNT();
      }
      for (int n = screen::CURRENT_FIELD(); n <= last_field; ++n) {
        sys::check_break();
        const Outcome o = handle(n);
        if (o == Outcome::kReturn) return;
        if (o == Outcome::kRestart) break;
      }
    }
  }

 private:
  storage::Record& buffer() const { return storage::globals().record(file_.id); }

  Outcome handle(int n) {
    if (n == 1) {
      if (key_ == k::kEsc) return Outcome::kReturn;
      if (ACTION() == Action::kDelete) screen::SELECT_FIELD(confirm_);
      return Outcome::kNext;
    }
    if (n == commit_) return commit();
    if (n == confirm_) {
      if (key_ == k::kEnter || key_ == k::kCtrlEnter)
        screen::SELECT_FIELD(commit_);
      else
        screen::BEEP();
      return Outcome::kNext;
    }
    if (n < 2 || n > commit_) return Outcome::kNext;
    const FormField& e = f_.fields[static_cast<size_t>(n - 2)];
    switch (e.check) {
      case Check::kNone:
        return Outcome::kNext;
      case Check::kRequired:
        return required(e, n);
      case Check::kRequiredUniqueKey:
        if (required(e, n) == Outcome::kRestart) return Outcome::kRestart;
        return unique_key(e, n);
      case Check::kUniqueKey:
        return unique_key(e, n);
      case Check::kLookup:
        return lookup(e, n);
    }
    return Outcome::kNext;
  }

  Outcome required(const FormField& e, int n) {
    if (!is_empty(buffer(), *e.field)) return Outcome::kNext;
    screen::BEEP();
    screen::SELECT_FIELD(n);
    return Outcome::kRestart;
  }

  // The value may not belong to another record; for a change, finding the
  // record itself is no duplicate.
  Outcome unique_key(const FormField& e, int n) {
    storage::GET(file_, *e.key);
    if (ERROR_TEXT().empty() && static_cast<int32_t>(storage::POINTER(file_)) != saved_pointer_) {
      storage::CLEAR(file_);
      storage::GET(file_, saved_pointer_);
      screen::UPDATE_FIELDS();
      storage::globals().set_message("CREATES DUPLICATE KEY");
      screen::SELECT_FIELD(n);
      screen::BEEP();
      return Outcome::kRestart;
    }
    // Makes the record being changed the current record again and puts
    // back everything typed.
    storage::GET(file_, saved_pointer_);
    screen::UPDATE_FIELDS();
    return Outcome::kNext;
  }

  // A value not on the looked-up file opens its table in lookup mode, which
  // starts at the first entry not less than the value; its key field comes
  // back into this field, chosen or not.
  Outcome lookup(const FormField& e, int n) {
    const storage::FileDef& other_file = storage::file_def(e.lookup_field->file);
    storage::Record& other = storage::globals().record(other_file.id);
    other.set_string(*e.lookup_field, buffer().get_string(*e.field));
    storage::GET(other_file, *e.key);
    if (ERROR_TEXT().empty()) return Outcome::kNext;
    saved_action_ = ACTION();
    const Action left = call_with_action(Action::kLookup, e.lookup);
    buffer().set_string(*e.field, other.get_string(*e.lookup_field));
    screen::DISPLAY_FIELDS(n);
    if (left != Action::kNone) screen::SELECT_FIELD(n);  // nothing chosen
    ACTION() = saved_action_;
    return Outcome::kNext;
  }

  Outcome commit() {
    if (ACTION() == Action::kAdd) storage::ADD(file_);
    if (ACTION() == Action::kChange) storage::PUT(file_);
    if (ACTION() == Action::kDelete) storage::DELETE(file_);
    if (!ERROR_TEXT().empty()) sys::stop(std::string(ERROR_TEXT()));
    ACTION() = Action::kNone;
    return Outcome::kReturn;
  }

  const FormDef& f_;
  const storage::FileDef& file_;
  const int commit_;
  const int confirm_;
  int32_t& saved_pointer_;
  Action saved_action_ = Action::kNone;  // SAVED_ACTION
  int key_ = 0;                          // LAST_KEY of this pass's ACCEPT
};

}  // namespace

void run_form(const FormDef& f, const screen::ScreenDef& screen) { FormRun(f).run(screen); }

}  // namespace browse
