/*
 * Checks three platform helpers: mapping a numeric console attribute to an ANSI escape sequence,
 * turning wide-string format specifiers into narrow ones, and replacing the extension of a program
 * path.
 */
#include <gtest/gtest.h>

#include "platform/console_color.hpp"
#include "platform/console_print.hpp"
#include "platform/program_path.hpp"

namespace {

TEST(ConsoleColor, AttributesMapToAnsi) {
  EXPECT_EQ(platform::AnsiSequenceForAttribute(7), "\x1b[0m");
  EXPECT_EQ(platform::AnsiSequenceForAttribute(10), "\x1b[0;92m");
  EXPECT_EQ(platform::AnsiSequenceForAttribute(12), "\x1b[0;91m");
  EXPECT_EQ(platform::AnsiSequenceForAttribute(14), "\x1b[0;93m");
  EXPECT_EQ(platform::AnsiSequenceForAttribute(9), "\x1b[0;94m");
  EXPECT_EQ(platform::AnsiSequenceForAttribute(71), "\x1b[0;37;41m");
  EXPECT_EQ(platform::AnsiSequenceForAttribute(96), "\x1b[0;30;43m");
}

TEST(ConsolePrint, WideStringConversionTakesNarrowText) {
  // %S becomes %s even with flags and a width, while %d and a literal %% stay; FormatText then
  // takes narrow text for %S and copies its non-ASCII bytes unchanged.
  EXPECT_EQ(platform::NarrowFormat("%S and %-10S, %d%%"), "%s and %-10s, %d%%");
  EXPECT_EQ(platform::FormatText("[%S]\n", "h\xC3\xA9llo"), "[h\xC3\xA9llo]\n");
}

TEST(ProgramPath, ReplaceExtension) {
  EXPECT_EQ(platform::ReplaceExtension("/opt/x/corvantis", "rpt"), "/opt/x/corvantis.rpt");
  EXPECT_EQ(platform::ReplaceExtension("/opt/x/corvantis.bin", "ini"), "/opt/x/corvantis.ini");
  // A dot in a directory name is not an extension: only the last component gets its suffix
  // replaced or added.
  EXPECT_EQ(platform::ReplaceExtension("/opt/x.d/corvantis", "chm"), "/opt/x.d/corvantis.chm");
}

}  // namespace
