// Bytes the terminal adapter sends: for a full first paint, for the repaint
// after a pop-up window closes, and for a change of one row of 65 cells.
// The adapter writes to a temporary file as an 80 x 25 xterm-256color.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/cell.h"
#include "platform/posix/curses_console.h"

namespace {

using platform::Cell;
using platform::cell_index;
using platform::CellGrid;

// Rows and columns include the border: box(g, 0, 0, 25, 80, …) puts its edges on rows 0 and 24 and
// columns 0 and 79, and the inside cells become spaces.
void box(CellGrid& g, int top, int left, int rows, int columns, uint8_t colour) {
  for (int r = top; r < top + rows; ++r) {
    for (int c = left; c < left + columns; ++c) {
      bool edge_row = r == top || r == top + rows - 1, edge_col = c == left || c == left + columns - 1;
      // Corners are chosen by row and column: top-left 0xC9, top-right 0xBB, bottom-left 0xC8,
      // bottom-right 0xBC.
      uint8_t ch = edge_row && edge_col ? (r == top ? (c == left ? 0xC9 : 0xBB) : (c == left ? 0xC8 : 0xBC))
                   : edge_row           ? 0xCD
                   : edge_col           ? 0xBA
                                        : ' ';
      g[cell_index(r, c)] = {ch, colour};
    }
  }
}

// Stops at the terminator or at column 80, so a long string is clipped at the right edge.
void text(CellGrid& g, int row, int column, const char* s, uint8_t colour) {
  for (int i = 0; s[i] && column + i < 80; ++i)
    g[cell_index(row, column + i)] = {static_cast<uint8_t>(s[i]), colour};
}

// A table screen: framed, headed, 18 rows of data.
CellGrid table_screen() {
  CellGrid g;
  g.fill(Cell{0xB0, 0x17});
  box(g, 0, 0, 25, 80, 0x1F);
  text(g, 1, 28, "INVENTORY BY PRODUCT NUMBER", 0x1E);
  for (int r = 3; r < 21; ++r) {
    char line[80];
    // Row 3 gives product 00004113, quantity 21 and price 39.75; each line is 63 characters, so
    // from column 3 it ends at column 65, inside the frame.
    std::snprintf(line, sizeof line, " %08d  WIDGET NUMBER %-5d  %6d  %10.2f  SHELF %02d   ", r * 1371, r,
                  r * 7, r * 13.25, r);
    text(g, r, 3, line, r == 5 ? 0x70 : 0x1F);
  }
  text(g, 23, 2, "Ins Add  Enter Change  Del Delete  F1 Help  Ctrl-Esc Quit", 0x1B);
  return g;
}

// file is declared before console, so it is open when the console is built; the destructor drops
// the console before closing the file.
struct Sink {
  std::FILE* file = std::tmpfile();
  std::unique_ptr<platform::CursesConsole> console;
  Sink() {
    platform::ConsoleOptions o;
    o.output = file;
    o.term = "xterm-256color";
    o.rows = 25;
    o.columns = 80;
    console = std::make_unique<platform::CursesConsole>(o);
  }
  ~Sink() {
    console.reset();
    std::fclose(file);
  }
  long position() {
    // Flushing first makes bytes still in the stdio buffer count.
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    return std::ftell(file);
  }
  long bytes_for(const CellGrid& g) {
    long before = position();
    console->show(g);
    return position() - before;
  }
};

void BM_FirstPaint(benchmark::State& state) {
  CellGrid screen = table_screen();
  long bytes = 0;
  for (auto _ : state) {
    // A fresh Sink each iteration makes every show a first paint; the counter keeps the last
    // iteration's count.
    Sink sink;
    bytes = sink.bytes_for(screen);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_WindowCloses(benchmark::State& state) {
  CellGrid under = table_screen();
  CellGrid with_window = under;
  box(with_window, 7, 14, 11, 52, 0x4F);
  text(with_window, 9, 20, "Record will be Deleted", 0x4E);
  text(with_window, 12, 20, "Press Enter to delete, Esc to keep it", 0x4F);
  Sink sink;
  // The table is shown once before timing, so each iteration goes table, window, table, and only
  // the closing repaint is counted.
  sink.bytes_for(under);
  long bytes = 0;
  for (auto _ : state) {
    sink.bytes_for(with_window);
    bytes = sink.bytes_for(under);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WindowCloses);

void BM_OneRowChange(benchmark::State& state) {
  CellGrid a = table_screen();
  CellGrid b = a;
  // Row 10, columns 6 to 70: 65 cells, starting at 'G' since 6 % 26 is 6.
  for (int c = 6; c < 71; ++c) b[cell_index(10, c)] = {static_cast<uint8_t>('A' + c % 26), 0x1F};
  Sink sink;
  sink.bytes_for(a);
  long bytes = 0;
  for (auto _ : state) {
    bytes = sink.bytes_for(b);
    sink.bytes_for(a);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneRowChange);

}  // namespace

BENCHMARK_MAIN();
