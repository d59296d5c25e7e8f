#include "conditions/condition_building.hpp"

#include <muparserx/mpError.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <vector>

#include "conditions/expression_scanner.hpp"
#include "conditions/parser_s3.hpp"
#include "conditions/pattern_matching.hpp"
#include "foundation/text_lists.hpp"
#include "foundation/unicode.hpp"
#include "platform/console_print.hpp"
#include "s3client/s3_object.hpp"

namespace {

// The longest condition part a flag may make, in characters (a name in a
// non-Latin script takes up to four bytes a character).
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

// A comma list gives the value of its last piece; the pieces before it are
// evaluated too. Split into those leading pieces (with their commas and the
// blanks after the last one) and the last piece, trailing empty pieces
// dropped, so that a join applies to the value only.
struct ListValue {
  std::string lead;
  std::string last;
};

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

ListValue SplitListValue(const std::string& text) {
  std::vector<std::size_t> ends;  // where each piece ends: a comma or the end
  for (const ExpressionPiece& piece : ScanExpression(text)) {
    if (piece.kind == ExpressionPieceKind::kTopLevelComma) ends.push_back(piece.start);
  }
  ends.push_back(text.size());
  std::size_t begin = 0;
  std::size_t end = text.size();
  for (std::size_t i = ends.size(); i-- > 0;) {
    begin = i == 0 ? 0 : ends[i - 1] + 1;
    end = ends[i];
    if (!IsBlank(text.substr(begin, end - begin)) || i == 0) break;
  }
  while (begin < end && IsBlank(text.substr(begin, 1))) ++begin;
  return {text.substr(0, begin), text.substr(begin, end - begin)};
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
  // A blank condition means "true" and gives no operand to join.
  if (IsBlank(condition)) {
    condition = part;
    return;
  }
  // The engine refuses a comma list inside parentheses: the leading pieces
  // stay in front and "and" joins the two values.
  const ListValue left = SplitListValue(condition);
  const ListValue right = SplitListValue(part);
  condition = left.lead + right.lead + "(" + left.last + ") and (" + right.last + ")";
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
  if (valid && UTF8ToWide(part).size() > kMaxPartLength) {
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
