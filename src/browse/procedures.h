#pragma once
// The nine tables and the four update forms. Tables are called from the
// menus (and, in lookup mode with ACTION = 4, from the inventory form);
// forms are called from their tables with ACTION = 1, 2 or 3.

namespace browse {

// Tables.
void INV_PROD_NO();
void INV_PROD_DES();
void INV_CATEGORY();
void INV_LOCATION();
void LOC_DISPLAY();
void CAT_DISPLAY();
void VEND_DISPLAY();
void DISPLAY_CONT();
void VEND_SHOW();

// Update forms.
void INV_UPDATE();
void LOC_UPDATE();
void CAT_UPDATE();
void VEND_UPDATE();

}  // namespace browse
