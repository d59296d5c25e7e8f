#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "commands/command_words.hpp"
#include "conditions/condition_guide.hpp"
#include "conditions/engine_catalog.hpp"
#include "conditions/unit_advice.hpp"
#include "foundation/text_helpers.hpp"
#include "foundation/time_texts.hpp"
#include "manual/manual_document.hpp"
#include "manual/markdown_html.hpp"
#include "shell/command_table.hpp"
#include "unit/conditions/condition_test_support.hpp"

namespace {

namespace fs = std::filesystem;
namespace pt = boost::posix_time;
using condition_test::MakeObject;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The manual the build wrote beside the program.
const std::string& BuiltManual() {
  static const std::string manual = ReadFile(CORVANTIS_MANUAL_PATH);
  return manual;
}

bool Names(const std::string& manual, const std::string& kind, const std::string& name) {
  return manual.find("id=\"" + kind + "-" + HtmlEscape(name) + "\"") != std::string::npos;
}

TEST(Manual, TheBuildWritesItFromTheHelpTextsAndTheReadme) {
  const std::string& manual = BuiltManual();
  ASSERT_FALSE(manual.empty()) << CORVANTIS_MANUAL_PATH << " was not written by the build";
  RegisterCommands();
  // The page the build wrote is the one the help texts and the README make
  // now: it has not drifted from them.
  EXPECT_EQ(manual, ManualHtml(ReadFile(fs::path(CORVANTIS_SOURCE_DIR) / "README.md")));
  ASSERT_FALSE(CommandTable().empty());
  for (const auto& [word, handler] : CommandTable()) {
    EXPECT_TRUE(Names(manual, "command", word)) << word;
  }
  for (const char* chapter :
       {"id=\"readme-start-it-test-it\"", "id=\"readme-uploads\"", "id=\"commands\"",
        "id=\"conditions\"", "id=\"condition-operators\"", "id=\"condition-functions\"",
        "id=\"condition-dates\"", "id=\"condition-examples\"", "id=\"condition-units\""}) {
    EXPECT_NE(manual.find(chapter), std::string::npos) << chapter;
  }
  // What h copy prints about -keep reaches the manual too.
  EXPECT_NE(manual.find("Without -keep or -keep:meta the copy replaces the metadata"),
            std::string::npos);
  // The developers' chapters of the README stay out.
  EXPECT_EQ(manual.find("Where things are"), std::string::npos);
}

// An evaluator that shows the engine's table of constants, which is where
// the variables of an object or file are defined.
class VariableListing : public CParserS3 {
 public:
  std::set<std::string> Defined() const {
    std::set<std::string> names;
    for (const auto& [name, value] : GetConst()) names.insert(name);
    return names;
  }
};

// An object with everything a variable is made of: headers, metadata,
// grants, an expiry and a restore.
AWS_S3_Object FullObject() {
  const pt::ptime now = pt::second_clock::universal_time();
  AWS_S3_Object object =
      MakeObject("photos/2026/IMG_0001.jpg", 3 * 1048576, now - pt::hours(24 * 40));
  object.headers["Cache-Control"] = "max-age=86400";
  object.headers["Content-Type"] = "image/jpeg";
  object.headers["x-amz-server-side-encryption"] = "AES256";
  object.headers["x-amz-website-redirect-location"] = "/other";
  object.headers["x-amz-version-id"] = "v1";
  object.headers["x-amz-meta-color"] = "blue";
  object.headers["x-amz-expiration"] =
      "expiry-date=\"" + PTime_2_HTTP_Date(now + pt::hours(24 * 10)) + "\", rule-id=\"r\"";
  object.headers["x-amz-restore"] =
      "ongoing-request=\"false\", expiry-date=\"" + PTime_2_HTTP_Date(now + pt::hours(50)) + "\"";
  object.VersionId = "v1";
  object.ACL.grants = {{"Owner", "FULL_CONTROL"}, {"AllUsers", "READ"}};
  return object;
}

class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& content) {
    char pattern[] = "/tmp/corv-manual-XXXXXX";
    const int fd = mkstemp(pattern);
    EXPECT_GE(fd, 0);
    path_ = pattern;
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
  }
  ~TemporaryFile() { fs::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Manual, TheConditionChapterNamesEveryVariableTheEngineDefines) {
  const std::set<std::string> engine_own = VariableListing().Defined();
  VariableListing parser;
  ASSERT_TRUE(parser.SetCondition("true"));
  parser.ResetVariables();
  std::string error;
  ASSERT_TRUE(parser.SetS3ObjectVariables(FullObject(), &error, true)) << error;
  const TemporaryFile file("some bytes");
  ASSERT_TRUE(parser.SetLocalFileVariables(file.path(), true, 0, &error, true)) << error;

  const std::string& manual = BuiltManual();
  std::size_t checked = 0;
  for (const std::string& name : parser.Defined()) {
    if (engine_own.count(name) != 0) continue;
    ++checked;
    const VariableHelp* help = FindVariableHelp(name);
    ASSERT_NE(help, nullptr) << name << " is defined but has no row in the condition guide";
    // Metadata and grantee names stand in the manual by their pattern.
    EXPECT_TRUE(Names(manual, "variable", help->name)) << name;
  }
  // And the other way round: the guide shows no variable the engine lacks.
  const std::set<std::string> defined = parser.Defined();
  for (const VariableHelp& row : EveryVariableHelp()) {
    if (row.name == "x_amz_meta_NAME" || row.name == "s3_acl_GRANTEE") continue;
    EXPECT_EQ(defined.count(row.name), 1u) << row.name << " is in the guide but never defined";
  }
  // The object, the local file, five date groups and four age groups.
  EXPECT_GT(checked, 120u);
}

// Every condition the guide shows compiles and evaluates; every worked
// filter also tells objects apart (it is true for one and false for another).
class ConditionExamples : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("BACKUP_MODE", "full", 1); }
  void TearDown() override { ::unsetenv("BACKUP_MODE"); }

  // Evaluates as put does: the stored object's variables and the file's.
  static condition_test::Outcome Evaluate(const std::string& condition, const AWS_S3_Object& object,
                                          const std::string& file_path) {
    CParserS3 parser;
    condition_test::Outcome outcome;
    if (!parser.SetCondition(condition)) {
      outcome.error = parser.GetLastErrorText();
      return outcome;
    }
    parser.ResetVariables();
    if (!parser.SetS3ObjectVariables(object, &outcome.error, true)) return outcome;
    if (!file_path.empty() &&
        !parser.SetLocalFileVariables(file_path, true, 0, &outcome.error, true)) {
      return outcome;
    }
    outcome.ok = parser.EvaluateCondition(outcome.value);
    if (!outcome.ok) outcome.error = parser.GetLastErrorText();
    return outcome;
  }
};

TEST_F(ConditionExamples, EveryExampleOfTheGuideRuns) {
  const TemporaryFile file("some bytes");
  const AWS_S3_Object object = FullObject();
  std::vector<std::string> examples;
  for (const VariableHelp& row : EveryVariableHelp()) examples.push_back(row.example);
  for (const FunctionHelp& row : ProgramFunctionHelp()) examples.push_back(row.example);
  for (const OperatorHelp& row : OperatorMeanings()) examples.push_back(row.example);
  for (std::string example : examples) {
    for (char& c : example) {
      if (c == '\'') c = '"';
    }
    const condition_test::Outcome outcome = Evaluate(example, object, file.path());
    EXPECT_TRUE(outcome.ok) << example << ": " << outcome.error;
  }
}

TEST_F(ConditionExamples, EveryWorkedFilterRunsAndTellsObjectsApart) {
  const pt::ptime now = pt::second_clock::universal_time();
  const pt::ptime this_year_start(boost::gregorian::date(now.date().year(), 1, 1));
  std::vector<AWS_S3_Object> objects;
  objects.push_back(FullObject());
  // Small, new, private, plain text, archived, changed in the first
  // quarter of 2026.
  AWS_S3_Object plain = MakeObject("notes/readme.txt", 10, now);
  plain.headers["Content-Type"] = "text/plain";
  plain.StorageClass = "GLACIER";
  plain.ACL.grants = {{"Owner", "FULL_CONTROL"}};
  objects.push_back(plain);
  AWS_S3_Object big =
      MakeObject("site/index.html", 200 * 1048576, pt::ptime(boost::gregorian::date(2026, 2, 14)));
  big.ACL.grants = {{"Owner", "FULL_CONTROL"}, {"AllUsers", "READ"}, {"AllUsers", "WRITE"}};
  objects.push_back(big);
  AWS_S3_Object old_image = MakeObject("img_2024.JPEG", 5 * 1048576, this_year_start);
  old_image.headers["Content-Type"] = "image/jpeg";
  objects.push_back(old_image);

  const TemporaryFile small_file("small");
  const TemporaryFile large_file(std::string(21 * 1048576, 'x'));
  // The small file was last written 30 days ago.
  const auto month_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  fs::last_write_time(small_file.path(), month_ago);
  const std::string files[] = {small_file.path(), large_file.path()};

  ASSERT_GE(WorkedFilters().size(), 5u);
  std::set<std::string> topics;
  for (const WorkedFilter& filter : WorkedFilters()) {
    topics.insert(filter.topic);
    const std::string condition = WorkedFilterCondition(filter);
    std::set<bool> results;
    for (const AWS_S3_Object& object : objects) {
      for (const std::string& file : files) {
        if (!filter.local_files && file != files[0]) continue;
        const condition_test::Outcome outcome =
            Evaluate(condition, object, filter.local_files ? file : "");
        EXPECT_TRUE(outcome.ok) << WorkedFilterLine(filter) << ": " << outcome.error;
        results.insert(outcome.value);
      }
    }
    EXPECT_EQ(results.size(), 2u) << WorkedFilterLine(filter)
                                  << " selects all of the sample objects or none";
  }
  for (const char* topic : {"by size", "by age", "by name pattern", "by metadata", "by ACL"}) {
    EXPECT_EQ(topics.count(topic), 1u) << topic;
  }
}

// The units are the engine's, each with an example whose value the
// evaluator agrees with; those that scale a number down are named as refused
// and the evaluator refuses them.
TEST(Manual, UnitsAreTheEnginesOwn) {
  const std::string& manual = BuiltManual();
  const std::vector<EngineUnit> units = ConditionUnits();
  ASSERT_FALSE(units.empty());
  for (const EngineUnit& unit : units) {
    const std::string example = "<td><code>5" + unit.identifier + "</code></td>";
    const condition_test::Outcome outcome = condition_test::EvaluateText("5" + unit.identifier);
    if (unit.factor < 1) {
      EXPECT_EQ(manual.find(example), std::string::npos) << unit.identifier;
      EXPECT_NE(manual.find("<code>" + unit.identifier + "</code> (" + PowerOfTen(unit.factor)),
                std::string::npos)
          << unit.identifier;
      EXPECT_FALSE(outcome.ok) << unit.identifier;
      continue;
    }
    EXPECT_NE(manual.find(example), std::string::npos) << unit.identifier;
    ASSERT_TRUE(outcome.ok) << unit.identifier << ": " << outcome.error;
    EXPECT_DOUBLE_EQ(std::stod(outcome.text), 5 * unit.factor) << unit.identifier;
  }
  EXPECT_NE(manual.find("<code>s3_sizemb</code> (whole MiB of 1048576 bytes)"), std::string::npos);
  EXPECT_NE(manual.find("refused with <code>'m' after 10 means 10^-3 (milli): for megabytes "
                        "write 10M; for a fraction write 0.01</code>"),
            std::string::npos);
}

TEST(Manual, OperatorsAndFunctionsAreTheEnginesOwn) {
  const std::string& manual = BuiltManual();
  std::map<std::string, int> precedence;
  for (const EngineOperator& op : ConditionOperators()) {
    precedence[op.identifier] = op.precedence;
    // What a condition can say: it is read in lower case.
    EXPECT_EQ(op.identifier, LowerAscii(op.identifier));
    EXPECT_NE(manual.find("<td><code>" + HtmlEscape(op.identifier) + "</code></td>"),
              std::string::npos)
        << op.identifier;
  }
  // The operators the program adds sit with the comparisons.
  for (const char* op : {"%", "contains", "matches", "isoneof", ">", "="}) {
    ASSERT_EQ(precedence.count(op), 1u) << op;
    EXPECT_EQ(precedence[op], precedence["<"]) << op;
  }
  EXPECT_GT(precedence["*"], precedence["<"]);
  EXPECT_GT(precedence["<"], precedence["and"]);
  EXPECT_EQ(precedence["and"], precedence["or"]);
  // No meaning is written for an operator the engine does not have.
  for (const OperatorHelp& row : OperatorMeanings()) {
    EXPECT_EQ(precedence.count(row.identifier), 1u) << row.identifier;
  }
  std::set<std::string> functions;
  for (const EngineFunction& function : ConditionFunctions()) {
    functions.insert(function.name);
    EXPECT_TRUE(Names(manual, "function", function.name)) << function.name;
  }
  for (const FunctionHelp& row : ProgramFunctionHelp()) {
    EXPECT_EQ(functions.count(row.name), 1u) << row.name;
  }
}

}  // namespace
