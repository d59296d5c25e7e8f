#include "selftest/filesystem_path_suite.hpp"

#include <boost/filesystem/path.hpp>
#include <string>

#include "selftest/check_counters.hpp"
#include "selftest/filesystem_path_tables.hpp"
#include "selftest/source_literal.hpp"

namespace {

namespace fs = boost::filesystem;

void CheckPart(const fs::path& part, const char* name, const char* expected, int line) {
  // Exact text: the library's own equality compares element by element and
  // would take "a/" for "a/.".
  TestCheck(part.string() == expected,
            std::string("p1.") + name + "() == " + SourceLiteral(expected), line);
}

void CheckAbsolute(const fs::path& p1, const FilesystemPathRow& row, int line) {
  TestCheck(p1.is_absolute() == row.is_absolute,
            "p1.is_absolute() == " + SourceBool(row.is_absolute), line);
}

void CheckText(const std::string& text, const char* call, const char* expected, int line) {
  TestCheck(text == expected, std::string("p1.") + call + " == " + SourceLiteral(expected), line);
}

void RunTextStep(fs::path& p1, const FilesystemPathRow& row, const PathTextCheck& step) {
  switch (step.kind) {
    case PathTextCheckKind::kIsAbsolute:
      CheckAbsolute(p1, row, step.line);
      break;
    case PathTextCheckKind::kParentText:
      CheckText(p1.parent_path().string(), "parent_path().string()", step.expected, step.line);
      break;
    case PathTextCheckKind::kGenericString:
      CheckText(p1.generic_string(), "generic_string()", step.expected, step.line);
      break;
    case PathTextCheckKind::kString:
      CheckText(p1.string(), "string()", step.expected, step.line);
      break;
    case PathTextCheckKind::kMakePreferred:
      p1.make_preferred();
      break;
  }
}

}  // namespace

void TestBoostPath() {
  const auto rows = FilesystemPathRows();
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const FilesystemPathRow& row = rows[index];
    fs::path p1(row.input);
    CheckPart(p1.filename(), "filename", row.filename, row.line);
    CheckPart(p1.root_name(), "root_name", row.root_name, row.line);
    CheckPart(p1.root_path(), "root_path", row.root_path, row.line);
    CheckPart(p1.root_directory(), "root_directory", row.root_directory, row.line);
    CheckPart(p1.relative_path(), "relative_path", row.relative_path, row.line);
    CheckPart(p1.parent_path(), "parent_path", row.parent_path, row.line);
    bool stepped = false;
    for (const PathTextCheck& step : PathTextChecks()) {
      if (step.row != static_cast<int>(index) + 1) continue;
      RunTextStep(p1, row, step);
      stepped = true;
    }
    if (!stepped) CheckAbsolute(p1, row, row.line);
  }
}
