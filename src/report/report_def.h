#pragma once
// Report and section definitions: constant data read by the printing engine
// (report/print_engine.h).
//
// A section is a fixed block of text with fields at fixed places. Its text
// is built at compile time from its lines (section_text) with the printer's
// line endings:
//   - every printed line is followed by a line feed and then a carriage
//     return, written once after the run of line feeds that ends it;
//   - a blank line adds one more line feed to that run (a blank first line
//     is a line feed and a carriage return of its own);
//   - the text ends with one more carriage return;
//   - a section of 0 lines is a single carriage return.
// So the lines "A", "" and "B" are written as A LF LF CR B LF CR CR.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "screen/picture.h"
#include "storage/catalogue.h"
#include "storage/globals.h"

namespace report {

// Longest section text, line endings included.
inline constexpr int kMaxSectionBytes = 512;
inline constexpr int kMaxSectionLines = 8;

// A constant text at a column (1-based) of a line.
struct At {
  int column;
  std::string_view text;
};

// One line of a section: its length (every byte up to the line feed, blanks
// included) and the constant texts on it. A line of length 0 is blank.
struct LineSpec {
  int length = 0;
  std::initializer_list<At> texts = {};
};

struct SectionText {
  std::array<char, kMaxSectionBytes> bytes{};
  uint16_t size = 0;
  uint8_t lines = 0;
  std::array<uint16_t, kMaxSectionLines> line_start{};
  std::array<uint8_t, kMaxSectionLines> line_length{};

  constexpr std::string_view view() const { return {bytes.data(), size}; }

  // Offset in the text of a column of a line (both 1-based); a stretch that
  // does not lie inside the line fails to compile.
  consteval uint16_t offset(int line, int column, int width) const {
    if (line < 1 || line > lines || column < 1 || width < 1 || column + width - 1 > line_length[line - 1])
      throw "section: field outside its line";
    return static_cast<uint16_t>(line_start[line - 1] + column - 1);
  }
};

consteval SectionText section_text(std::initializer_list<LineSpec> lines) {
  SectionText t;
  if (lines.size() > kMaxSectionLines) throw "section: too many lines";
  auto put = [&t](char c) {
    if (t.size >= kMaxSectionBytes) throw "section: text too long";
    t.bytes[t.size++] = c;
  };
  bool pending_cr = false;  // a run of line feeds waits for its carriage return
  for (const LineSpec& line : lines) {
    if (line.length < 0 || line.length > 255) throw "section: bad line length";
    if (line.length > 0 && pending_cr) {
      put('\r');
      pending_cr = false;
    }
    t.line_start[t.lines] = t.size;
    t.line_length[t.lines] = static_cast<uint8_t>(line.length);
    ++t.lines;
    const uint16_t start = t.size;
    for (int i = 0; i < line.length; ++i) put(' ');
    for (const At& at : line.texts) {
      if (at.column < 1 || at.column - 1 + static_cast<int>(at.text.size()) > line.length)
        throw "section: text outside its line";
      for (size_t i = 0; i < at.text.size(); ++i) t.bytes[start + at.column - 1 + i] = at.text[i];
    }
    put('\n');
    pending_cr = true;
  }
  if (pending_cr) put('\r');
  put('\r');
  return t;
}

// N copies of a character, for rules of hyphens and asterisks.
template <size_t N>
struct Repeated {
  std::array<char, N> chars{};
  constexpr std::string_view view() const { return {chars.data(), N}; }
};

template <size_t N>
consteval Repeated<N> repeated(char c) {
  Repeated<N> r;
  for (auto& x : r.chars) x = c;
  return r;
}

// What a formatted placement is filled from, besides a record field.
enum class Value : uint8_t {
  kNone,
  kPage,        // the report's page variable
  kLine,        // the report's line variable
  kReportDate,  // the report date (a day number)
};

// A picture variable that a report declares (an extended price, a total, a
// count): a number kept as the text of its picture, so each assignment
// rounds it to the picture and each addition reads the text back first
// (screen/picture_variable.h). The printing engine keeps its value, found by
// the address of this definition; it starts as the picture's text of 0.
struct ReportVariable {
  const screen::Picture* picture;
};

enum class PlacementKind : uint8_t {
  kString,           // a STRING field copied from the left, cut or padded to the width
  kFormatted,        // a field or value formatted through a picture
  kPictureVariable,  // a picture variable's text; the report assigns it before printing
};

struct Placement {
  PlacementKind kind;
  uint16_t offset;  // in the section text
  uint8_t width;
  const storage::FieldDef* field = nullptr;  // the source when it is a record field
  Value value = Value::kNone;                // else this value
  const screen::Picture* picture = nullptr;  // for kFormatted and kPictureVariable
  const ReportVariable* variable = nullptr;  // for kPictureVariable
};

consteval Placement string_field(const SectionText& t, int line, int column, const storage::FieldDef& field,
                                 int width) {
  if (field.type != storage::FieldType::kString) throw "section: not a STRING field";
  return {PlacementKind::kString, t.offset(line, column, width), static_cast<uint8_t>(width), &field};
}

consteval Placement formatted_field(const SectionText& t, int line, int column,
                                    const storage::FieldDef& field, const screen::Picture& picture) {
  if (field.type == storage::FieldType::kString) throw "section: a STRING field needs string_field";
  return {PlacementKind::kFormatted,
          t.offset(line, column, picture.width),
          picture.width,
          &field,
          Value::kNone,
          &picture};
}

consteval Placement formatted_value(const SectionText& t, int line, int column, Value value,
                                    const screen::Picture& picture) {
  return {PlacementKind::kFormatted,
          t.offset(line, column, picture.width),
          picture.width,
          nullptr,
          value,
          &picture};
}

consteval Placement picture_variable(const SectionText& t, int line, int column,
                                     const ReportVariable& variable) {
  return {PlacementKind::kPictureVariable,
          t.offset(line, column, variable.picture->width),
          variable.picture->width,
          nullptr,
          Value::kNone,
          variable.picture,
          &variable};
}

struct ReportDef;

struct SectionDef {
  const ReportDef* report;
  uint8_t lines;  // lines counted toward the page (may be 0)
  std::string_view text;
  std::span<const Placement> fields;
};

// A shared DECIMAL(3,0) global (PAGE or LINE) as a report variable.
using CounterVariable =
    std::array<uint8_t, storage::decimal_length(storage::kPageLineDigits, 0)> storage::Globals::*;

struct ReportDef {
  uint8_t state_index;            // the report's slot in the engine's state
  CounterVariable line_variable;  // null: none
  CounterVariable page_variable;  // null: none
  uint8_t page_length;            // body lines per page; 0: no paging
  const SectionDef* page_header;  // null: none
  const SectionDef* page_footer;  // null: none
};

}  // namespace report
