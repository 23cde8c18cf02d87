// The four update forms: constant definitions run by the form engine.

#include "browse/form_engine.h"
#include "browse/procedures.h"
#include "help/help.h"
#include "screen/pictures.h"

namespace browse {
namespace {

using namespace screen;
namespace st = storage;

// Box colour shared by the location, category and vendor forms; the inventory form takes all of
// its colours from product_form_colours instead.
constexpr uint8_t kGreenBox = 0x2F;
// Title and label colour of those same three forms.
constexpr uint8_t kGreenText = 0x20;

// ---- INV_UPDATE ---------------------------------------------------------------
constexpr Text kInvLabels[] = {
    {8, 6, "PRODUCT NUMBER"},       {9, 5, "PRODUCT CATEGORY"},    {10, 6, "SERIAL NUMBER"},
    {11, 3, "GENERAL DESCRIPTION"}, {12, 4, "DESCRIPTION DETAIL"}, {13, 4, "DESCRIPTION DETAIL"},
    {14, 5, "QUANTITY ON HAND"},    {15, 6, "PURCHASE PRICE"},     {16, 8, "VENDOR NAME"},
    {17, 5, "PRODUCT LOCATION"},    {18, 6, "DATE PURCHASED"}};
// Each entry puts one input at column 25 on the same row as its label, so the two DESCRIPTION
// DETAIL labels on rows 12 and 13 go with the second and third description. Only the product
// number must be unique, checked against INV_PROD_NO. Each lookup names the key to search, the
// field to match and a display procedure. Its field is the one the matching small form edits:
// CAT_CATEGORY, VEN_VENDOR_NAME or LOC_LOCATION.
constexpr FormField kInvFields[] = {
    {.row = 8,
     .column = 25,
     .picture = &kProductNumberPicture,
     .field = &st::INV_PRODUCT_NO,
     .check = Check::kRequiredUniqueKey,
     .key = &st::INV_PROD_NO},
    {.row = 9,
     .column = 25,
     .picture = &kText12Picture,
     .field = &st::INV_CATEGORY,
     .check = Check::kLookup,
     .key = &st::CAT_CAT_NAME,
     .lookup_field = &st::CAT_CATEGORY,
     .lookup = CAT_DISPLAY},
    {.row = 10, .column = 25, .picture = &kText20Picture, .field = &st::INV_SERIAL_NO},
    {.row = 11,
     .column = 25,
     .picture = &kText30Picture,
     .field = &st::INV_PROD_DESC1,
     .check = Check::kRequired},
    {.row = 12, .column = 25, .picture = &kText30Picture, .field = &st::INV_PROD_DESC2},
    {.row = 13, .column = 25, .picture = &kText30Picture, .field = &st::INV_PROD_DESC3},
    {.row = 14,
     .column = 25,
     .picture = &kQuantityPicture,
     .field = &st::INV_QUANTITY,
     .check = Check::kRequired},
    {.row = 15, .column = 25, .picture = &kPricePicture, .field = &st::INV_PURCH_PRICE},
    {.row = 16,
     .column = 25,
     .picture = &kText20Picture,
     .field = &st::INV_VENDOR,
     .check = Check::kLookup,
     .key = &st::VEN_NAME,
     .lookup_field = &st::VEN_VENDOR_NAME,
     .lookup = VEND_SHOW},
    {.row = 17,
     .column = 25,
     .picture = &kText20Picture,
     .field = &st::INV_LOCATION,
     .check = Check::kLookup,
     .key = &st::LOC_LOCATE,
     .lookup_field = &st::LOC_LOCATION,
     .lookup = LOC_DISPLAY},
    {.row = 18, .column = 25, .picture = &kShortDatePicture, .field = &st::INV_DATE_PURCH},
};
// The window at screen row 2, column 11 is one row and two columns larger than its box (20 by 59
// against 19 by 57), the same margin all four forms keep between window and box.
constexpr FormDef kInv{.file = &st::INVENTRY,
                       .help = help::UPDATE_HELP,
                       .row = 2,
                       .column = 11,
                       .rows = 20,
                       .window_columns = 59,
                       .box_rows = 19,
                       .box_columns = 57,
                       .double_separator = 5,
                       .message_column = 14,
                       .open_bracket = 12,
                       .close_bracket = 45,
                       .box_colour = product_form_colours::kBox,
                       .title_colour = product_form_colours::kTitle,
                       .label_colour = product_form_colours::kLabels,
                       .shadow_colour = product_form_colours::kShadow,
                       .title = {3, 18, "PRODUCT INVENTORY FORM"},
                       .labels = kInvLabels,
                       .fields = kInvFields,
                       .first_row = 6,
                       .first_column = 44,
                       .commit_row = 18,
                       .commit_column = 33};
// Built at compile time from kInv, so any change to the labels, fields or geometry above reshapes
// the drawn items with no other edit.
constexpr ItemList kInvItems = form_items(kInv);
// The screen is built from both the form and its item list, so kInvItems must be defined before
// it; both are namespace-scope constants that last for the whole program.
constexpr ScreenDef kInvScreen = form_screen(kInv, kInvItems);

// ---- LOC_UPDATE ---------------------------------------------------------------
constexpr Text kLocLabels[] = {{8, 4, "PRODUCT"}, {9, 4, "LOCATION"}};
// One field with no check on row 9 beside LOCATION; the PRODUCT label on row 8 has no field of its
// own.
constexpr FormField kLocFields[] = {
    {.row = 9, .column = 14, .picture = &kText20Picture, .field = &st::LOC_LOCATION}};
// Same 12-by-38 window and 11-by-36 box as the category form, one column further right; beyond
// file, help, title, labels and fields only the commit column differs.
constexpr FormDef kLoc{.file = &st::LOCATION,
                       .help = help::LOCFRM_HELP,
                       .row = 8,
                       .column = 19,
                       .rows = 12,
                       .window_columns = 38,
                       .box_rows = 11,
                       .box_columns = 36,
                       .double_separator = 5,
                       .message_column = 4,
                       .open_bracket = 3,
                       .close_bracket = 34,
                       .box_colour = kGreenBox,
                       .title_colour = kGreenText,
                       .label_colour = kGreenText,
                       .shadow_colour = 0x05,
                       .title = {3, 7, "INVENTORY LOCATION FORM"},
                       .labels = kLocLabels,
                       .fields = kLocFields,
                       .first_row = 6,
                       .first_column = 34,
                       .commit_row = 9,
                       .commit_column = 34};
// Compile-time items and screen for the location form, paired the same way as the inventory
// form's.
constexpr ItemList kLocItems = form_items(kLoc);
constexpr ScreenDef kLocScreen = form_screen(kLoc, kLocItems);

// ---- CAT_UPDATE ---------------------------------------------------------------
constexpr Text kCatLabels[] = {{9, 7, "CATEGORY"}};
// The category must be unique under CAT_CAT_NAME, the key the inventory form searches for its
// category lookup; it uses kUniqueKey where the inventory product number uses kRequiredUniqueKey.
constexpr FormField kCatFields[] = {{.row = 9,
                                     .column = 18,
                                     .picture = &kText10Picture,
                                     .field = &st::CAT_CATEGORY,
                                     .check = Check::kUniqueKey,
                                     .key = &st::CAT_CAT_NAME}};
// Placed at column 18, one left of the location form, with the commit column at 28 instead of 34.
constexpr FormDef kCat{.file = &st::CATEGORY,
                       .help = help::CATFORM_HELP,
                       .row = 8,
                       .column = 18,
                       .rows = 12,
                       .window_columns = 38,
                       .box_rows = 11,
                       .box_columns = 36,
                       .double_separator = 5,
                       .message_column = 4,
                       .open_bracket = 3,
                       .close_bracket = 34,
                       .box_colour = kGreenBox,
                       .title_colour = kGreenText,
                       .label_colour = kGreenText,
                       .shadow_colour = 0x05,
                       .title = {3, 11, "CATEGORY FORM"},
                       .labels = kCatLabels,
                       .fields = kCatFields,
                       .first_row = 6,
                       .first_column = 34,
                       .commit_row = 9,
                       .commit_column = 28};
// Compile-time items and screen for the category form, built as for the others.
constexpr ItemList kCatItems = form_items(kCat);
constexpr ScreenDef kCatScreen = form_screen(kCat, kCatItems);

// ---- VEND_UPDATE --------------------------------------------------------------
constexpr Text kVendLabels[] = {{7, 5, "VENDOR NAME"},         {8, 4, "VENDOR ADDRESS"},
                                {9, 4, "VENDOR ADDRESS"},      {10, 5, "VENDOR CITY"},
                                {11, 5, "VENDOR STATE"},       {12, 2, "CONTACT LAST NAME"},
                                {13, 2, "CONTACT FIRST NAME"}, {14, 5, "PHONE NUMBER"}};
// All eight inputs sit at column 22 on their labels' rows 7 to 14; only the second address line
// and the phone lack kRequired, and no vendor field carries a key check.
constexpr FormField kVendFields[] = {
    {.row = 7,
     .column = 22,
     .picture = &kText20Picture,
     .field = &st::VEN_VENDOR_NAME,
     .check = Check::kRequired},
    {.row = 8,
     .column = 22,
     .picture = &kText20Picture,
     .field = &st::VEN_VENDOR_ADD1,
     .check = Check::kRequired},
    {.row = 9, .column = 22, .picture = &kText20Picture, .field = &st::VEN_VENDOR_ADD2},
    {.row = 10,
     .column = 22,
     .picture = &kText16Picture,
     .field = &st::VEN_VENDOR_CITY,
     .check = Check::kRequired},
    {.row = 11,
     .column = 22,
     .picture = &kText2Picture,
     .field = &st::VEN_VENDOR_STATE,
     .check = Check::kRequired},
    {.row = 12,
     .column = 22,
     .picture = &kText14Picture,
     .field = &st::VEN_VENDOR_LAST,
     .check = Check::kRequired},
    {.row = 13,
     .column = 22,
     .picture = &kText10Picture,
     .field = &st::VEN_VENDOR_FIRST,
     .check = Check::kRequired},
    {.row = 14, .column = 22, .picture = &kText14Picture, .field = &st::VEN_VENDOR_PHONE},
};
// The tallest of the three small forms, 17 rows by 45 at row 5, column 14. Its title, double
// separator and first_row sit at rows 2, 3 and 4 instead of 3, 5 and 6, leaving room for eight
// labelled lines from row 7.
constexpr FormDef kVend{.file = &st::VENDORS,
                        .help = help::VENFRM_HELP,
                        .row = 5,
                        .column = 14,
                        .rows = 17,
                        .window_columns = 45,
                        .box_rows = 16,
                        .box_columns = 43,
                        .double_separator = 3,
                        .message_column = 7,
                        .open_bracket = 5,
                        .close_bracket = 38,
                        .box_colour = kGreenBox,
                        .title_colour = kGreenText,
                        .label_colour = kGreenText,
                        .shadow_colour = 0x05,
                        .title = {2, 16, "VENDOR FORM"},
                        .labels = kVendLabels,
                        .fields = kVendFields,
                        .first_row = 4,
                        .first_column = 37,
                        .commit_row = 14,
                        .commit_column = 36};
// Compile-time items and screen for the vendor form.
constexpr ItemList kVendItems = form_items(kVend);
constexpr ScreenDef kVendScreen = form_screen(kVend, kVendItems);

}  // namespace

// Each public entry point hands the engine a form together with the screen built from that same
// form, so both arguments must come from one definition.
void INV_UPDATE() { run_form(kInv, kInvScreen); }
void LOC_UPDATE() { run_form(kLoc, kLocScreen); }
void CAT_UPDATE() { run_form(kCat, kCatScreen); }
void VEND_UPDATE() { run_form(kVend, kVendScreen); }

}  // namespace browse
