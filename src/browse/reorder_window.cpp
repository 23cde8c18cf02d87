// The reorder level window: a box in the product form's colours over the
// table, with the product's number, description and quantity on hand, and
// the level in an entry field.

#include "browse/reorder_window.h"

#include <cmath>
#include <string>

#include "browse/layout.h"
#include "platform/services.h"
#include "screen/direct_output.h"
#include "screen/pictures.h"
#include "screen/screen_model.h"
#include "storage/globals.h"
#include "storage/reorder_levels.h"
#include "sys/system.h"

namespace browse {
namespace {

namespace k = screen::keys;
using namespace screen::def;

using namespace product_form_colours;
constexpr uint8_t kHighlight = 0x20;

constexpr int kBoxRows = 11;
constexpr int kBoxColumns = 44;
constexpr int kMessageWidth = 40;

// The level while the window edits it.
double level_value = 0;
// The entry field reads and writes level_value through these two accessors, and save() reads the
// typed level from level_value.
double get_level() { return level_value; }
void set_level(double v) { level_value = v; }

constexpr ItemList window_items() {
  ItemList l;
  // The box takes all but the last row and last two columns of the window, so the window is one
  // row and two columns larger than the box to leave room for the shadow.
  shadow(l, kBoxRows + 1, kBoxColumns + 2, kShadow);
  const int doubles[] = {3, 9};
  // A 0 entry is skipped by box(), so the box gets no single-line separator.
  const int singles[] = {0};
  box(l, kBoxRows, kBoxColumns, kBox, doubles, singles);
  l.add(text(2, 16, "REORDER LEVEL", kTitle));
  l.add(text(4, 3, "PRODUCT NUMBER", kLabels));
  l.add(text(6, 3, "QUANTITY ON HAND", kLabels));
  l.add(text(7, 3, "REORDER LEVEL", kLabels));
  l.add(text(7, 21, "[", kLabels));
  l.add(text(7, 22 + screen::kQuantityPicture.width, "]", kLabels));
  legend(l, 10, 7, "<ENTER> to SAVE   <ESC> to EXIT", kBox, kLabels);
  l.add(display_slot(4, 22, screen::kProductNumberPicture, kBox));  // slot 1
  l.add(string_slot(5, 3, storage::INV_PROD_DESC1.length, kBox));   // slot 2
  l.add(display_slot(6, 22, screen::kQuantityPicture, kBox));       // slot 3
  l.add(string_slot(8, 3, kMessageWidth, kBox));                    // slot 4: the message
  // Field order matters: field 1 is the stop field for Esc, field 2 is the level entry, and field
  // 3 is the stop field that saves. kLevelField and kSaveField depend on this order.
  l.add(stop_field(10, 38));                                        // field 1: Esc leaves
  l.add(entry_field(7, 22, screen::kQuantityPicture, screen::number_var(get_level, set_level), 0, kHighlight,
                    screen::kNumericEntry));  // field 2
  l.add(stop_field(7, 30));                   // field 3: saves
  return l;
}
constexpr ItemList kItems = window_items();
constexpr screen::ScreenDef kScreen{.flags = kBoxWindow,
                                    .colour = kBox,
                                    .rows = kBoxRows + 1,
                                    .columns = kBoxColumns + 2,
                                    .row = 7,
                                    .column = 18,
                                    .items = kItems.span()};

constexpr int kLevelField = 2;
constexpr int kSaveField = 3;

// Saves the level typed; an empty string, or what to tell the operator.
std::string save(double product) {
  if (!storage::valid_product(static_cast<int64_t>(product))) return "THE PRODUCT HAS NO NUMBER";
  const double typed = level_value;
  // The level must be a whole number that is not negative. For example, 2.5 fails the floor test
  // and -1 fails the first test, and neither is written.
  if (typed < 0 || typed != std::floor(typed) || !storage::valid_level(static_cast<int64_t>(typed)))
    return "A LEVEL IS 0 OR MORE";
  const std::string problem = storage::change_reorder_level(
      *platform::services().files, static_cast<int32_t>(product), static_cast<int32_t>(typed));
  // An empty result means the level was saved. Otherwise the storage text gets a prefix, for
  // example "NOT SAVED: REORDER.LVL: damaged".
  return problem.empty() ? problem : "NOT SAVED: " + problem;
}

}  // namespace

void REORDER_LEVEL() {
  const storage::Record& product = storage::globals().record(storage::FileId::kInventory);
  const double number = product.get_decimal(storage::INV_PRODUCT_NO);
  storage::ReorderLevels levels;
  std::string message = storage::read_reorder_levels(*platform::services().files, levels);
  // A product with no stored level opens with 0 in the field.
  level_value = levels.level_of(static_cast<int32_t>(number)).value_or(0);

  auto screen = screen::OPEN_SCREEN(kScreen);
  screen::HIDE_CURSOR();
  screen::assign_slot(1, number);
  screen::assign_slot(2, product.get_string(storage::INV_PROD_DESC1));
  screen::assign_slot(3, product.get_decimal(storage::INV_QUANTITY));
  screen::DISPLAY_FIELDS();
  // A read problem beeps once here and shows on the message line on the first pass of the loop.
  if (!message.empty()) screen::BEEP();
  for (;;) {
    sys::check_break();
    // The message is cut to the 40 columns of slot 4.
    screen::assign_slot(4, message.substr(0, kMessageWidth));
    screen::TRAP_KEYS();
    screen::TRAP_KEYS(k::kCtrlEsc);
    screen::TRAP_KEYS(k::kCtrlEnter);
    screen::ACCEPT();
    const int key = screen::LAST_KEY();
    if (key == k::kCtrlEsc) return;
    int field = screen::CURRENT_FIELD();
    // Ctrl-Enter from any field first takes in what was typed, then saves as if the save field had
    // been completed.
    if (key == k::kCtrlEnter) {
      screen::UPDATE_FIELDS();
      field = kSaveField;
    }
    if (field == 1 && key == k::kEsc) return;
    // Keys that complete the entry field without reaching the save field just wait again.
    if (field != kSaveField) continue;
    message = save(number);
    if (message.empty()) return;
    screen::BEEP();
    // After a failed save the cursor goes back to the level, and the next pass shows the message.
    screen::SELECT_FIELD(kLevelField);
  }
}

}  // namespace browse
