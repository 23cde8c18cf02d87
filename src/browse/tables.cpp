// The nine tables: constant definitions run by the table engine.

#include "browse/procedures.h"
#include "browse/table_engine.h"
#include "help/help.h"
#include "screen/pictures.h"

namespace browse {
namespace {

using namespace storage;
using namespace screen;

// Attribute bytes the nine definitions below draw with. The blue pair serves INV_PROD_NO,
// INV_PROD_DES, INV_CATEGORY, INV_LOCATION, VEND_DISPLAY and DISPLAY_CONT; the red pair serves
// LOC_DISPLAY, CAT_DISPLAY and VEND_SHOW. No TableDef here sets the highlight bar's colour, which
// the tests read as 0x71 or 0x74.
constexpr uint8_t kBlueBox = 0x1F;
// Text and key colour of four of the blue tables. INV_CATEGORY and INV_LOCATION use kBlueBox for
// text and keys as well.
constexpr uint8_t kBlueText = 0x1E;
// Box colour of the three narrow red tables that stand at the right of the screen, from columns
// 43, 45 and 46.
constexpr uint8_t kRedBox = 0x4F;
// Text and key colour of the same three red tables. It differs from kRedBox only in its low
// nibble, as kBlueText does from kBlueBox.
constexpr uint8_t kRedText = 0x4E;
// Shadow attribute of eight tables. INV_CATEGORY fills the whole screen and sets shadow_colour to
// 0.
constexpr uint8_t kShadow = 0x08;

// ---- INV_PROD_NO --------------------------------------------------------------
constexpr Column kProdNoColumns[] = {
    number_column(4, INV_PRODUCT_NO, kProductNumberPicture),
    string_column(13, INV_PROD_DESC1),
    string_column(47, storage::INV_LOCATION),
};
// Two heading lines per column on window rows 6 and 7, between the double separator at 5 and the
// single separator at 8.
constexpr Text kProdNoHeadings[] = {{6, 4, "PRODUCT"},     {7, 4, "NUMBER"},   {6, 24, "GENERAL"},
                                    {7, 23, "DECRIPTION"}, {6, 53, "PRODUCT"}, {7, 53, "LOCATION"}};
// The legend sits on window row 18, between the lower double separator at 17 and the box's bottom
// at 19.
constexpr Text kProdNoLegend[] = {
    {18, 3, "<INS> to ADD   <DEL> to DELETE   <ENTER> to CHANGE   <ESC> to EXIT"}};
// key names storage::INV_PROD_NO because inside browse the bare name would reach this file's
// procedure. With row 4 and list_row 9 the first list row is screen row 4 + 9 - 1 = 12, and the
// bar starts at column 4 + 3 - 1 = 6, as table_test_cases lists. The eight list rows 9 to 16 end
// above separator 17, screen row 20. rows and window_columns exceed the box by one row and two
// columns, as in every table here except INV_CATEGORY.
constexpr TableDef kProdNo{.file = &INVENTRY,
                           .key = &storage::INV_PROD_NO,
                           .page_rows = 8,
                           .list_row = 9,
                           .list_column = 3,
                           .bar_width = 65,
                           .columns = kProdNoColumns,
                           .update = INV_UPDATE,
                           .help = help::INVPROD_HELP,
                           .row = 4,
                           .column = 4,
                           .rows = 20,
                           .window_columns = 72,
                           .box_rows = 19,
                           .box_columns = 70,
                           .double_separators = {5, 17},
                           .single_separator = 8,
                           .box_colour = kBlueBox,
                           .text_colour = kBlueText,
                           .key_colour = kBlueText,
                           .shadow_colour = kShadow,
                           .title = {3, 15, "INVENTORY LISTING SORTED BY PRODUCT NUMBER"},
                           .headings = kProdNoHeadings,
                           .legend = kProdNoLegend};
// Built at compile time from kProdNo. kProdNoScreen below takes this list, so it has to be defined
// first.
constexpr ItemList kProdNoItems = table_items(kProdNo);
// The screen INV_PROD_NO hands to run_table with kProdNo. Being constexpr, it follows any edit to
// kProdNo with no other change.
constexpr ScreenDef kProdNoScreen = table_screen(kProdNo, kProdNoItems);

// ---- INV_PROD_DES -------------------------------------------------------------
// The extended price, not stored: unit price times quantity in double
// precision at each row copy.
double extended_price(const Record& r) {
  // Both fields are read as decimals and multiplied in double, so the product is a binary
  // approximation. For example, a purchase price of 2.50 and a quantity of 4 give 10.0, which
  // kExtendedPricePicture then formats.
  return r.get_decimal(INV_PURCH_PRICE) * r.get_decimal(INV_QUANTITY);
}

// The fourth column reads no stored field: computed_column takes extended_price as its source.
constexpr Column kProdDesColumns[] = {
    string_column(3, INV_PROD_DESC1),
    number_column(36, INV_QUANTITY, kQuantityPicture),
    number_column(45, INV_PURCH_PRICE, kPricePicture),
    computed_column(58, extended_price, kExtendedPricePicture),
};
// Four columns with two heading lines each. The row 6 and row 7 texts start a cell or two apart so
// that each pair lines up over its column.
constexpr Text kProdDesHeadings[] = {{6, 14, "PRODUCT"},  {7, 12, "DESCRIPTION"}, {6, 35, "QUANTITY"},
                                     {7, 36, "ON HAND"},  {6, 49, "UNIT"},        {7, 48, "PRICE"},
                                     {6, 62, "EXTENDED"}, {7, 64, "PRICE"}};
// Legend on window row 18, starting two columns further right than INV_PROD_NO's.
constexpr Text kProdDesLegend[] = {
    {18, 5, "<INS> to ADD   <DEL> to DELETE    <ENTER> to CHANGE   <ESC> to EXIT"}};
// Keyed on INV_PROD_DESC, so rows follow the general description; the tests fill it with K00, K03,
// ... to check that order. The first list row is screen row 3 + 9 - 1 = 11, the bar starts at
// column 2 + 2 - 1 = 3 and is 71 cells wide, and separator 17 shows on row 19.
constexpr TableDef kProdDes{.file = &INVENTRY,
                            .key = &INV_PROD_DESC,
                            .page_rows = 8,
                            .list_row = 9,
                            .list_column = 2,
                            .bar_width = 71,
                            .columns = kProdDesColumns,
                            .update = INV_UPDATE,
                            .help = help::INVDESC_HELP,
                            .row = 3,
                            .column = 2,
                            .rows = 20,
                            .window_columns = 77,
                            .box_rows = 19,
                            .box_columns = 75,
                            .double_separators = {5, 17},
                            .single_separator = 8,
                            .box_colour = kBlueBox,
                            .text_colour = kBlueText,
                            .key_colour = kBlueText,
                            .shadow_colour = kShadow,
                            .title = {3, 18, "INVENTORY LISTING BY GENERAL DESCRIPTION"},
                            .headings = kProdDesHeadings,
                            .legend = kProdDesLegend};
// Built from kProdDes before the screen that takes it.
constexpr ItemList kProdDesItems = table_items(kProdDes);
// The screen INV_PROD_DES runs with kProdDes.
constexpr ScreenDef kProdDesScreen = table_screen(kProdDes, kProdDesItems);

// ---- INV_CATEGORY -------------------------------------------------------------
constexpr Column kInvCatColumns[] = {
    string_column(3, storage::INV_CATEGORY),
    string_column(17, INV_SERIAL_NO),
    string_column(39, INV_PROD_DESC1),
    date_column(71, INV_DATE_PURCH, kShortDatePicture),
};
// The date heading pair sits over the date column at 71, the last of four columns.
constexpr Text kInvCatHeadings[] = {{6, 5, "PRODUCT"}, {7, 5, "CATEGORY"},  {6, 23, "SERIAL"},
                                    {7, 23, "NUMBER"}, {6, 50, "GENERAL"},  {7, 48, "DESCRIPTION"},
                                    {6, 72, "DATE"},   {7, 70, "PURCHASED"}};
// Legend on window row 24, between the separator at 23 and the bottom at 25. With the window at
// row 1 that is screen row 24 as well.
constexpr Text kInvCatLegend[] = {
    {24, 4, "<INS> to ADD     <DEL> to DELETE     <ENTER> to CHANGE     <ESC> to EXIT"}};
// The one full-screen table: window and box are both 25 by 80 from row 1, column 1, with
// shadow_colour 0 and cleared set. Fourteen list rows (9 to 22) fit above separator 23, which
// shows on screen row 23, and the bar starts at column 1 + 2 - 1 = 2.
constexpr TableDef kInvCat{.file = &INVENTRY,
                           .key = &INV_PROD_CAT,
                           .page_rows = 14,
                           .list_row = 9,
                           .list_column = 2,
                           .bar_width = 78,
                           .columns = kInvCatColumns,
                           .update = INV_UPDATE,
                           .help = help::INVCATG_HELP,
                           .row = 1,
                           .column = 1,
                           .rows = 25,
                           .window_columns = 80,
                           .box_rows = 25,
                           .box_columns = 80,
                           .double_separators = {5, 23},
                           .single_separator = 8,
                           .box_colour = kBlueBox,
                           .text_colour = kBlueBox,
                           .key_colour = kBlueBox,
                           .shadow_colour = 0,
                           .cleared = true,
                           .title = {3, 22, "INVENTORY LISTING BY PRODUCT CATEGORY"},
                           .headings = kInvCatHeadings,
                           .legend = kInvCatLegend};
// Built from kInvCat before the screen that takes it.
constexpr ItemList kInvCatItems = table_items(kInvCat);
// The screen INV_CATEGORY runs with kInvCat.
constexpr ScreenDef kInvCatScreen = table_screen(kInvCat, kInvCatItems);

// ---- INV_LOCATION -------------------------------------------------------------
constexpr Column kInvLocColumns[] = {
    string_column(3, storage::INV_LOCATION),
    string_column(25, INV_PROD_DESC1),
    string_column(57, storage::INV_CATEGORY),
};
// Heading pairs for location, description and category, in the same column order as
// kInvLocColumns.
constexpr Text kInvLocHeadings[] = {{6, 6, "PRODUCT"},      {7, 6, "LOCATION"}, {6, 28, "GENERAL"},
                                    {7, 26, "DESCRIPTION"}, {6, 59, "PRODUCT"}, {7, 59, "CATEGORY"}};
// Legend on window row 18, one column right of INV_PROD_NO's.
constexpr Text kInvLocLegend[] = {
    {18, 4, "<INS> to ADD   <DEL> to DELETE   <ENTER> to CHANGE   <ESC> to EXIT"}};
// Same frame height as INV_PROD_DES, keyed on INV_PROD_LOCATE, with text and keys in kBlueBox. The
// first list row is screen row 3 + 9 - 1 = 11; the bar starts at column 3 + 2 - 1 = 4 and is 68
// wide.
constexpr TableDef kInvLoc{.file = &INVENTRY,
                           .key = &INV_PROD_LOCATE,
                           .page_rows = 8,
                           .list_row = 9,
                           .list_column = 2,
                           .bar_width = 68,
                           .columns = kInvLocColumns,
                           .update = INV_UPDATE,
                           .help = help::INVLOCT_HELP,
                           .row = 3,
                           .column = 3,
                           .rows = 20,
                           .window_columns = 74,
                           .box_rows = 19,
                           .box_columns = 72,
                           .double_separators = {5, 17},
                           .single_separator = 8,
                           .box_colour = kBlueBox,
                           .text_colour = kBlueBox,
                           .key_colour = kBlueBox,
                           .shadow_colour = kShadow,
                           .title = {3, 18, "INVENTORY LISTING BY PRODUCT LOCATION"},
                           .headings = kInvLocHeadings,
                           .legend = kInvLocLegend};
// Built from kInvLoc before the screen that takes it.
constexpr ItemList kInvLocItems = table_items(kInvLoc);
// The screen INV_LOCATION runs with kInvLoc.
constexpr ScreenDef kInvLocScreen = table_screen(kInvLoc, kInvLocItems);

// ---- LOC_DISPLAY --------------------------------------------------------------
constexpr Column kLocColumns[] = {string_column(5, LOC_LOCATION)};
// No headings here: the legend takes five lines, one per key, on window rows 16 to 20 below the
// separator at 15. \x18 and \x19 are the code page 437 arrows.
constexpr Text kLocLegend[] = {{16, 7, "<\x18 \x19> to POINT"},
                               {17, 8, "<INS> to ADD"},
                               {18, 7, "<DEL> to DELETE"},
                               {19, 6, "<ENTER> to CHANGE"},
                               {20, 8, "<ESC> to EXIT"}};
// Title on window row 2 above the double separator at 3. single_separator 0 and empty headings
// leave no heading band, and ten list rows run 5 to 14. On screen the list starts at row 2 + 5 - 1
// = 6 and the bar at column 45 + 4 - 1 = 48, 22 cells wide.
constexpr TableDef kLoc{.file = &LOCATION,
                        .key = &LOC_LOCATE,
                        .page_rows = 10,
                        .list_row = 5,
                        .list_column = 4,
                        .bar_width = 22,
                        .columns = kLocColumns,
                        .update = LOC_UPDATE,
                        .help = help::LOC_HELP,
                        .row = 2,
                        .column = 45,
                        .rows = 22,
                        .window_columns = 30,
                        .box_rows = 21,
                        .box_columns = 28,
                        .double_separators = {3, 15},
                        .single_separator = 0,
                        .box_colour = kRedBox,
                        .text_colour = kRedText,
                        .key_colour = kRedText,
                        .shadow_colour = kShadow,
                        .title = {2, 5, "INVENTORY LOCATIONS"},
                        .headings = {},
                        .legend = kLocLegend};
// Built from kLoc before the screen that takes it.
constexpr ItemList kLocItems = table_items(kLoc);
// The screen LOC_DISPLAY runs with kLoc.
constexpr ScreenDef kLocScreen = table_screen(kLoc, kLocItems);

// ---- CAT_DISPLAY --------------------------------------------------------------
constexpr Column kCatColumns[] = {string_column(9, CAT_CATEGORY)};
// Same five-line legend as LOC_DISPLAY at the same positions, except that <ENTER> reads SELECT.
constexpr Text kCatLegend[] = {{16, 7, "<\x18 \x19> to POINT"},
                               {17, 8, "<INS> to ADD"},
                               {18, 7, "<DEL> to DELETE"},
                               {19, 6, "<ENTER> to SELECT"},
                               {20, 8, "<ESC> to EXIT"}};
// list_row 4 gives eleven rows, 4 to 14, above the separator at 15. The list starts on screen row
// 2 + 4 - 1 = 5, and the bar starts at 46 + 8 - 1 = 53, only 12 cells wide.
constexpr TableDef kCat{.file = &CATEGORY,
                        .key = &CAT_CAT_NAME,
                        .page_rows = 11,
                        .list_row = 4,
                        .list_column = 8,
                        .bar_width = 12,
                        .columns = kCatColumns,
                        .update = CAT_UPDATE,
                        .help = help::CAT_HELP,
                        .row = 2,
                        .column = 46,
                        .rows = 22,
                        .window_columns = 29,
                        .box_rows = 21,
                        .box_columns = 27,
                        .double_separators = {3, 15},
                        .single_separator = 0,
                        .box_colour = kRedBox,
                        .text_colour = kRedText,
                        .key_colour = kRedText,
                        .shadow_colour = kShadow,
                        .title = {2, 9, "CATEGORIES"},
                        .headings = {},
                        .legend = kCatLegend};
// Built from kCat before the screen that takes it.
constexpr ItemList kCatItems = table_items(kCat);
// The screen CAT_DISPLAY runs with kCat.
constexpr ScreenDef kCatScreen = table_screen(kCat, kCatItems);

// ---- VEND_DISPLAY -------------------------------------------------------------
constexpr Column kVendColumns[] = {
    string_column(4, VEN_VENDOR_NAME),
    string_column(28, VEN_VENDOR_CITY),
    string_column(46, VEN_VENDOR_STATE),
    string_column(51, VEN_VENDOR_PHONE),
};
// Three one-line headings on window row 6, above the single separator at 7. The middle heading
// covers both the city and the state columns.
constexpr Text kVendHeadings[] = {
    {6, 9, "VENDOR NAME"}, {6, 28, "VENDOR CITY  &  STATE"}, {6, 52, "VENDOR PHONE"}};
// Legend on row 17, between separator 16 and the bottom at 18; this box is one row shorter than
// the inventory tables'.
constexpr Text kVendLegend[] = {{17, 3, "<INS> to ADD  <DEL> to DELETE  <ENTER> to CHANGE  <ESC> to EXIT"}};
// Eight list rows 8 to 15 above separator 16. On screen the list starts at row 4 + 8 - 1 = 11 and
// the bar at column 5 + 3 - 1 = 7. It shares the VEN_NAME key with VEND_SHOW.
constexpr TableDef kVend{.file = &VENDORS,
                         .key = &VEN_NAME,
                         .page_rows = 8,
                         .list_row = 8,
                         .list_column = 3,
                         .bar_width = 63,
                         .columns = kVendColumns,
                         .update = VEND_UPDATE,
                         .help = help::VENDISP_HELP,
                         .row = 4,
                         .column = 5,
                         .rows = 19,
                         .window_columns = 69,
                         .box_rows = 18,
                         .box_columns = 67,
                         .double_separators = {5, 16},
                         .single_separator = 7,
                         .box_colour = kBlueBox,
                         .text_colour = kBlueText,
                         .key_colour = kBlueText,
                         .shadow_colour = kShadow,
                         .title = {3, 28, "VENDOR LIST"},
                         .headings = kVendHeadings,
                         .legend = kVendLegend};
// Built from kVend before the screen that takes it.
constexpr ItemList kVendItems = table_items(kVend);
// The screen VEND_DISPLAY runs with kVend.
constexpr ScreenDef kVendScreen = table_screen(kVend, kVendItems);

// ---- DISPLAY_CONT -------------------------------------------------------------
constexpr Column kContColumns[] = {
    string_column(5, VEN_VENDOR_FIRST),
    string_column(16, VEN_VENDOR_LAST),
    string_column(33, VEN_VENDOR_NAME),
    string_column(56, VEN_VENDOR_PHONE),
};
// One-line headings on row 6 over contact, company and phone; the contact heading spans both name
// columns.
constexpr Text kContHeadings[] = {{6, 10, "CONTACT NAME"}, {6, 39, "COMPANY"}, {6, 57, "PHONE NUMBER"}};
// Legend on window row 18 between separator 17 and the bottom at 19.
constexpr Text kContLegend[] = {
    {18, 5, "<INS> to ADD   <DEL> to DELETE   <ENTER> to CHANGE   <ESC> to EXIT"}};
// Keyed on VEN_CONTACT. The tests give every record the first name ANN and a last name from
// value(i), so the order they check follows the last name. Nine rows 8 to 16 start on screen row 3
// + 8 - 1 = 10, with the bar from column 3 + 4 - 1 = 6.
constexpr TableDef kCont{.file = &VENDORS,
                         .key = &VEN_CONTACT,
                         .page_rows = 9,
                         .list_row = 8,
                         .list_column = 4,
                         .bar_width = 67,
                         .columns = kContColumns,
                         .update = VEND_UPDATE,
                         .help = help::CONTACT_HELP,
                         .row = 3,
                         .column = 3,
                         .rows = 20,
                         .window_columns = 76,
                         .box_rows = 19,
                         .box_columns = 74,
                         .double_separators = {5, 17},
                         .single_separator = 7,
                         .box_colour = kBlueBox,
                         .text_colour = kBlueText,
                         .key_colour = kBlueText,
                         .shadow_colour = kShadow,
                         .title = {3, 19, "VENDOR LIST DISPLAYED BY CONTACT NAME"},
                         .headings = kContHeadings,
                         .legend = kContLegend};
// Built from kCont before the screen that takes it.
constexpr ItemList kContItems = table_items(kCont);
// The screen DISPLAY_CONT runs with kCont.
constexpr ScreenDef kContScreen = table_screen(kCont, kContItems);

// ---- VEND_SHOW ----------------------------------------------------------------
constexpr Column kShowColumns[] = {string_column(6, VEN_VENDOR_NAME)};
// The same legend lines as LOC_DISPLAY's, each one column further right in this 30-column box.
constexpr Text kShowLegend[] = {{16, 8, "<\x18 \x19> to POINT"},
                                {17, 9, "<INS> to ADD"},
                                {18, 8, "<DEL> to DELETE"},
                                {19, 7, "<ENTER> to CHANGE"},
                                {20, 9, "<ESC> to EXIT"}};
// The title on row 3 and double separators at 5 and 15 leave nine list rows, 6 to 14. On screen
// the list starts at row 2 + 6 - 1 = 7 and the bar at column 43 + 5 - 1 = 47, 22 wide.
constexpr TableDef kShow{.file = &VENDORS,
                         .key = &VEN_NAME,
                         .page_rows = 9,
                         .list_row = 6,
                         .list_column = 5,
                         .bar_width = 22,
                         .columns = kShowColumns,
                         .update = VEND_UPDATE,
                         .help = help::VEND_HELP,
                         .row = 2,
                         .column = 43,
                         .rows = 22,
                         .window_columns = 32,
                         .box_rows = 21,
                         .box_columns = 30,
                         .double_separators = {5, 15},
                         .single_separator = 0,
                         .box_colour = kRedBox,
                         .text_colour = kRedText,
                         .key_colour = kRedText,
                         .shadow_colour = kShadow,
                         .title = {3, 10, "VENDOR NAMES"},
                         .headings = {},
                         .legend = kShowLegend};
// Built from kShow before the screen that takes it.
constexpr ItemList kShowItems = table_items(kShow);
// The screen VEND_SHOW runs with kShow.
constexpr ScreenDef kShowScreen = table_screen(kShow, kShowItems);

}  // namespace

// Each procedure hands run_table a definition and the screen built from it. The table tests call
// these through function pointers and read the bar and message line at the positions worked out
// above.
void INV_PROD_NO() { run_table(kProdNo, kProdNoScreen); }
void INV_PROD_DES() { run_table(kProdDes, kProdDesScreen); }
// Inside browse, INV_CATEGORY and INV_LOCATION name these procedures. That is why the column lists
// spell the fields storage::INV_CATEGORY and storage::INV_LOCATION: the bare names would reach the
// procedures before the fields brought in by using namespace storage.
void INV_CATEGORY() { run_table(kInvCat, kInvCatScreen); }
void INV_LOCATION() { run_table(kInvLoc, kInvLocScreen); }
void LOC_DISPLAY() { run_table(kLoc, kLocScreen); }
void CAT_DISPLAY() { run_table(kCat, kCatScreen); }
void VEND_DISPLAY() { run_table(kVend, kVendScreen); }
void DISPLAY_CONT() { run_table(kCont, kContScreen); }
void VEND_SHOW() { run_table(kShow, kShowScreen); }

}  // namespace browse
