#pragma once
// The data dictionary: the four data files, their fields and keys, as
// constant tables. The record engine writes these tables into every data
// file header and key file header it creates and checks them on open; the
// screens, tables, forms and reports reach record fields through the same
// FieldDef entries.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace storage {

// Storage type codes as written into the field table of a data file header.
// SHORT occurs only in a global variable and is never written to a file.
enum class FieldType : uint8_t { kLong = 1, kShort = 2, kString = 3, kDecimal = 8 };

enum class FileId : uint8_t { kInventory = 0, kLocation = 1, kVendors = 2, kCategory = 3 };
inline constexpr int kFileCount = 4;

struct FieldDef {
  FileId file;
  uint8_t number;  // 1-based position in the record
  FieldType type;
  std::string_view name;  // PREFIX:NAME
  uint16_t offset;        // in the record
  uint16_t length;        // in bytes
  uint8_t digits;         // DECIMAL: digits before the point, else 0
  uint8_t decimals;       // DECIMAL: digits after the point, else 0
};

// Key flags, as stored in the key entry and in the key file header.
inline constexpr uint8_t kKeyDuplicates = 0x10;  // duplicates allowed
inline constexpr uint8_t kKeyFoldCase = 0x20;    // lower-case letters folded to upper case
inline constexpr uint8_t kKeyKeepEmpty = 0x40;   // all-empty values stored (clear in every key here)

struct KeyDef {
  FileId file;
  uint8_t number;         // 1-based within the file; gives the key file name
  std::string_view name;  // PREFIX:NAME
  uint8_t flags;
  uint8_t length;  // sum of the component lengths
  uint8_t component_count;
  std::array<const FieldDef*, 2> components;
};

// File attribute bits of the data file header.
inline constexpr uint16_t kAttrLocked = 0x0001;
inline constexpr uint16_t kAttrOwnerPassword = 0x0002;
inline constexpr uint16_t kAttrEnciphered = 0x0004;
inline constexpr uint16_t kAttrMemo = 0x0008;
inline constexpr uint16_t kAttrRefused = 0x0010;
inline constexpr uint16_t kAttrReuseSlots = 0x0020;
inline constexpr uint16_t kAttrCreate = 0x0080;

struct FileDef {
  FileId id;
  std::string_view name;    // data file name without extension, e.g. INVENTRY
  std::string_view prefix;  // INV, LOC, VEN, CAT
  uint16_t record_length;
  uint16_t attributes;
  std::span<const FieldDef* const> fields;
  std::span<const KeyDef* const> keys;
};

// ---- INVENTRY.DAT ---------------------------------------------------------
inline constexpr FieldDef INV_PRODUCT_NO{
    FileId::kInventory, 1, FieldType::kDecimal, "INV:PRODUCT_NO", 0, 4, 7, 0};
inline constexpr FieldDef INV_CATEGORY{
    FileId::kInventory, 2, FieldType::kString, "INV:CATEGORY", 4, 12, 0, 0};
inline constexpr FieldDef INV_SERIAL_NO{
    FileId::kInventory, 3, FieldType::kString, "INV:SERIAL_NO", 16, 20, 0, 0};
inline constexpr FieldDef INV_PROD_DESC1{
    FileId::kInventory, 4, FieldType::kString, "INV:PROD_DESC1", 36, 30, 0, 0};
inline constexpr FieldDef INV_PROD_DESC2{
    FileId::kInventory, 5, FieldType::kString, "INV:PROD_DESC2", 66, 30, 0, 0};
inline constexpr FieldDef INV_PROD_DESC3{
    FileId::kInventory, 6, FieldType::kString, "INV:PROD_DESC3", 96, 30, 0, 0};
inline constexpr FieldDef INV_QUANTITY{
    FileId::kInventory, 7, FieldType::kDecimal, "INV:QUANTITY", 126, 4, 7, 0};
inline constexpr FieldDef INV_PURCH_PRICE{
    FileId::kInventory, 8, FieldType::kDecimal, "INV:PURCH_PRICE", 130, 5, 7, 2};
inline constexpr FieldDef INV_VENDOR{FileId::kInventory, 9, FieldType::kString, "INV:VENDOR", 135, 20, 0, 0};
inline constexpr FieldDef INV_LOCATION{
    FileId::kInventory, 10, FieldType::kString, "INV:LOCATION", 155, 20, 0, 0};
inline constexpr FieldDef INV_DATE_PURCH{
    FileId::kInventory, 11, FieldType::kLong, "INV:DATE_PURCH", 175, 4, 0, 0};

inline constexpr KeyDef INV_PROD_NO{FileId::kInventory,        1, "INV:PROD_NO", kKeyFoldCase, 4, 1,
                                    {&INV_PRODUCT_NO, nullptr}};
inline constexpr KeyDef INV_PROD_DESC{
    FileId::kInventory, 2, "INV:PROD_DESC", kKeyFoldCase | kKeyDuplicates, 30, 1, {&INV_PROD_DESC1, nullptr}};
inline constexpr KeyDef INV_PROD_CAT{
    FileId::kInventory, 3, "INV:PROD_CAT", kKeyFoldCase | kKeyDuplicates, 12, 1, {&INV_CATEGORY, nullptr}};
inline constexpr KeyDef INV_PROD_LOCATE{
    FileId::kInventory, 4, "INV:PROD_LOCATE", kKeyFoldCase | kKeyDuplicates, 20, 1, {&INV_LOCATION, nullptr}};

// ---- LOCATION.DAT ---------------------------------------------------------
inline constexpr FieldDef LOC_LOCATION{FileId::kLocation, 1, FieldType::kString, "LOC:LOCATION", 0, 20, 0, 0};
inline constexpr KeyDef LOC_LOCATE{
    FileId::kLocation, 1, "LOC:LOCATE", kKeyFoldCase | kKeyDuplicates, 20, 1, {&LOC_LOCATION, nullptr}};

// ---- VENDORS.DAT ----------------------------------------------------------
inline constexpr FieldDef VEN_VENDOR_NAME{
    FileId::kVendors, 1, FieldType::kString, "VEN:VENDOR_NAME", 0, 20, 0, 0};
inline constexpr FieldDef VEN_VENDOR_ADD1{
    FileId::kVendors, 2, FieldType::kString, "VEN:VENDOR_ADD1", 20, 20, 0, 0};
inline constexpr FieldDef VEN_VENDOR_ADD2{
    FileId::kVendors, 3, FieldType::kString, "VEN:VENDOR_ADD2", 40, 20, 0, 0};
inline constexpr FieldDef VEN_VENDOR_CITY{
    FileId::kVendors, 4, FieldType::kString, "VEN:VENDOR_CITY", 60, 16, 0, 0};
inline constexpr FieldDef VEN_VENDOR_STATE{
    FileId::kVendors, 5, FieldType::kString, "VEN:VENDOR_STATE", 76, 2, 0, 0};
inline constexpr FieldDef VEN_VENDOR_LAST{
    FileId::kVendors, 6, FieldType::kString, "VEN:VENDOR_LAST", 78, 14, 0, 0};
inline constexpr FieldDef VEN_VENDOR_FIRST{
    FileId::kVendors, 7, FieldType::kString, "VEN:VENDOR_FIRST", 92, 10, 0, 0};
inline constexpr FieldDef VEN_VENDOR_PHONE{
    FileId::kVendors, 8, FieldType::kString, "VEN:VENDOR_PHONE", 102, 14, 0, 0};
inline constexpr KeyDef VEN_NAME{
    FileId::kVendors, 1, "VEN:NAME", kKeyFoldCase | kKeyDuplicates, 20, 1, {&VEN_VENDOR_NAME, nullptr}};
inline constexpr KeyDef VEN_CONTACT{FileId::kVendors,
                                    2,
                                    "VEN:CONTACT",
                                    kKeyFoldCase | kKeyDuplicates,
                                    24,
                                    2,
                                    {&VEN_VENDOR_LAST, &VEN_VENDOR_FIRST}};

// ---- CATEGORY.DAT ---------------------------------------------------------
inline constexpr FieldDef CAT_CATEGORY{FileId::kCategory, 1, FieldType::kString, "CAT:CATEGORY", 0, 10, 0, 0};
inline constexpr KeyDef CAT_CAT_NAME{FileId::kCategory,       1, "CAT:CAT_NAME", kKeyFoldCase, 10, 1,
                                     {&CAT_CATEGORY, nullptr}};

// ---- Field and key lists per file, in declaration order --------------------
inline constexpr const FieldDef* INVENTRY_FIELDS[] = {
    &INV_PRODUCT_NO, &INV_CATEGORY,    &INV_SERIAL_NO, &INV_PROD_DESC1, &INV_PROD_DESC2, &INV_PROD_DESC3,
    &INV_QUANTITY,   &INV_PURCH_PRICE, &INV_VENDOR,    &INV_LOCATION,   &INV_DATE_PURCH};
inline constexpr const KeyDef* INVENTRY_KEYS[] = {&INV_PROD_NO, &INV_PROD_DESC, &INV_PROD_CAT,
                                                  &INV_PROD_LOCATE};
inline constexpr const FieldDef* LOCATION_FIELDS[] = {&LOC_LOCATION};
inline constexpr const KeyDef* LOCATION_KEYS[] = {&LOC_LOCATE};
inline constexpr const FieldDef* VENDORS_FIELDS[] = {&VEN_VENDOR_NAME,  &VEN_VENDOR_ADD1,  &VEN_VENDOR_ADD2,
                                                     &VEN_VENDOR_CITY,  &VEN_VENDOR_STATE, &VEN_VENDOR_LAST,
                                                     &VEN_VENDOR_FIRST, &VEN_VENDOR_PHONE};
inline constexpr const KeyDef* VENDORS_KEYS[] = {&VEN_NAME, &VEN_CONTACT};
inline constexpr const FieldDef* CATEGORY_FIELDS[] = {&CAT_CATEGORY};
inline constexpr const KeyDef* CATEGORY_KEYS[] = {&CAT_CAT_NAME};

inline constexpr uint16_t kFileAttributes = kAttrCreate | kAttrReuseSlots;  // 0x00A0

inline constexpr FileDef INVENTRY{FileId::kInventory, "INVENTRY",      "INV",        179,
                                  kFileAttributes,    INVENTRY_FIELDS, INVENTRY_KEYS};
inline constexpr FileDef LOCATION{FileId::kLocation, "LOCATION",      "LOC",        20,
                                  kFileAttributes,   LOCATION_FIELDS, LOCATION_KEYS};
inline constexpr FileDef VENDORS{FileId::kVendors, "VENDORS",      "VEN",       116,
                                 kFileAttributes,  VENDORS_FIELDS, VENDORS_KEYS};
inline constexpr FileDef CATEGORY{FileId::kCategory, "CATEGORY",      "CAT",        10,
                                  kFileAttributes,   CATEGORY_FIELDS, CATEGORY_KEYS};

// All files, indexed by FileId.
inline constexpr const FileDef* FILES[kFileCount] = {&INVENTRY, &LOCATION, &VENDORS, &CATEGORY};

inline constexpr const FileDef& file_def(FileId id) { return *FILES[static_cast<int>(id)]; }

inline constexpr int kMaxRecordLength = 179;
inline constexpr int kSlotPrefixLength = 5;

// ---- Sizes of the catalogue entries written into a data file header --------
inline constexpr int kHeaderLength = 85;
inline constexpr int kFieldEntryLength = 27;
inline constexpr int kKeyEntryLength = 19;
inline constexpr int kComponentEntryLength = 6;

// Offset of slot 1: header, field table, key table (entries and components).
constexpr uint32_t data_offset(const FileDef& f) {
  uint32_t n = kHeaderLength + static_cast<uint32_t>(f.fields.size()) * kFieldEntryLength;
  for (const KeyDef* k : f.keys) n += kKeyEntryLength + k->component_count * kComponentEntryLength;
  return n;
}

constexpr bool fields_are_contiguous(const FileDef& f) {
  uint16_t offset = 0;
  for (size_t i = 0; i < f.fields.size(); ++i) {
    const FieldDef& d = *f.fields[i];
    if (d.offset != offset || d.number != i + 1 || d.file != f.id) return false;
    if (d.type == FieldType::kDecimal && d.length != (d.digits + d.decimals) / 2 + 1) return false;
    offset = static_cast<uint16_t>(offset + d.length);
  }
  return offset == f.record_length;
}

constexpr bool key_lengths_match(const FileDef& f) {
  for (const KeyDef* k : f.keys) {
    int n = 0;
    for (int c = 0; c < k->component_count; ++c) n += k->components[c]->length;
    if (n != k->length || k->file != f.id) return false;
  }
  return true;
}

static_assert(data_offset(INVENTRY) == 482);
static_assert(data_offset(LOCATION) == 137);
static_assert(data_offset(VENDORS) == 357);
static_assert(data_offset(CATEGORY) == 137);
static_assert(fields_are_contiguous(INVENTRY) && fields_are_contiguous(LOCATION) &&
              fields_are_contiguous(VENDORS) && fields_are_contiguous(CATEGORY));
static_assert(key_lengths_match(INVENTRY) && key_lengths_match(LOCATION) && key_lengths_match(VENDORS) &&
              key_lengths_match(CATEGORY));

// Global variables shared by the procedures (besides the record buffers).
// MESSAGE, PAGE and LINE form one 34-byte group in that order.
inline constexpr int kMessageLength = 30;
inline constexpr int kPageLineDigits = 3;  // PAGE and LINE are DECIMAL(3,0): 2 bytes each

}  // namespace storage
