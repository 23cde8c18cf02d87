#pragma once
// Test support for the report tests: a fresh world (platform/test_world.h)
// whose clock stands on 5 October 1989, and record sources fed from lists.

#include <string>
#include <string_view>
#include <vector>

#include "platform/test_world.h"
#include "report/print_engine.h"
#include "report/record_source.h"
#include "storage/globals.h"

namespace report::testing {

struct World : platform::TestWorld {
  World() : TestWorld(platform::DateTime{1989, 10, 5, 10, 30}) {}
};

// Texts default to "" rather than a null view: storing a null view into a
// STRING field copies from a null pointer.
struct Product {
  double number = 0;
  std::string_view description = "";
  double quantity = 0;
  double price = 0;
  std::string_view location = "";
};

struct Vendor {
  std::string_view name = "", add1 = "", add2 = "", city = "", state = "", last = "", first = "", phone = "";
};

// Puts a product or a vendor into its file's record buffer (cleared first).
inline void put(const Product& p) {
  storage::Record& r = storage::globals().record(storage::FileId::kInventory);
  r.clear();
  r.set_decimal(storage::INV_PRODUCT_NO, p.number);
  r.set_string(storage::INV_PROD_DESC1, p.description);
  r.set_decimal(storage::INV_QUANTITY, p.quantity);
  r.set_decimal(storage::INV_PURCH_PRICE, p.price);
  r.set_string(storage::INV_LOCATION, p.location);
}
inline void put(const Vendor& v) {
  storage::Record& r = storage::globals().record(storage::FileId::kVendors);
  r.clear();
  r.set_string(storage::VEN_VENDOR_NAME, v.name);
  r.set_string(storage::VEN_VENDOR_ADD1, v.add1);
  r.set_string(storage::VEN_VENDOR_ADD2, v.add2);
  r.set_string(storage::VEN_VENDOR_CITY, v.city);
  r.set_string(storage::VEN_VENDOR_STATE, v.state);
  r.set_string(storage::VEN_VENDOR_LAST, v.last);
  r.set_string(storage::VEN_VENDOR_FIRST, v.first);
  r.set_string(storage::VEN_VENDOR_PHONE, v.phone);
}

// Hands out a list in order; `on_read` (when set) runs as record `read_at`
// (1-based) is read.
template <typename Item>
class ListSource : public RecordSource {
 public:
  explicit ListSource(std::vector<Item> items) : items_(std::move(items)) {}
  void set() override {
    next_ = 0;
    ++sets;
  }
  bool eof() override { return next_ >= items_.size(); }
  void next() override {
    put(items_.at(next_));
    ++next_;
    if (on_read && next_ == read_at) on_read();
  }

  int sets = 0;
  size_t read_at = 0;
  void (*on_read)() = nullptr;

 private:
  std::vector<Item> items_;
  size_t next_ = 0;
};

using Products = ListSource<Product>;
using Vendors = ListSource<Vendor>;

inline std::string blanks(size_t n) { return std::string(n, ' '); }
// Right-aligned in a width, as the number pictures place integers.
inline std::string right(std::string_view s, size_t width) {
  return blanks(width - s.size()) + std::string(s);
}
// Left-aligned and padded, as STRING fields print.
inline std::string left(std::string_view s, size_t width) {
  return std::string(s) + blanks(width - s.size());
}
// The page footer: a carriage return, the padding line feeds, the footer's
// lone carriage return.
inline std::string footer(size_t padding) { return "\r" + std::string(padding, '\n') + "\r"; }

}  // namespace report::testing
