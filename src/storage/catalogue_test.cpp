/*
 * Checks the catalogue's constant tables against known numbers: each file's record length, field
 * and key counts and attribute word, and which keys forbid duplicates.
 */
#include "storage/catalogue.h"

#include <gtest/gtest.h>

namespace storage {
namespace {

TEST(Catalogue, FilesHaveTheirRecordAndSlotLengths) {
  struct Case {
    const FileDef* file;
    uint16_t record_length;
    size_t fields;
    size_t keys;
  };
  const Case cases[] = {
      {&INVENTRY, 179, 11, 4}, {&LOCATION, 20, 1, 1}, {&VENDORS, 116, 8, 2}, {&CATEGORY, 10, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file->name);
    EXPECT_EQ(c.file->record_length, c.record_length);
    EXPECT_EQ(c.file->fields.size(), c.fields);
    EXPECT_EQ(c.file->keys.size(), c.keys);
    EXPECT_EQ(c.file->attributes, 0x00A0);
  }
}

TEST(Catalogue, OnlyProductNumberAndCategoryNameAreUnique) {
  for (const FileDef* f : FILES)
    for (const KeyDef* k : f->keys) {
      bool unique = (k == &INV_PROD_NO || k == &CAT_CAT_NAME);
      // 0x20 is fold-case alone and 0x30 adds the duplicates flag, so every key folds case and
      // only these two keys must be unique.
      EXPECT_EQ(k->flags, unique ? 0x20 : 0x30) << k->name;
    }
}

}  // namespace
}  // namespace storage
