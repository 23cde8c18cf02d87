#pragma once
// `invtool undo`: takes back one change recorded in the history of a data
// file (storage/history.h).
//
//   invtool undo ENTRY [--yes]
//   invtool undo --last [FILE] [--user NAME] [--yes]
//
// ENTRY is the sequence number of an entry of INVENTRY's history, or
// FILE:SEQUENCE for another file (CATEGORY:12); FILE is INVENTRY,
// LOCATION, VENDORS or CATEGORY, in any case. --last takes the newest entry
// of FILE's history (INVENTRY's without FILE), with --user the newest made
// by that user. An undo is itself a change with its own entry, whose reason
// names the entry it took back ("undo of INVENTRY:17"), so a second
// `undo --last` takes back the first undo.
//
// A change is taken back only when its record still holds what the change
// left: for an ADD or a PUT the record's bytes equal the entry's bytes
// after, for a DELETE the slot is still free. Otherwise the undo is
// refused, naming the later entry that changed the record (or saying that
// it was changed with the history off). Taking back
//   a PUT  writes the bytes before back with PUT;
//   an ADD deletes the record with DELETE;
//   a DELETE adds the bytes before again with ADD, which takes a free slot
//          as every ADD does: the most recently freed one, which is the
//          record's own old slot when the changes are taken back newest
//          first, but may be another slot (and then later entries name the
//          record by its old number, and cannot be taken back).
// A PUT or DELETE taken back whose unique key (product number, category)
// another record holds now is refused, naming that record. The one entry of
// a bulk import holds no record bytes and cannot be taken back.
//
// Before it changes anything, undo says what it will do and asks as import
// --replace does (tools/consent.h): on a terminal a yes, otherwise --yes.
// Exit status: 0 taken back; 1 refused or not agreed; 2 wrong words; 255
// after a stop of the record engine.

#include <ostream>
#include <string>
#include <vector>

#include "tools/consent.h"

namespace tools {

// `words` are those after "undo" (--yes among them, taken into `consent`).
int undo_change(const std::vector<std::string>& words, Consent consent, std::ostream& out, std::ostream& err);

}  // namespace tools
