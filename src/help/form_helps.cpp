// The help windows of the four update forms; the marked words stand
// between "[" and "]".

#include "help/help.h"
#include "help/help_window.h"

namespace help {
namespace {

using screen::kClearedWindow;

// UPDATE_HELP: F1 in INV_UPDATE.
constexpr HelpLine kUpdateHelpLines[] = {
    {5, "   If using the [ADD] option or [CHANGE] option, enter the new or revised"},
    {6, "   information into the Product Inventory  Form. You [MUST] enter data"},
    {7, "   into  Product  Number,  Category,  General Description,  Quantity,"},
    {8, "   Vendor,  and  Location.  All  other  information is  optional. If"},
    {9, "   you press  [<ENTER>] while on the Product Category, Vendor Name, or"},
    {10, "   Product  Location  fields, a table  will be displayed from  which"},
    {11, "   you can choose your information. If you enter invalid information"},
    {12, "   into these fields, the table will again display valid information"},
    {13, "   from which you can choose."},
    {15, "   If using the [DELETE] option, Press [<ENTER>] to delete."},
    {17, "   Press [<ESC>] to abort!"},
};
// The window covers screen rows 1 to 25 and columns 4 to 78, shadow included. help_item_list
// frames a 24 by 73 box, so the shadow takes row 25 and the last two columns. The inside is 73 - 2
// = 71 wide, so the 27-character title starts at column 2 + (71 - 27 + 1) / 2 = 24. Text runs from
// row 5, one blank row below the divider on row 3. Rows 14 and 16 have no entry and stay blank
// between the groups.
constexpr HelpDef kUpdateHelp{.flags = kClearedWindow,
                              .row = 1,
                              .column = 4,
                              .rows = 25,
                              .columns = 75,
                              .title = "PRODUCT INVENTORY FORM HELP",
                              .lines = kUpdateHelpLines};

// LOCFRM_HELP: F1 in LOC_UPDATE.
constexpr HelpLine kLocFrmHelpLines[] = {
    {5, "  If  using  the  [ADD]  option or the"},
    {6, "  [CHANGE] option, enter the new or the"},
    {7, "  revised location and press [<ENTER>]."},
    {9, "  If using the [DELETE] option, press"},
    {10, "  [<ENTER>] to delete."},
    {12, "  Press [<ESC>] to abort!"},
};
// Covers screen rows 9 to 23 and columns 34 to 75. With kClearedWindow no colour_area item is
// added; only kPopUpWindow paints the frame area first. The box is 14 by 40 and the inside 38, so
// the 18-character title starts at 2 + (38 - 18 + 1) / 2 = 12. Rows 8 and 11 have no line and stay
// blank.
constexpr HelpDef kLocFrmHelp{.flags = kClearedWindow,
                              .row = 9,
                              .column = 34,
                              .rows = 15,
                              .columns = 42,
                              .title = "LOCATION FORM HELP",
                              .lines = kLocFrmHelpLines};

// CATFORM_HELP: F1 in CAT_UPDATE.
constexpr HelpLine kCatFormHelpLines[] = {
    {5, " If using the [ADD] option or the [CHANGE]"},
    {6, " option,  enter the new or the revised"},
    {7, " information  on the category form and"},
    {8, " press [<ENTER>]."},
    {10, " If using the [DELETE] option, press"},
    {11, " [<ENTER>] to delete."},
    {13, " Press [<ESC>] to abort!"},
};
// Covers rows 7 to 22 and columns 35 to 77. The inside is 43 - 4 = 39, so the 18-character title
// sits at 2 + 22 / 2 = 13, one column right of the location form's.
constexpr HelpDef kCatFormHelp{.flags = kClearedWindow,
                               .row = 7,
                               .column = 35,
                               .rows = 16,
                               .columns = 43,
                               .title = "CATEGORY FORM HELP",
                               .lines = kCatFormHelpLines};

// VENFRM_HELP: F1 in VEND_UPDATE.
constexpr HelpLine kVenFrmHelpLines[] = {
    {5, "  If using the [ADD] option or the [CHANGE]"},
    {6, "  option, enter the new or the revised"},
    {7, "  information on the Vendor Form. The"},
    {8, "  vendor name, the first line of the"},
    {9, "  vendor address, the vendor city, the"},
    {10, "  vendor state, the vendor contact last"},
    {11, "  name, and the vendor contact first"},
    {12, "  name are required."},
    {14, "  If using the [DELETE] option, press"},
    {15, "  [<ENTER>] to delete."},
    {17, "  Press [<ESC>] to abort!"},
};
// Covers rows 5 to 24 and columns 34 to 78. The text ends on row 17 of a 19-row frame, and the
// 16-character title starts at 2 + (41 - 16 + 1) / 2 = 15.
constexpr HelpDef kVenFrmHelp{.flags = kClearedWindow,
                              .row = 5,
                              .column = 34,
                              .rows = 20,
                              .columns = 45,
                              .title = "VENDOR FORM HELP",
                              .lines = kVenFrmHelpLines};
}  // namespace

// The HelpDef is bound to a reference template parameter, so it must have static storage, as these
// namespace-scope constants do. kHelpScreen<kUpdateHelp> is constant data, so each F1 press
// reopens the window from the same items.
void UPDATE_HELP() { run_help_window(kHelpScreen<kUpdateHelp>); }
// Each procedure shows its own window and returns only after that window has closed.
void LOCFRM_HELP() { run_help_window(kHelpScreen<kLocFrmHelp>); }
// Takes the same path as the other procedures: the keys are handled only by run_help_window.
void CATFORM_HELP() { run_help_window(kHelpScreen<kCatFormHelp>); }
// Runs the vendor form's window with the shared key loop.
void VENFRM_HELP() { run_help_window(kHelpScreen<kVenFrmHelp>); }

}  // namespace help
