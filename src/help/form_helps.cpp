// The help windows of the four update forms. Each definition lists its frame,
// shadow, title and text lines with the colour areas of their marked words,
// and the three fields; 0x18 and 0x19 are the up and down arrows. Frame rows
// are run-length coded: an end character, 0xFF, the line character and its
// count, the other end (the side rows hold NUL cells that are left alone).

#include <string_view>

#include "help/help.h"
#include "help/help_window.h"

namespace help {
namespace {

using namespace std::string_view_literals;
using namespace rows;
using screen::kClearedWindow;
using screen::kPopUpWindow;
using screen::ScreenDef;
using screen::def::stop_field;

// UPDATE_HELP: F1 in INV_UPDATE.
constexpr Item kUpdateHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x47\xBB"sv),
    side_rows(22),
    frame(2, "\xBA\xFF\x00\x47\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x47\xB9"sv),
    frame(24, "\xC8\xFF\xCD\x47\xBC"sv),
    shadow(2, 74, 24, 2),
    shadow(25, 2, 1, 74),
    yellow(2, 24, 27),
    word(2, 24, "PRODUCT INVENTORY FORM HELP"),
    line(5, "   If using the ADD option or CHANGE option, enter the new or revised"),
    yellow(5, 18, 3),
    word(5, 18, "ADD"),
    yellow(5, 32, 6),
    word(5, 32, "CHANGE"),
    line(6, "   information into the Product Inventory  Form. You MUST enter data"),
    yellow(6, 55, 4),
    word(6, 55, "MUST"),
    line(7, "   into  Product  Number,  Category,  General Description,  Quantity,"),
    line(8, "   Vendor,  and  Location.  All  other  information is  optional. If"),
    line(9, "   you press  <ENTER> while on the Product Category, Vendor Name, or"),
    yellow(9, 16, 7),
    word(9, 16, "<ENTER>"),
    line(10, "   Product  Location  fields, a table  will be displayed from  which"),
    line(11, "   you can choose your information. If you enter invalid information"),
    line(12, "   into these fields, the table will again display valid information"),
    line(13, "   from which you can choose."),
    line(15, "   If using the DELETE option, Press <ENTER> to delete."),
    yellow(15, 18, 6),
    word(15, 18, "DELETE"),
    yellow(15, 39, 7),
    word(15, 39, "<ENTER>"),
    line(17, "   Press <ESC> to abort!"),
    yellow(17, 11, 5),
    word(17, 11, "<ESC>"),
    stop_field(23, 72),
    blank_pause(23, 72),
    stop_field(23, 72),
};
constexpr ScreenDef kUpdateHelp = help_window(kClearedWindow, 1, 4, 25, 75, kUpdateHelpItems);

// LOCFRM_HELP: F1 in LOC_UPDATE.
constexpr Item kLocFrmHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x26\xBB"sv),
    side_rows(12),
    frame(2, "\xBA\xFF\x00\x26\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x26\xB9"sv),
    frame(14, "\xC8\xFF\xCD\x26\xBC"sv),
    shadow(2, 41, 14, 2),
    shadow(15, 2, 1, 41),
    yellow(2, 12, 18),
    word(2, 12, "LOCATION FORM HELP"),
    line(5, "  If  using  the  ADD  option or the"),
    yellow(5, 20, 3),
    word(5, 20, "ADD"),
    line(6, "  CHANGE option, enter the new or the"),
    yellow(6, 4, 6),
    word(6, 4, "CHANGE"),
    line(7, "  revised location and press <ENTER>."),
    yellow(7, 31, 7),
    word(7, 31, "<ENTER>"),
    line(9, "  If using the DELETE option, press"),
    yellow(9, 17, 6),
    word(9, 17, "DELETE"),
    line(10, "  <ENTER> to delete."),
    yellow(10, 4, 7),
    word(10, 4, "<ENTER>"),
    line(12, "  Press <ESC> to abort!"),
    yellow(12, 10, 5),
    word(12, 10, "<ESC>"),
    stop_field(13, 39),
    blank_pause(13, 39),
    stop_field(13, 39),
};
constexpr ScreenDef kLocFrmHelp = help_window(kClearedWindow, 9, 34, 15, 42, kLocFrmHelpItems);

// CATFORM_HELP: F1 in CAT_UPDATE.
constexpr Item kCatFormHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x27\xBB"sv),
    side_rows(13),
    frame(2, "\xBA\xFF\x00\x27\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x27\xB9"sv),
    frame(15, "\xC8\xFF\xCD\x27\xBC"sv),
    shadow(2, 42, 15, 2),
    shadow(16, 2, 1, 42),
    yellow(2, 13, 18),
    word(2, 13, "CATEGORY FORM HELP"),
    line(5, " If using the ADD option or the CHANGE"),
    yellow(5, 16, 3),
    word(5, 16, "ADD"),
    yellow(5, 34, 6),
    word(5, 34, "CHANGE"),
    line(6, " option,  enter the new or the revised"),
    line(7, " information  on the category form and"),
    line(8, " press <ENTER>."),
    yellow(8, 9, 7),
    word(8, 9, "<ENTER>"),
    line(10, " If using the DELETE option, press"),
    yellow(10, 16, 6),
    word(10, 16, "DELETE"),
    line(11, " <ENTER> to delete."),
    yellow(11, 3, 7),
    word(11, 3, "<ENTER>"),
    line(13, " Press <ESC> to abort!"),
    yellow(13, 9, 5),
    word(13, 9, "<ESC>"),
    stop_field(14, 40),
    blank_pause(14, 40),
    stop_field(14, 40),
};
constexpr ScreenDef kCatFormHelp = help_window(kClearedWindow, 7, 35, 16, 43, kCatFormHelpItems);

// VENFRM_HELP: F1 in VEND_UPDATE.
constexpr Item kVenFrmHelpItems[] = {
    frame(1, "\xC9\xFF\xCD\x29\xBB"sv),
    side_rows(17),
    frame(2, "\xBA\xFF\x00\x29\xBA"sv).in_group(1),
    frame(3, "\xCC\xFF\xCD\x29\xB9"sv),
    frame(19, "\xC8\xFF\xCD\x29\xBC"sv),
    shadow(2, 44, 19, 2),
    shadow(20, 2, 1, 44),
    yellow(2, 15, 16),
    word(2, 15, "VENDOR FORM HELP"),
    line(5, "  If using the ADD option or the CHANGE"),
    yellow(5, 17, 3),
    word(5, 17, "ADD"),
    yellow(5, 35, 6),
    word(5, 35, "CHANGE"),
    line(6, "  option, enter the new or the revised"),
    line(7, "  information on the Vendor Form. The"),
    line(8, "  vendor name, the first line of the"),
    line(9, "  vendor address, the vendor city, the"),
    line(10, "  vendor state, the vendor contact last"),
    line(11, "  name, and the vendor contact first"),
    line(12, "  name are required."),
    line(14, "  If using the DELETE option, press"),
    yellow(14, 17, 6),
    word(14, 17, "DELETE"),
    line(15, "  <ENTER> to delete."),
    yellow(15, 4, 7),
    word(15, 4, "<ENTER>"),
    line(17, "  Press <ESC> to abort!"),
    yellow(17, 10, 5),
    word(17, 10, "<ESC>"),
    stop_field(18, 42),
    blank_pause(18, 42),
    stop_field(18, 42),
};
constexpr ScreenDef kVenFrmHelp = help_window(kClearedWindow, 5, 34, 20, 45, kVenFrmHelpItems);

}  // namespace

void UPDATE_HELP() { run_help_window(kUpdateHelp); }
void LOCFRM_HELP() { run_help_window(kLocFrmHelp); }
void CATFORM_HELP() { run_help_window(kCatFormHelp); }
void VENFRM_HELP() { run_help_window(kVenFrmHelp); }

}  // namespace help
