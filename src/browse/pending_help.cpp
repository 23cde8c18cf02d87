// TEMPORARY placeholder until the help windows are merged: each help
// procedure the tables and forms call waits for one key, as a help window
// does, and shows nothing. Delete this file when src/help/ defines them.

#include "help/help.h"
#include "screen/screen_state.h"

namespace help {

void INVPROD_HELP() { screen::read_key(); }
void INVDESC_HELP() { screen::read_key(); }
void INVCATG_HELP() { screen::read_key(); }
void INVLOCT_HELP() { screen::read_key(); }
void LOC_HELP() { screen::read_key(); }
void CAT_HELP() { screen::read_key(); }
void VENDISP_HELP() { screen::read_key(); }
void CONTACT_HELP() { screen::read_key(); }
void VEND_HELP() { screen::read_key(); }
void UPDATE_HELP() { screen::read_key(); }
void LOCFRM_HELP() { screen::read_key(); }
void CATFORM_HELP() { screen::read_key(); }
void VENFRM_HELP() { screen::read_key(); }

}  // namespace help
