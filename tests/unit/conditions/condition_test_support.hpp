/*
 * Helpers that run a condition through CParserS3 and gather the result for assertions. Each helper
 * builds a fresh parser and calls SetCondition first, stopping with the parser's error text if
 * compiling fails. The object helpers then call ResetVariables and SetS3ObjectVariables before
 * evaluating, the order a listing uses. MakeObject supplies a filled-in object for them.
 */
#pragma once
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cstdint>
#include <string>

#include "conditions/parser_s3.hpp"
#include "s3client/s3_object.hpp"

namespace condition_test {

// ok is whether compiling, variable setting and evaluation all succeeded; value or text hold the
// result when ok is true, and error holds the failure text.
struct Outcome {
  bool ok = false;
  bool value = false;
  std::string text;
  std::string error;
};

// Compiles and evaluates a condition that needs no object.
inline Outcome Evaluate(const std::string& condition) {
  CParserS3 parser;
  Outcome outcome;
  if (!parser.SetCondition(condition)) {
    outcome.error = parser.GetLastErrorText();
    return outcome;
  }
  outcome.ok = parser.EvaluateCondition(outcome.value);
  // The error text is read after evaluation whatever its result.
  outcome.error = parser.GetLastErrorText();
  return outcome;
}

inline Outcome EvaluateText(const std::string& condition) {
  CParserS3 parser;
  Outcome outcome;
  if (!parser.SetCondition(condition)) {
    outcome.error = parser.GetLastErrorText();
    return outcome;
  }
  outcome.ok = parser.EvaluateToText(outcome.text);
  outcome.error = parser.GetLastErrorText();
  return outcome;
}

// Evaluates a condition against one object, as a listing does.
inline Outcome EvaluateOn(const std::string& condition, const AWS_S3_Object& object) {
  CParserS3 parser;
  Outcome outcome;
  if (!parser.SetCondition(condition)) {
    outcome.error = parser.GetLastErrorText();
    return outcome;
  }
  parser.ResetVariables();
  // If the object's variables cannot be set, ok stays false and error keeps the setter's text;
  // evaluation is skipped.
  if (!parser.SetS3ObjectVariables(object, &outcome.error, false)) return outcome;
  outcome.ok = parser.EvaluateCondition(outcome.value);
  // Unlike Evaluate, the parser's error text is read only on failure.
  if (!outcome.ok) outcome.error = parser.GetLastErrorText();
  return outcome;
}

// The value of an expression for one object, as text ("error: ..." when it
// fails).
inline std::string ValueOn(const std::string& expression, const AWS_S3_Object& object) {
  CParserS3 parser;
  if (!parser.SetCondition(expression)) return "error: " + parser.GetLastErrorText();
  parser.ResetVariables();
  std::string text;
  // The setter's error goes into text; on success, evaluation overwrites it with the result.
  if (!parser.SetS3ObjectVariables(object, &text, false)) return "error: " + text;
  if (!parser.EvaluateToText(text)) return "error: " + parser.GetLastErrorText();
  return text;
}

inline AWS_S3_Object MakeObject(
    const std::string& key, uint64_t size,
    boost::posix_time::ptime modified = boost::posix_time::second_clock::universal_time()) {
  AWS_S3_Object object;
  object.Key = key;
  object.Size = size;
  object.LastModified = modified;
  object.ETag = "d41d8cd98f00b204e9800998ecf8427e";
  object.StorageClass = "STANDARD";
  object.OwnerID = "owner-id";
  object.OwnerDisplayName = "Owner";
  return object;
}

}  // namespace condition_test
