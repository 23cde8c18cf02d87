#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/conventions.h"
#include "platform/key_codes.h"
#include "platform/services.h"

namespace platform {
namespace {

using namespace keys;
constexpr int kBrk = KeyDecoder::kBreak;

// Decodes a whole burst of input, then settles what is left as if the Esc
// wait had passed.
std::vector<int> decode(const std::string& bytes, KeyDecoder::Options options = {}) {
  KeyDecoder d(options);
  d.feed(bytes);
  std::vector<int> keys;
  for (int k; (k = d.next(false)) != KeyDecoder::kNeedMore;) keys.push_back(k);
  for (int k; (k = d.next(true)) != KeyDecoder::kNeedMore;) keys.push_back(k);
  return keys;
}

struct Case {
  const char* source;
  std::string bytes;
  std::vector<int> keys;
};

TEST(KeyDecoder, SequencesOfRealTerminals) {
  const std::vector<Case> cases = {
      // xterm and VTE, normal and application cursor and keypad modes.
      {"xterm", "\x1b[A\x1bOA\x1b[B\x1bOB\x1b[C\x1b[D", {kUp, kUp, kDown, kDown, kRight, kLeft}},
      {"xterm", "\x1b[H\x1bOH\x1b[F\x1bOF", {kHome, kHome, kEnd, kEnd}},
      {"xterm", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, kDel, kPgUp, kPgDn}},
      {"xterm", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~", {kCtrlHome, kCtrlEnd, kCtrlPgUp, kCtrlPgDn}},
      {"xterm", "\x1b[1;5D\x1b[1;5C\x1b[1;2A", {kCtrlLeft, kCtrlRight, kUp}},
      {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {2049, kCtrlEnter, kCtrlEsc, 2052}},
      {"xterm", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {2053, 2054, 2058, 2059, 2060}},
      {"xterm", "\x1b[1;2P\x1b[1;5P\x1b[1;3P\x1b[15;2~\x1b[21;5~", {3585, 2561, 3073, 3589, 2570}},
      {"xterm", "\x1b[Z\t\r\x7f\x08", {kShiftTab, kTab, kEnter, kBackspace, kCtrlBackspace}},
      {"xterm keypad",
       "\x1bOj\x1bOk\x1bOm\x1bOM\x1bO2k\x1bO2m",
       {kKeypadStar, kKeypadPlus, kKeypadMinus, kEnter, kShiftKeypadPlus, kShiftKeypadMinus}},
      {"xterm keypad digits", "\x1bOp\x1bOy\x1bOn\x1bOo", {'0', '9', '.', '/'}},
      {"xterm modifyOtherKeys",
       "\x1b[27;5;13~\x1b[27;5;27~\x1b[27;2;13~\x1b[27;2;27~",
       {kCtrlEnter, kCtrlEsc, kShiftEnter, kShiftEsc}},
      {"xterm modifyOtherKeys",
       "\x1b[27;5;97~\x1b[27;3;98~\x1b[27;5;92~\x1b[27;2;32~\x1b[27;5;32~",
       {ctrl('A'), alt('B'), kCtrlBackslash, kShiftSpace, kCtrlSpace}},
      {"xterm Alt",
       "\x1b"
       "a\x1bZ\x1b"
       "1\x1b"
       "0",
       {alt('A'), alt('Z'), alt_digit(1), alt_digit(0)}},
      {"control keys",
       std::string("\x01\x1a\x1c\x11\x13\x00", 6),
       {ctrl('A'), ctrl('Z'), kCtrlBackslash, ctrl('Q'), ctrl('S'), kCtrlSpace}},
      // kitty keyboard protocol, flag 1 (disambiguate).
      {"kitty",
       "\x1b[27u\x1b[13;5u\x1b[27;5u\x1b[13;2u\x1b[127;5u\x1b[9;2u",
       {kEsc, kCtrlEnter, kCtrlEsc, kShiftEnter, kCtrlBackspace, kShiftTab}},
      {"kitty",
       "\x1b[97;5u\x1b[97;6u\x1b[97;3u\x1b[49;3u\x1b[32;2u\x1b[32;5u",
       {ctrl('A'), ctrl('A'), alt('A'), alt_digit(1), kShiftSpace, kCtrlSpace}},
      {"kitty keypad",
       "\x1b[57414u\x1b[57413u\x1b[57412;2u\x1b[57411u\x1b[57399u\x1b[57419u\x1b[57421;5u",
       {kEnter, kKeypadPlus, kShiftKeypadMinus, kKeypadStar, '0', kUp, kCtrlPgUp}},
      {"kitty", "\x1b[P\x1b[1;5P\x1b[13~\x1b[1;5H\x1b[5;5~", {2049, 2561, kCtrlEsc, kCtrlHome, kCtrlPgUp}},
      {"kitty lock modifiers", "\x1b[13;69u\x1b[97;133u", {kCtrlEnter, ctrl('A')}},
      {"kitty release ignored", "\x1b[97;1:3ux", {'x'}},
      // tmux / screen, with and without extended keys.
      {"tmux", "\x1b[1~\x1b[4~\x1bOA\x1b[1;5H\x1b[5;5~", {kHome, kEnd, kUp, kCtrlHome, kCtrlPgUp}},
      {"tmux extended keys", "\x1b[13;5u\x1b[27;5u\x1b[13;2u", {kCtrlEnter, kCtrlEsc, kShiftEnter}},
      // Linux console and rxvt.
      {"linux", "\x1b[[A\x1b[[E\x1b[17~\x1b[1~\x1b[4~\x1b[A", {2049, 2053, 2054, kHome, kEnd, kUp}},
      {"rxvt",
       "\x1b[7~\x1b[8~\x1b[5^\x1b[7^\x1bOd\x1bOc",
       {kHome, kEnd, kCtrlPgUp, kCtrlHome, kCtrlLeft, kCtrlRight}},
      // Typed text: code page 437 where a character exists, else the code
      // of a character it lacks (the euro sign; O with stroke, typed and
      // reported by the kitty protocol).
      {"text",
       "a\xc3\xa9Z\xc3\x9f\xe2\x82\xac~\xe2\x96\x91\xc3\x98\x1b[216u\x1b[248;2u",
       {'a', 0x82, 'Z', 0xE1, kUnknownCharacter, '~', 0xB0, kUnknownCharacter, kUnknownCharacter,
        kUnknownCharacter}},
      {"broken UTF-8", "\xc3(\xff!", {'(', '!'}},
      // Ctrl-C as a key sequence raises the break flag.
      {"break", "\x1b[99;5u\x1b[27;5;99~\x03", {kBrk, kBrk, kBrk}},
      // Sequences and combinations without a code are dropped, the rest kept.
      {"no code", "\x1b[1;5Ax\x1b[?1;2cy\x1b[I\x1b[1;3Dz\x1b[57441u!", {'x', 'y', 'z', '!'}},
      {"no code", "\x1b[2;5~\x1b[1;6P\x1b[24;5~\x1b[1;9H\x1bOE.", {'.'}},
      {"too long", "\x1b[" + std::string(60, '1') + "~q", {'q'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.source << ": " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, FallbackKeysCanBeTurnedOff) {
  EXPECT_EQ(decode("\x1bOQ\x1bOR", {.fallback_keys = false}), (std::vector<int>{2050, 2051}));
}

TEST(KeyDecoder, LoneEscWaitsForTheEscDelay) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_EQ(d.next(false), KeyDecoder::kNeedMore);  // could still be the start of a sequence
  EXPECT_EQ(d.next(true), kEsc);
  EXPECT_FALSE(d.pending());

  d.feed("\x1b");  // Esc, then a letter typed after the wait
  EXPECT_EQ(d.next(true), kEsc);
  d.feed("a");
  EXPECT_EQ(d.next(false), 'a');

  d.feed(
      "\x1b"
      "a");  // both bytes at once: Alt-A
  EXPECT_EQ(d.next(false), alt('A'));

  d.feed("\x1bO");  // Esc O left alone is Alt-O
  EXPECT_EQ(d.next(false), KeyDecoder::kNeedMore);
  EXPECT_EQ(d.next(true), alt('O'));

  d.feed("\x1b\x1b[A");  // Esc typed just before a cursor key
  EXPECT_EQ(d.next(false), kEsc);
  EXPECT_EQ(d.next(false), kUp);

  d.feed("\x1b[1;");  // a sequence cut short for good is dropped
  EXPECT_EQ(d.next(true), KeyDecoder::kNeedMore);
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  for (std::string bytes :
       {"\x1b[5;5~", "\x1b[13;5u", "\x1bOP", "\x1b[[B", "\xe2\x96\x91", "\x1b[27;5;13~"}) {
    KeyDecoder whole;
    whole.feed(bytes);
    int expected = whole.next(false);
    ASSERT_GE(expected, 0) << testing::PrintToString(bytes);

    KeyDecoder split;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      split.feed(bytes.substr(i, 1));
      EXPECT_EQ(split.next(false), KeyDecoder::kNeedMore) << testing::PrintToString(bytes) << " byte " << i;
    }
    split.feed(bytes.substr(bytes.size() - 1));
    EXPECT_EQ(split.next(false), expected) << testing::PrintToString(bytes);
  }
}

// xterm answers the query CSI ? 4 m with its modifyOtherKeys level, which
// the console puts back on exit; the reply is no key, and keys around it
// still arrive.
TEST(KeyDecoder, ModifyOtherKeysReplyIsReportedNotTyped) {
  struct Reply {
    std::string bytes;
    int level;
  };
  for (const Reply& r : {Reply{"\x1b[>4;1m", 1}, Reply{"\x1b[>4;2m", 2}, Reply{"\x1b[>4;0m", 0},
                         Reply{"\x1b[>4m", 0}, Reply{"\x1b[>1;2m", -1}}) {
    KeyDecoder d;
    d.feed("a" + r.bytes + "b");
    EXPECT_EQ(d.next(), 'a');
    EXPECT_EQ(d.next(), 'b') << testing::PrintToString(r.bytes);
    EXPECT_EQ(d.next(), KeyDecoder::kNeedMore);
    EXPECT_EQ(d.reported_modify_other_keys(), r.level) << testing::PrintToString(r.bytes);
  }
  EXPECT_EQ(KeyDecoder().reported_modify_other_keys(), -1);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Under a decimal comma the keypad's decimal key types a comma, in the
// application keypad mode and in the kitty protocol; the main keyboard's
// point stays a point.
TEST(KeyDecoder, KeypadDecimalTypesTheDecimalCharacter) {
  Conventions comma;
  comma.decimal = ',';
  comma.grouping = '.';
  Services services;
  services.conventions = &comma;
  ServicesScope scope(services);
  EXPECT_EQ(decode("\x1bOn\x1b[57409u."), (std::vector<int>{',', ',', '.'}));
}

}  // namespace
}  // namespace platform
