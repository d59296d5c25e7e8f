#pragma once
#include <string>

namespace mup {
class ParserError;
}

// The message of an engine error as the user reads it. A type conflict
// inside an operator or function (the engine names types by letters: 's',
// 'i', 'b') is said in words, naming the variable next to it with what to
// write instead: "">" got a number where it needs text: s3_date is text;
// compare with a date text such as '2026-12-01' or use s3_age_days". Every
// other message is the engine's own.
std::string WordedEngineMessage(const mup::ParserError& error);

// The same from the parts of an error: the engine's message, the expression
// it was evaluating, the operator or function and its position there, and
// the inner message of an evaluation error (empty for other errors).
std::string WordedEngineMessage(const std::string& message, const std::string& expression,
                                const std::string& identifier, int position,
                                const std::string& inner_message);
