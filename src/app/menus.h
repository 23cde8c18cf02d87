#pragma once
// The six menu procedures. MAIN is run by the start-up procedure; its items
// open the five submenus, whose items call the tables and the reports.

namespace app {

void MAIN();
void INVENTORY();
void LOCATIONS();
void CATEGORY();
void VENDORS();
void REPORTS();

}  // namespace app
