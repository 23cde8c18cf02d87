// TEMPORARY placeholder until the tables and forms are merged: each table
// returns at once. Delete this file when the browse library provides them.
#include "browse/procedures.h"

namespace browse {

void INV_PROD_NO() {}
void INV_PROD_DES() {}
void INV_CATEGORY() {}
void INV_LOCATION() {}
void LOC_DISPLAY() {}
void CAT_DISPLAY() {}
void VEND_DISPLAY() {}
void DISPLAY_CONT() {}
void VEND_SHOW() {}
void INV_UPDATE() {}
void LOC_UPDATE() {}
void CAT_UPDATE() {}
void VEND_UPDATE() {}

}  // namespace browse
