/*
 * Tests quoting, assignment and printing of field values, and the parsing of script lines. Each
 * test walks a table of cases, so a new case is one more row, and every failure message carries
 * the case's token or line to name it.
 */
#include "tools/field_text.h"

#include <gtest/gtest.h>

#include "tools/script.h"

namespace tools {
namespace {

using storage::Record;

TEST(FieldText, QuotesEscapesAndReadsThemBack) {
  std::string bytes = "a\"b\\c\x01\xB3~ \x7F";
  std::string quoted = quote(bytes);
  EXPECT_EQ(quoted, R"("a\"b\\c\x01\xB3~ \x7F")");
  EXPECT_EQ(unquote(quoted), bytes);
  EXPECT_EQ(unquote(R"("\xb3\xB3")"), "\xB3\xB3");  // either case of hex on input
  // Each token is refused for one reason: a missing closing quote, the unknown escape \q, a single
  // hex digit, a non-hex pair, a bare quote inside, a backslash just before the closing quote, and
  // no quotes at all.
  for (const char* bad : {R"("abc)", R"("a\q")", R"("\x4")", R"("\xZZ")", R"("a"b")", R"("\")", "abc"})
    EXPECT_FALSE(unquote(bad)) << bad;
}

TEST(FieldText, AssignsAndPrintsEveryType) {
  struct Case {
    const storage::FieldDef* field;
    const char* token;
    const char* printed;  // nullptr: refused
  };
  // The DECIMAL cases show rounding to the field's two places (2.675 to 2.68, and -0.004 to 0.00
  // without a sign) and the edge where rounding adds an integer digit. The LONG cases sit at and
  // just past the 32-bit limits.
  const Case cases[] = {
      {&storage::INV_PURCH_PRICE, "-12.5", "-12.50"},
      {&storage::INV_PURCH_PRICE, "2.675", "2.68"},  // rounded from the exact text
      {&storage::INV_PURCH_PRICE, "-0.004", "0.00"},
      {&storage::INV_PURCH_PRICE, "9999999.994", "9999999.99"},
      {&storage::INV_PURCH_PRICE, "9999999.995", nullptr},  // rounds into an eighth digit
      {&storage::INV_PRODUCT_NO, "9999999", "9999999"},
      {&storage::INV_PRODUCT_NO, "0009999999", "9999999"},
      {&storage::INV_PRODUCT_NO, "10000000", nullptr},
      {&storage::INV_PRODUCT_NO, "1e3", nullptr},
      {&storage::INV_PRODUCT_NO, "12a", nullptr},
      {&storage::INV_DATE_PURCH, "-2147483648", "-2147483648"},
      {&storage::INV_DATE_PURCH, "2147483648", nullptr},
      {&storage::INV_DATE_PURCH, "1.5", nullptr},
      {&storage::CAT_CATEGORY, R"("Bolts")", R"("Bolts     ")"},
      {&storage::CAT_CATEGORY, R"("0123456789")", R"("0123456789")"},
      {&storage::CAT_CATEGORY, R"("0123456789X")", nullptr},
      {&storage::CAT_CATEGORY, "Bolts", nullptr},
  };
  for (const Case& c : cases) {
    Record rec(storage::file_def(c.field->file));
    // The copy taken before assigning lets a refused case prove that the record bytes are
    // unchanged.
    Record before = rec;
    std::string error = assign_field(rec, *c.field, c.token);
    if (c.printed) {
      EXPECT_EQ(error, "") << c.token;
      // Accepted values are read back through field_text, so each case checks both directions.
      // CAT_CATEGORY prints padded to its ten bytes.
      EXPECT_EQ(field_text(rec, *c.field), c.printed) << c.token;
    } else {
      EXPECT_NE(error, "") << c.token;
      EXPECT_TRUE(std::equal(rec.bytes().begin(), rec.bytes().end(), before.bytes().begin())) << c.token;
    }
  }
}

TEST(Script, ParsesOperationsAndRefusesWrongNames) {
  struct Case {
    const char* line;
    ParseResult result;
    const char* echo_or_error;
  };
  // Accepted lines are compared by their echo, which joins words with single spaces but keeps
  // spacing inside quotes. Refused lines are compared by their exact message. Blank and comment
  // lines give kNothing.
  const Case cases[] = {
      {"", ParseResult::kNothing, ""},
      {"   # a comment", ParseResult::kNothing, ""},
      {"  next   INVENTRY ", ParseResult::kOperation, "next INVENTRY"},
      {R"(assign CAT:CATEGORY "a  b")", ParseResult::kOperation, R"(assign CAT:CATEGORY "a  b")"},
      {"set inv:prod_no INV:PROD_NO", ParseResult::kOperation, "set inv:prod_no INV:PROD_NO"},
      {"get INVENTRY -3", ParseResult::kOperation, "get INVENTRY -3"},
      {"records INVENTRY", ParseResult::kOperation, "records INVENTRY"},
      {"fetch INVENTRY", ParseResult::kError, "unknown operation fetch"},
      {"set INVENTRY", ParseResult::kError, "a key expected, not the file INVENTRY"},
      {"next INV:PROD_NO", ParseResult::kError, "a file expected, not the key INV:PROD_NO"},
      {"assign INV:PROD_NO 5", ParseResult::kError, "a field expected, not the key INV:PROD_NO"},
      {"get INVENTRY CAT:CAT_NAME", ParseResult::kError, "the key CAT:CAT_NAME is not a key of INVENTRY"},
      {"skip INVENTRY 2147483648", ParseResult::kError,
       "a whole number within 32 bits expected, not 2147483648"},
      {"add INVENTRY LOCATION", ParseResult::kError, "add takes 1 word after it"},
      {R"(assign CAT:CATEGORY "open)", ParseResult::kError, "string without its closing quote"},
  };
  for (const Case& c : cases) {
    Operation op;
    std::string error;
    ASSERT_EQ(parse_line(c.line, op, error), c.result) << c.line;
    if (c.result == ParseResult::kOperation) {
      EXPECT_EQ(op.echo, c.echo_or_error);
    } else if (c.result == ParseResult::kError) {
      EXPECT_EQ(error, c.echo_or_error);
    }
  }
}

}  // namespace
}  // namespace tools
