// The help windows of the nine tables; 0x18 and 0x19 are the up and down
// arrows, and the marked words stand between "[" and "]".

#include "help/help.h"
#include "help/help_window.h"

namespace help {
namespace {

using screen::kClearedWindow;
using screen::kPopUpWindow;

// INVPROD_HELP: F1 in INV_PROD_NO.
constexpr HelpLine kInvProdHelpLines[] = {
    {4, "  Inventory is displayed by product number. Use the"},
    {5, "  [<\x18 \x19>] keys to scroll up and  down the list. Place"},
    {6, "  the highlight bar on your selection."},
    {8, "  [<INS>]   grants you an option to [ADD NEW] data"},
    {9, "  [<DEL>]   grants you an option to [DELETE] data"},
    {10, "  [<ENTER>] grants you an option to [CHANGE] the data"},
    {11, "  [<ESC>]   [EXITS] the display to the previous screen"},
};
// Covers rows 4 to 22 and columns 13 to 69, with an 18 by 55 frame. The inside is 53 wide, so the
// 42-character title starts at 2 + (53 - 42 + 1) / 2 = 8. A title longer than the inside would
// make this sum go below 2. Row 7 has no line, which separates the description from the key list
// on rows 8 to 11.
constexpr HelpDef kInvProdHelp{.flags = kClearedWindow,
                               .row = 4,
                               .column = 13,
                               .rows = 19,
                               .columns = 57,
                               .title = "INVENTORY DISPLAYED BY PRODUCT NUMBER HELP",
                               .lines = kInvProdHelpLines};

// INVDESC_HELP: F1 in INV_PROD_DES.
constexpr HelpLine kInvDescHelpLines[] = {
    {4, "  Inventory is displayed by product description. Use"},
    {5, "  the  [<\x18 \x19>]  keys  to  scroll up and  down the list."},
    {6, "  Place the highlight bar on your selection."},
    {8, "  [<INS>]   grants you an option to [ADD NEW] data"},
    {9, "  [<DEL>]   grants you an option to [DELETE] data"},
    {10, "  [<ENTER>] grants you an option to [CHANGE] data"},
    {11, "  [<ESC>]   [EXITS] the display to the previous screen"},
};
// One column wider than the product-number window. The inside is 54 wide, and the 47-character
// title starts at 2 + (54 - 47 + 1) / 2 = 6. It fills columns 6 to 52 of the inner columns 2 to
// 55, leaving four blanks on its left and three on its right.
constexpr HelpDef kInvDescHelp{.flags = kClearedWindow,
                               .row = 4,
                               .column = 13,
                               .rows = 19,
                               .columns = 58,
                               .title = "INVENTORY DISPLAYED BY PRODUCT DESCRIPTION HELP",
                               .lines = kInvDescHelpLines};

// INVCATG_HELP: F1 in INV_CATEGORY.
constexpr HelpLine kInvCatgHelpLines[] = {
    {4, "   Inventory is displayed by product category. Use"},
    {5, "   the [<\x18 \x19>] keys  to  scroll up and down the list."},
    {6, "   Place the highlight bar on your selection."},
    {8, "   [<INS>]   grants you an option to [ADD NEW] data"},
    {9, "   [<DEL>]   grants you an option to [DELETE] data"},
    {10, "   [<ENTER>] grants you an option to [CHANGE] data"},
    {11, "   [<ESC>]   [EXITS] the display to the previous screen"},
};
// kPopUpWindow adds a colour_area over the 18 by 56 box before the shadow and frame, so the frame
// area is painted white on brown. The other inventory windows are drawn without it. The
// 44-character title starts at 2 + (54 - 44 + 1) / 2 = 7.
constexpr HelpDef kInvCatgHelp{.flags = kPopUpWindow,
                               .row = 4,
                               .column = 13,
                               .rows = 19,
                               .columns = 58,
                               .title = "INVENTORY DISPLAYED BY PRODUCT CATEGORY HELP",
                               .lines = kInvCatgHelpLines};

// INVLOCT_HELP: F1 in INV_LOCATION.
constexpr HelpLine kInvLoctHelpLines[] = {
    {4, "   Inventory is displayed by product location. Use"},
    {5, "   the [<\x18 \x19>] keys to  scroll up and down the list."},
    {6, "   Place the highlight bar on your selection."},
    {8, "   [<INS>]   grants you the option to [ADD NEW] data"},
    {9, "   [<DEL>]   grants you an option to [DELETE] data"},
    {10, "   [<ENTER>] grants you an option to [CHANGE] data"},
    {11, "   [<ESC>]   [EXITS] the display to the previous screen"},
};
// Has the same flags, position and size as kInvCatgHelp. Its title is also 44 characters long, so
// the title starts at column 7 as well; only the line text differs.
constexpr HelpDef kInvLoctHelp{.flags = kPopUpWindow,
                               .row = 4,
                               .column = 13,
                               .rows = 19,
                               .columns = 58,
                               .title = "INVENTORY DISPLAYED BY PRODUCT LOCATION HELP",
                               .lines = kInvLoctHelpLines};

// LOC_HELP: F1 in LOC_DISPLAY.
constexpr HelpLine kLocHelpLines[] = {
    {4, "   Locations are displayed in alphabetical order."},
    {5, "   Use the [<\x18 \x19>] keys to scroll up and down the"},
    {6, "   list. Place the highlight bar on your selection."},
    {8, "  [<INS>]   grants you an option to [ADD NEW] locations"},
    {9, "  [<DEL>]   grants you an option to [DELETE] locations"},
    {10, "  [<ESC>]   [EXITS] the display to the previous screen"},
    {11, "  [<ENTER>] grants you an option to [SELECT] the data"},
    {12, "          (in the product inventory form) or [CHANGE]"},
    {13, "          the data ([DISPLAY LOCATIONS] menu option)"},
};
// Covers rows 3 to 23 and columns 12 to 68. The inside is 53 wide, so the 13-character title
// starts at 2 + (53 - 13 + 1) / 2 = 22. The text ends on row 13, well inside a frame whose inner
// rows run to 19. Rows 12 and 13 carry on the Enter entry with a deeper indent.
constexpr HelpDef kLocHelp{.flags = kClearedWindow,
                           .row = 3,
                           .column = 12,
                           .rows = 21,
                           .columns = 57,
                           .title = "LOCATION HELP",
                           .lines = kLocHelpLines};

// CAT_HELP: F1 in CAT_DISPLAY.
constexpr HelpLine kCatHelpLines[] = {
    {4, "    Categories are  displayed in alphabetical order."},
    {5, "    Use the  [<\x18 \x19>]  keys to scroll up and down the"},
    {6, "    list. Place the highlight bar on your selection."},
    {8, "   [<INS>]   grant you the option to [ADD NEW] categories"},
    {9, "   [<DEL>]   grants  you an option to [DELETE] categories"},
    {10, "   [<ESC>]   [EXITS] the display to the previous  screen"},
    {11, "   [<ENTER>] grants  you an option to [SELECT] categories"},
    {12, "           (in the product inventory form)  or [CHANGE]"},
    {13, "           categories ([DISPLAY CATEGORIES] menu option)"},
};
// Covers rows 3 to 23 and columns 11 to 70. The inside is 56 wide, so the 13-character title
// starts at 2 + (56 - 13 + 1) / 2 = 24.
constexpr HelpDef kCatHelp{.flags = kClearedWindow,
                           .row = 3,
                           .column = 11,
                           .rows = 21,
                           .columns = 60,
                           .title = "CATEGORY HELP",
                           .lines = kCatHelpLines};

// VENDISP_HELP: F1 in VEND_DISPLAY.
constexpr HelpLine kVenDispHelpLines[] = {
    {4, "   Vendor names are displayed in alphabetical order."},
    {5, "   Use the [<\x18 \x19>] keys to scroll up and down the list."},
    {6, "   Place the highlight bar on your selection."},
    {8, "  [<INS>]   grants you and option to [ADD NEW] vendors"},
    {9, "  [<DEL>]   grants you an option to [DELETE] vendors"},
    {10, "  [<ESC>]   [EXITS] the display to the previous screen"},
    {11, "  [<ENTER>] grants you an option to [SELECT] the vendor"},
    {12, "          (in the product inventory form) or [CHANGE]"},
    {13, "          the vendor ([DISPLAY VENDORS] menu option)"},
};
// Covers rows 3 to 23 and columns 12 to 70. The inside is 55 wide, so the 11-character title
// starts at 2 + (55 - 11 + 1) / 2 = 24.
constexpr HelpDef kVenDispHelp{.flags = kClearedWindow,
                               .row = 3,
                               .column = 12,
                               .rows = 21,
                               .columns = 59,
                               .title = "VENDOR HELP",
                               .lines = kVenDispHelpLines};

// CONTACT_HELP: F1 in DISPLAY_CONT.
constexpr HelpLine kContactHelpLines[] = {
    {4, "    Vendor contacts are displayed in alphabetical"},
    {5, "    order  (by contact last name).  Use the [<\x18 \x19>]"},
    {6, "    keys to scroll up and down the list. Place the"},
    {7, "    highligh bar on your selection."},
    {9, "  [<INS>]   grants you an option to  [ADD NEW] vendors"},
    {10, "  [<DEL>]   grants you an option to  [DELETE] vendors"},
    {11, "  [<ESC>]   [EXITS] the display to the previous screen"},
    {12, "  [<ENTER>] grants you an option to [SELECT] the vendor"},
    {13, "          (in the product inventory form) or [CHANGE]"},
    {14, "          the vendor ([DISPLAY CONTACTS] menu option)"},
};
// Covers rows 3 to 24 and columns 13 to 70. It is one row taller than the other list windows
// because the description takes rows 4 to 7 and pushes the key list to rows 9 to 14. The
// 19-character title starts at 2 + (54 - 19 + 1) / 2 = 20.
constexpr HelpDef kContactHelp{.flags = kClearedWindow,
                               .row = 3,
                               .column = 13,
                               .rows = 22,
                               .columns = 58,
                               .title = "VENDOR CONTACT HELP",
                               .lines = kContactHelpLines};

// VEND_HELP: F1 in VEND_SHOW.
constexpr HelpLine kVendHelpLines[] = {
    {4, "    Vendors are displayed in alphebtical order. Use"},
    {5, "    the [<\x18 \x19>] keys to scroll up  and  down the list."},
    {6, "    Place the highlight bar over your selection."},
    {8, "   [<INS>]   grants you an option to [ADD NEW] vendors"},
    {9, "   [<DEL>]   grants you  an option to [DELETE] vendors"},
    {10, "   [<ESC>]   [EXITS] the display to the previous screen"},
    {11, "   [<ENTER>] grant  you  an  option to [SELECT] the data"},
    {12, "           (in the product inventory form) or [CHANGE]"},
    {13, "           the data ([DISPLAY VENDORS] menu option)"},
};
// Has the same size and title as kVenDispHelp but sits one row higher and one column further left,
// covering rows 2 to 22 and columns 11 to 69. It is a distinct object, so kHelpScreen<kVendHelp>
// is a separate constant.
constexpr HelpDef kVendHelp{.flags = kClearedWindow,
                            .row = 2,
                            .column = 11,
                            .rows = 21,
                            .columns = 59,
                            .title = "VENDOR HELP",
                            .lines = kVendHelpLines};
}  // namespace

// Called on F1 from the product-number list; it closes the window before returning.
void INVPROD_HELP() { run_help_window(kHelpScreen<kInvProdHelp>); }
// Runs the product-description list's window.
void INVDESC_HELP() { run_help_window(kHelpScreen<kInvDescHelp>); }
// One of the two pop-up windows among the table helps; the key loop is the same.
void INVCATG_HELP() { run_help_window(kHelpScreen<kInvCatgHelp>); }
// The other pop-up table help; it runs like the rest.
void INVLOCT_HELP() { run_help_window(kHelpScreen<kInvLoctHelp>); }
// Runs the location list's window.
void LOC_HELP() { run_help_window(kHelpScreen<kLocHelp>); }
// Runs the category list's window.
void CAT_HELP() { run_help_window(kHelpScreen<kCatHelp>); }
// Runs the window opened from VEND_DISPLAY.
void VENDISP_HELP() { run_help_window(kHelpScreen<kVenDispHelp>); }
// Runs the vendor contact list's window.
void CONTACT_HELP() { run_help_window(kHelpScreen<kContactHelp>); }
// Runs the window opened from VEND_SHOW, whose definition shares its title with VENDISP_HELP's.
void VEND_HELP() { run_help_window(kHelpScreen<kVendHelp>); }

}  // namespace help
