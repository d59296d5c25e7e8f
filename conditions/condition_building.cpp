#include "conditions/condition_building.hpp"

#include <muparserx/mpError.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <vector>

#include "conditions/parser_s3.hpp"
#include "conditions/pattern_matching.hpp"
#include "foundation/text_lists.hpp"
#include "platform/console_print.hpp"
#include "s3client/s3_object.hpp"

namespace {

// The longest condition part a flag may make.
constexpr std::size_t kMaxPartLength = 999;

bool EvaluateWithNeutralValues(CParserS3& parser, int groups, int mode) {
  if ((groups & kLocalFileVariables) != 0) parser.SetLocalFileVariables(".", true, 0, nullptr);
  if ((groups & kS3ObjectVariables) != 0) {
    AWS_S3_Object object;
    object.LastModified = boost::posix_time::second_clock::local_time();
    parser.SetS3ObjectVariables(object, nullptr, false);
  }
  if (mode == kMustBeBoolean) {
    bool value = false;
    return parser.EvaluateCondition(value);
  }
  if (mode == kAnyValue) {
    std::string text;
    return parser.EvaluateToText(text);
  }
  return false;
}

// A value that the template could not carry soundly: a double quote ends the
// literal or item early; ",", ";" and "}" cut a brace-list item; a pattern
// that does not compile would match nothing, so an exclusion would keep
// everything.
bool ValueIsSound(const std::string& value, const std::string& condition_template, bool split,
                  const std::vector<std::string>& pieces, std::string& reason) {
  if (value.find('"') != std::string::npos) {
    reason = "double quotes are not allowed in a name filter";
    return false;
  }
  if (split) {
    for (const std::string& piece : pieces) {
      if (piece.find_first_of(",;}") != std::string::npos) {
        reason = "the characters , ; and } are not allowed in a name pattern";
        return false;
      }
      std::string why;
      if (!WildcardPatternCompiles(piece, why)) {
        reason = "invalid name pattern " + piece + ": " + why;
        return false;
      }
    }
  } else if (condition_template.find("regex_matches") != std::string::npos) {
    std::string why;
    if (!RegexCompiles(value, why)) {
      reason = "invalid regular expression: " + why;
      return false;
    }
  }
  return true;
}

std::string FillTemplate(const std::string& condition_template, const std::string& text) {
  std::string part = condition_template;
  const std::size_t at = part.find("%s");
  if (at != std::string::npos) part.replace(at, 2, text);
  return part;
}

}  // namespace

bool CheckCondition(const std::string& condition, std::string& variables_text,
                    std::string& error_text, int groups, int mode) {
  if (groups == 0) return false;
  CParserS3 parser;
  bool valid = false;
  try {
    valid = parser.SetCondition(condition) && EvaluateWithNeutralValues(parser, groups, mode);
  } catch (const mup::ParserError&) {
    valid = false;
  } catch (const std::exception&) {
    valid = false;
  }
  variables_text = parser.GetVariablesText();
  error_text = parser.GetLastErrorText();
  return valid;
}

void AppendCondition(std::string& condition, const std::string& part) {
  condition = condition.empty() ? part : "(" + condition + ") and (" + part + ")";
}

bool AddFilterCondition(std::string& condition, const std::string& flag_name,
                        const std::string& value, const std::string& condition_template, bool split,
                        std::string& error_text, int groups) {
  if (value.empty()) return true;
  std::vector<std::string> pieces;
  std::string text = value;
  if (split) {
    SplitString(value, pieces, "|", false);
    ListToBraceString(pieces, text);
  }
  const std::string part = FillTemplate(condition_template, text);
  bool valid = ValueIsSound(value, condition_template, split, pieces, error_text);
  if (valid && part.size() > kMaxPartLength) {
    error_text = "the filter is too long";
    valid = false;
  }
  std::string variables_text;
  if (valid) valid = CheckCondition(part, variables_text, error_text, groups, kMustBeBoolean);
  if (!valid) {
    platform::ConsolePrintf("%S error: %S [%S]\n", flag_name.c_str(), value.c_str(),
                            error_text.c_str());
    return false;
  }
  AppendCondition(condition, part);
  return true;
}
