/*
 * Renders a cell grid for test comparisons: characters go through shown_character into UTF-8,
 * attributes become run-length pairs, and dump_screen joins both per row.
 */
#include "platform/screen_dump.h"

#include <cstdio>

#include "platform/conventions.h"
#include "platform/cp437.h"

namespace platform {

std::string dump_row(const CellGrid& cells, int row) {
  std::string out;
  for (int c = 0; c < kScreenColumns; ++c)
    append_utf8(out, shown_character(cells[cell_index(row, c)].character));
  return out;
}

std::string dump_text(const CellGrid& cells) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) out += dump_row(cells, r) + "\n";
  return out;
}

std::string dump_attribute_row(const CellGrid& cells, int row) {
  std::string out;
  int c = 0;
  // Runs are maximal, so the counts sum to the row width: 22 cells of 07, 37 of 70, 21 of 07 give
  // "07:22 70:37 07:21".
  while (c < kScreenColumns) {
    uint8_t a = cells[cell_index(row, c)].attribute;
    int run = 1;
    while (c + run < kScreenColumns && cells[cell_index(row, c + run)].attribute == a) ++run;
    char buf[16];
    // A space goes before every run but the first, leaving no leading or trailing blank.
    std::snprintf(buf, sizeof buf, "%s%02X:%d", out.empty() ? "" : " ", a, run);
    out += buf;
    c += run;
  }
  return out;
}

std::string dump_attributes(const CellGrid& cells) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) out += dump_attribute_row(cells, r) + "\n";
  return out;
}

std::string dump_screen(const CellGrid& cells) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r)
    out += dump_row(cells, r) + " | " + dump_attribute_row(cells, r) + "\n";
  return out;
}

}  // namespace platform
