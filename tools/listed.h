#pragma once
// Lists of lines, products or records in messages that group them: at most
// the first ten items, then " ...".

#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr size_t kListedItems = 10;

// "a, b, c": the first ten items, then " ..." when there are more.
inline std::string first_few(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size() && i < kListedItems; ++i) text += (i ? ", " : "") + items[i];
  return items.size() > kListedItems ? text + " ..." : text;
}

// "product 4"; "products 2, 4 (2 products)"; past ten items the first ten,
// " ..." and the count: "lines 3, 5, ... (300 rows)".
inline std::string listed(const std::vector<std::string>& items, std::string_view one, std::string_view many,
                          std::string_view counted) {
  if (items.size() == 1) return std::string(one) + " " + items[0];
  return std::string(many) + " " + first_few(items) + " (" + std::to_string(items.size()) + " " +
         std::string(counted) + ")";
}

}  // namespace tools
