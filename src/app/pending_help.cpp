// TEMPORARY placeholder until the help windows are merged: each help
// procedure returns at once. Delete this file when the help library
// provides them.
#include "help/help.h"

namespace help {

void MAIN_HELP() {}
void INVMENU_HELP() {}
void LOCMENU_HELP() {}
void CATMENU_HELP() {}
void VENMENU_HELP() {}
void REPORT_HELP() {}
void INVPROD_HELP() {}
void INVDESC_HELP() {}
void INVCATG_HELP() {}
void INVLOCT_HELP() {}
void LOC_HELP() {}
void CAT_HELP() {}
void VENDISP_HELP() {}
void CONTACT_HELP() {}
void VEND_HELP() {}
void UPDATE_HELP() {}
void LOCFRM_HELP() {}
void CATFORM_HELP() {}
void VENFRM_HELP() {}

}  // namespace help
