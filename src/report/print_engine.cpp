/*
 * Prints report sections into the shared output buffer. OPEN resets a report's paging state and
 * prints its header, PRINT sends a section down the header, footer or body path and opens the
 * report on its first body section, and CLOSE pads and foots the last page before finishing the
 * output. Page and line counters are packed decimal globals the ReportDef names, while pages
 * printed and lines on the page sit in its ReportState. Each section's text is copied as it
 * stands, then its placements overwrite fixed offsets with record fields, report values or picture
 * variables.
 */
#include "report/print_engine.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/clock.h"
#include "platform/run_state.h"
#include "platform/services.h"
#include "storage/day_number.h"
#include "storage/field_storage.h"

namespace report {
namespace {

constexpr int kCounterDigits = storage::kPageLineDigits;

// Each ReportDef names its own slot in reports().reports; the index must be below kMaxReports.
ReportState& state_of(const ReportDef& report) {
  assert(report.state_index < kMaxReports);
  return reports().reports[report.state_index];
}

// A report without the variable reads 0, as the title report's counters do.
int counter(CounterVariable variable) {
  if (!variable) return 0;
  return static_cast<int>(
      storage::unpack_decimal_scaled((storage::globals().*variable).data(), kCounterDigits, 0));
}

// Stores into a DECIMAL(3,0) variable, which keeps the three low-order
// digits (page 1000 shows as 0). Packed here directly, as it changes with
// every section printed: sign nibble 0 and the hundreds, then the tens and
// the units.
void set_counter(CounterVariable variable, int value) {
  static_assert(storage::decimal_length(kCounterDigits, 0) == 2);
  if (!variable) return;
  // Wraps into 0 to 999, negatives too: -1 gives (-1 + 1000) % 1000 = 999, and 1234 stores 2 then
  // 0x34.
  const int kept = (value % 1000 + 1000) % 1000;
  auto& bytes = storage::globals().*variable;
  bytes[0] = static_cast<uint8_t>(kept / 100);
  bytes[1] = static_cast<uint8_t>((kept / 10 % 10) << 4 | kept % 10);
}

constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A DECIMAL field's value as the double nearest to its exact decimal value.
double decimal_value(const storage::Record& record, const storage::FieldDef& field) {
  const int64_t units =
      storage::unpack_decimal_scaled(record.field_bytes(field).data(), field.digits, field.decimals);
  // Up to eight decimals divide the exact units by a power of ten; more go through the record's
  // own conversion.
  if (field.decimals < std::size(kScale)) return static_cast<double>(units) / kScale[field.decimals];
  return record.get_decimal(field);
}

// A DECIMAL of at most 14 digits is formatted from its stored units: a
// picture shows a double's 14 significant digits, which for such a number
// are its own, so the text is the one its double gives, without the
// conversion. A wider one goes through its double.
constexpr int kPictureDigits = 14;

// Formats a record field through a picture into out (picture.width bytes).
void format_field(char* out, const storage::FieldDef& field, const screen::Picture& picture) {
  const storage::Record& record = storage::globals().record(field.file);
  const bool numeric = picture.kind == screen::PictureKind::kNumeric;
  switch (field.type) {
    case storage::FieldType::kDecimal:
      if (numeric && field.digits + field.decimals <= kPictureDigits) {
        const int64_t units =
            storage::unpack_decimal_scaled(record.field_bytes(field).data(), field.digits, field.decimals);
        screen::format_scaled_into(out, units, field.decimals, picture);
      } else {
        screen::format_number_into(out, decimal_value(record, field), picture);
      }
      return;
    case storage::FieldType::kLong:
    case storage::FieldType::kShort:
      // An integer is written exactly; a date picture takes it as a day number.
      if (numeric) {
        screen::format_scaled_into(out, record.get_long(field), 0, picture);
      } else {
        screen::format_number_into(out, record.get_long(field), picture);
      }
      return;
    case storage::FieldType::kString:
      break;
  }
  // Only string fields reach this point; the text is copied at the picture's width.
  const std::string text = screen::format_text(record.get_string(field), picture);
  std::memcpy(out, text.data(), picture.width);
}

// Values that belong to the report rather than a record: its page and line counters, and the
// report date as a date or as its day number; kNone gives the picture's empty template.
std::string format_value(Value value, const screen::Picture& picture, const ReportDef& report) {
  switch (value) {
    case Value::kPage:
      return screen::format_integer(counter(report.page_variable), picture);
    case Value::kLine:
      return screen::format_integer(counter(report.line_variable), picture);
    case Value::kReportDate:
      return picture.kind == screen::PictureKind::kDate
                 ? screen::format_date(reports().report_date, picture)
                 : screen::format_integer(reports().report_date, picture);
    case Value::kNone:
      break;
  }
  return screen::empty_template(picture);
}

// Cuts or pads to width: "Page" at width 6 becomes "Page  ", at width 2 "Pa".
void put(char* at, std::string_view text, size_t width) {
  const size_t n = std::min(text.size(), width);
  std::memcpy(at, text.data(), n);
  std::memset(at + n, ' ', width - n);
}

void fill(char* text, const Placement& p, const ReportDef& report) {
  char* at = text + p.offset;
  switch (p.kind) {
    case PlacementKind::kString: {
      const auto bytes = storage::globals().record(p.field->file).field_bytes(*p.field);
      put(at, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), p.width);
      break;
    }
    case PlacementKind::kFormatted:
      // When the widths match the field is formatted in place; otherwise into scratch and then cut
      // or padded to the placement's width.
      if (p.field && p.width == p.picture->width) {
        format_field(at, *p.field, *p.picture);
      } else if (p.field) {
        char formatted[256];  // a picture's width is at most 255
        format_field(formatted, *p.field, *p.picture);
        put(at, std::string_view(formatted, p.picture->width), p.width);
      } else {
        put(at, format_value(p.value, *p.picture, report), p.width);
      }
      break;
    case PlacementKind::kPictureVariable:
      put(at, variable(*p.variable).text(), p.width);
      break;
  }
}

// Fills a section's fields and appends its text to the output.
void write_section(const SectionDef& section, const ReportDef& report) {
  // The fixed text is copied first, so each placement overwrites only its own offset in it.
  char* text = reports().output.append(section.text.size());
  std::memcpy(text, section.text.data(), section.text.size());
  for (const Placement& p : section.fields) fill(text, p, report);
}

void print_header(const ReportDef& report) {
  if (!report.page_header) return;
  // Every header after the first since OPEN starts a new page.
  if (state_of(report).pages++ > 0) reports().output.new_page();
  set_counter(report.page_variable, counter(report.page_variable) + 1);
  set_counter(report.line_variable, 1);
  write_section(*report.page_header, report);
  set_counter(report.line_variable, report.page_header->lines + 1);
  state_of(report).lines_on_page = 0;
}

void print_footer(const ReportDef& report) {
  if (!report.page_footer) return;
  ReportState& state = state_of(report);
  // Pads the page to page_length: 58 lines used of 59 give one line feed; an unpaged report, or
  // one already past the end, gets none.
  const int padding = report.page_length == 0 || state.lines_on_page > report.page_length
                          ? 0
                          : report.page_length - state.lines_on_page;
  set_counter(report.line_variable, counter(report.line_variable) + padding);
  // A carriage return, then one line feed per padding line, before the footer text.
  char* feeds = reports().output.append(1 + static_cast<size_t>(padding));
  feeds[0] = '\r';
  std::memset(feeds + 1, '\n', static_cast<size_t>(padding));
  write_section(*report.page_footer, report);
  set_counter(report.line_variable, counter(report.line_variable) + report.page_footer->lines);
  state.lines_on_page += padding + report.page_footer->lines;
}

void print_body(const SectionDef& section) {
  const ReportDef& report = *section.report;
  ReportState& state = state_of(report);
  if (!state.open) OPEN(report);
  // A section that would pass page_length gets a footer and a new header first; the footer is
  // skipped when the page is already past its end.
  if (report.page_length != 0 && state.lines_on_page + section.lines > report.page_length) {
    if (state.lines_on_page <= report.page_length) print_footer(report);
    print_header(report);
  }
  write_section(section, report);
  if (section.lines != 0) set_counter(report.line_variable, counter(report.line_variable) + section.lines);
  state.lines_on_page += section.lines;
}

}  // namespace

Reports& reports() {
  static Reports state;
  return state;
}

void reset_state() { reports() = Reports{}; }

namespace {
// Registered at static initialisation, so the platform's state reset also clears every report.
[[maybe_unused]] const bool kResetRegistered = platform::register_state_reset(reset_state);
}  // namespace

void OPEN(const ReportDef& report) {
  ReportState& state = state_of(report);
  // Opening an open report does nothing; PRINT opens a closed one on its first body section.
  if (state.open) return;
  state.open = true;
  state.lines_on_page = 0;
  state.pages = 0;
  set_counter(report.line_variable, 1);
  set_counter(report.page_variable, 0);
  print_header(report);
}

void PRINT(const SectionDef& section) {
  const ReportDef& report = *section.report;
  // Sections are told apart by address: the report's own header or footer section goes through the
  // paging path, not the body path.
  if (&section == report.page_header) {
    print_header(report);
  } else if (&section == report.page_footer) {
    print_footer(report);
  } else {
    print_body(section);
  }
  reports().output.maybe_flush();
}

void CLOSE(const ReportDef& report) {
  ReportState& state = state_of(report);
  // Closing a closed report does nothing; otherwise the last page is padded and footed before the
  // output finishes.
  if (!state.open) return;
  print_footer(report);
  state.open = false;
  reports().output.finish();
}

void set_report_date_today() {
  platform::Clock* clock = platform::services().clock;
  if (!clock) {
    reports().report_date = 0;
    return;
  }
  const platform::DateTime now = clock->now();
  reports().report_date = storage::day_number(now.year, now.month, now.day);
}

double field_value(const storage::FieldDef& field) {
  const storage::Record& record = storage::globals().record(field.file);
  return field.type == storage::FieldType::kDecimal ? decimal_value(record, field) : record.get_long(field);
}

void break_check() {
  if (reports().break_check) reports().break_check();
}

void read_step(RecordSource& source, bool& end) {
  // End is tested before the break check, and end is only ever set true here, so the caller starts
  // it at false and no later call clears it.
  const bool at_end = source.eof();
  break_check();
  if (at_end) {
    end = true;
  } else {
    source.next();
  }
}

screen::PictureVariable& variable(const ReportVariable& definition) {
  auto& variables = reports().variables;
  // Found by the definition's address; the first use creates its value from the definition's
  // picture, and later calls find that entry again.
  for (auto& [def, value] : variables)
    if (def == &definition) return value;
  return variables.emplace_back(&definition, screen::PictureVariable(*definition.picture)).second;
}

}  // namespace report
