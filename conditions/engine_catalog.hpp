#pragma once
#include <string>
#include <vector>

// The operators and functions of the condition language as the engine holds
// them once the program's package is added: what the manual lists, read
// from the engine itself so that it shows every one with the precedence the
// engine gives it.

struct EngineOperator {
  std::string identifier;
  int precedence = 0;  // a higher one binds more strongly
  bool right_to_left = false;
  std::string description;  // the engine's own
};

struct EngineFunction {
  std::string name;
  int arguments = 0;        // -1: any number
  std::string description;  // the engine's own
};

// A unit letter the engine reads after a number, with its factor.
struct EngineUnit {
  std::string identifier;  // as written, letter case included
  double factor = 1;
};

// The binary operators a condition can use (the engine's assignments left
// out), the strongest binding first, then by identifier.
std::vector<EngineOperator> ConditionOperators();

// Every function, by name.
std::vector<EngineFunction> ConditionFunctions();

// The unit letters, the largest factor first.
std::vector<EngineUnit> ConditionUnits();
