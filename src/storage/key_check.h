#pragma once
// A checker for key files. It reads the file page by page and reports every
// broken invariant as a line of text; it never stops the program and never
// trusts a number it has not checked, so it can be pointed at any file.
//
// The invariants of a key file:
//  Header
//   H1 35 bytes readable; entry size = key length + 4; M = 499 / entry size;
//      flags and component count as declared; the zero field is 0.
//   H2 1 <= levels; root, last leaf and every node of the tree lie in
//      1..highest page, and the file holds every page up to the highest.
//   H3 entry count = number of leaf entries; first and last record numbers
//      are those of the first and last leaf entries (0 when empty); the last
//      leaf is the rightmost leaf; levels = the depth of the tree.
//  Nodes (level 1 is the root, level `levels` the leaves)
//   N1 each node is reached once (no page shared by two places, no cycles).
//   N2 entry counts lie in 1..M; only the root of a one-level tree may be
//      empty.
//   N3 next and previous link each node to its neighbours on its level, in
//      the order the level above lists them; the ends are 0.
//   N4 the parent field names the node holding the entry for it; the root's
//      is 0.
//   N5 an inner entry's image equals the last image of its child.
//  Entries
//   E1 leaf entries, read across the level, rise strictly by image, then
//      record number.
//   E2 no empty image, unless the key keeps empty values (flag 0x40).
//   E3 no two equal images, unless the key allows duplicates (flag 0x10).

#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/catalogue.h"

namespace storage {

// Returns the problems found in the key file `file` of `key`; empty when the
// file keeps every invariant. At most `limit` problems are listed.
std::vector<std::string> check_key_file(platform::File& file, const KeyDef& key, size_t limit = 50);

}  // namespace storage
