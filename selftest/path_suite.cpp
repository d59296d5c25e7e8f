/*
 * Runs the path helper checks against the fixed tables. Each row calls its function with the row's
 * arguments and compares the result with the expected text. TestCheck receives a label spelled as
 * the C++ call, with arguments rendered by SourceLiteral and SourceBool, plus the table line of
 * the row. Sections run in the order TestPathFunctions prints them.
 */
#include "selftest/path_suite.hpp"

#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/subtract_path.hpp"
#include "platform/console_print.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/path_tables.hpp"
#include "selftest/source_literal.hpp"

namespace {

void CheckResolveRows(std::span<const ResolvePathRow> rows, bool backslashes) {
  for (const ResolvePathRow& row : rows) {
    // The two resolve tables differ only in slash style; the third argument is false for every row
    // here.
    TestCheck(resolve_path(row.input, backslashes, false) == row.result,
              "resolve_path(" + SourceLiteral(row.input) + ", " + SourceBool(backslashes) +
                  ", false) == " + SourceLiteral(row.result),
              row.line);
  }
}

void CheckAppendRows() {
  for (const AppendPathRow& row : AppendPathRows()) {
    // Unlike the resolve rows, each append row carries both of its flags itself.
    TestCheck(append_path_and_resolve(row.base, row.tail, row.backslashes, row.keep_last_part) ==
                  row.result,
              "append_path_and_resolve(" + SourceLiteral(row.base) + ", " +
                  SourceLiteral(row.tail) + ", " + SourceBool(row.backslashes) + ", " +
                  SourceBool(row.keep_last_part) + ") == " + SourceLiteral(row.result),
              row.line);
  }
}

void CheckMergeRows() {
  for (const MergeS3Row& row : MergeS3Rows()) {
    // The label reads as the call in C++ source, with every argument escaped by SourceLiteral.
    TestCheck(MergeS3Components(row.first, row.second, row.third) == row.result,
              "MergeS3Components(" + SourceLiteral(row.first) + ", " + SourceLiteral(row.second) +
                  ", " + SourceLiteral(row.third) + ") == " + SourceLiteral(row.result),
              row.line);
  }
}

void CheckSubtractRows() {
  for (const SubtractPathRow& row : SubtractPathRows()) {
    TestCheck(SubtractPath(row.path, row.base) == row.result,
              "SubtractPath(" + SourceLiteral(row.path) + ", " + SourceLiteral(row.base) +
                  ") == " + SourceLiteral(row.result),
              row.line);
  }
}

}  // namespace

void TestPathFunctions() {
  platform::ConsolePrintf("Testing relative folder forward slash ... \n");
  CheckResolveRows(ForwardSlashResolveRows(), false);
  platform::ConsolePrintf("Testing relative folder backslash ... \n");
  CheckResolveRows(BackslashResolveRows(), true);
  platform::ConsolePrintf("Testing append path ... \n");
  CheckAppendRows();
  platform::ConsolePrintf("Testing merge S3 components... \n");
  CheckMergeRows();
  platform::ConsolePrintf("Testing CalcSubPath ... \n");
  CheckSubtractRows();
}
