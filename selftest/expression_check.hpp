#pragma once
#include <muparserx/mpError.h>
#include <muparserx/mpParser.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// The check of the expression testers: one expression evaluated five times
// (on the parser, on a copy of it and three times on a parser of the full
// engine that the copy was assigned to), so that copying, assignment and
// re-evaluation of a compiled expression are exercised with every row.

// Expressions evaluated since the last summary; shared by both testers.
int32_t& ExpressionCounter();

// The type codes of the five results must agree, and the results must agree
// with the expected value exactly when pass is true. Prints the failure
// line; returns 0 or 1.
int CompareExpressionResults(const std::string& expression, const mup::Value& expected, bool pass,
                             const mup::Value (&slots)[5]);

// Expected value and result agree: same type and row count; arrays element
// by element; other values by their real parts within a relative 1e-7 (texts
// have 0, so arrays of texts agree by type and count).
bool ExpressionValuesAgree(const mup::IValue& expected, const mup::IValue& result);

// "passed" or "  failed with N errors" after a line break, and a line end.
void PrintSuiteResult(int errors);

// The failure output of one expression: a line break, two blanks, the text,
// " : " and the message.
void PrintExpressionFailure(const std::string& expression, const std::string& message);

// Evaluates `text` (the expression as the suite passed it, or a changed copy)
// and compares; failures name `expression`. Never lets an error out.
template <typename Parser>
int CheckExpression(const std::string& expression, const std::string& text,
                    const mup::Value& expected, bool pass, Parser& parser) {
  ++ExpressionCounter();
  mup::Value slots[5];
  try {
    parser.SetExpr(text);
    slots[0] = parser.Eval();
    std::vector<Parser> list;
    list.push_back(parser);
    Parser second(list[0]);
    list.clear();
    slots[1] = second.Eval();
    mup::ParserX third(mup::pckCOMMON | mup::pckUNIT | mup::pckCOMPLEX | mup::pckSTRING |
                       mup::pckMATRIX);
    third = second;
    for (int i = 2; i < 5; ++i) slots[i] = third.Eval();
    return CompareExpressionResults(expression, expected, pass, slots);
  } catch (const mup::ParserError& error) {
    PrintExpressionFailure(expression, error.GetMsg());
  } catch (const std::exception& error) {
    PrintExpressionFailure(expression, std::string(error.what()) + "\n");
  } catch (...) {
    PrintExpressionFailure("\"" + expression + "\"", "Unexpected Eception");
  }
  return 1;
}
