#pragma once
// A list of lines, products or records for a message that groups them:
// "product 4"; "products 2, 4 (2 products)"; past ten items the first ten
// and then " ... (300 rows)".

#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr size_t kListedItems = 10;

inline std::string listed(const std::vector<std::string>& items, std::string_view one, std::string_view many,
                          std::string_view counted) {
  if (items.size() == 1) return std::string(one) + " " + items[0];
  std::string text(many);
  for (size_t i = 0; i < items.size() && i < kListedItems; ++i) text += (i ? ", " : " ") + items[i];
  if (items.size() > kListedItems) text += " ...";
  return text + " (" + std::to_string(items.size()) + " " + std::string(counted) + ")";
}

}  // namespace tools
