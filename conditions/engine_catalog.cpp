#include "conditions/engine_catalog.hpp"

#include <muparserx/mpICallback.h>
#include <muparserx/mpIOprt.h>
#include <muparserx/mpIOprtBinShortcut.h>

#include <algorithm>

#include "conditions/parser_s3.hpp"

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An evaluator that shows its tables. It is never given a condition; only
// "1" and a unit are given to its engine, to read the unit's factor.
class CatalogParser : public CParserS3 {
 public:
  std::vector<EngineOperator> Operators() const {
    std::vector<EngineOperator> operators;
    for (const auto& [identifier, token] : m_OprtDef) AddOperator(identifier, token, operators);
    for (const auto& [identifier, token] : m_OprtShortcutDef) {
      AddOperator(identifier, token, operators);
    }
    return operators;
  }

  // The engine's postfix operators that are letters: its units. Each one's
  // factor is what the engine makes of 1 followed by it.
  std::vector<EngineUnit> Units() {
    std::vector<EngineUnit> units;
    for (const auto& [identifier, token] : m_PostOprtDef) {
      if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(), IsLetter)) {
        continue;
      }
      SetExpr("1" + identifier);
      units.push_back({identifier, Eval().GetFloat()});
    }
    return units;
  }

  std::vector<EngineFunction> Functions() const {
    std::vector<EngineFunction> functions;
    for (const auto& [name, token] : m_FunDef) {
      const auto* callback = dynamic_cast<const mup::ICallback*>(token.Get());
      if (callback == nullptr) continue;
      functions.push_back({name, callback->GetArgc(), callback->GetDesc()});
    }
    return functions;
  }

 private:
  static void AddOperator(const std::string& identifier, const mup::ptr_tok_type& token,
                          std::vector<EngineOperator>& operators) {
    const auto* precedence = dynamic_cast<const mup::IPrecedence*>(token.Get());
    // Assignments have no place in a condition: there is nothing to assign to.
    if (precedence == nullptr || precedence->GetPri() < 0) return;
    // Nor can a condition, read in lower case, name the forms with capitals
    // that the evaluator chooses for the text operators itself.
    if (std::any_of(identifier.begin(), identifier.end(),
                    [](char c) { return c >= 'A' && c <= 'Z'; })) {
      return;
    }
    const auto* callback = dynamic_cast<const mup::ICallback*>(token.Get());
    operators.push_back({identifier, precedence->GetPri(),
                         precedence->GetAssociativity() == mup::oaRIGHT,
                         callback != nullptr ? callback->GetDesc() : std::string()});
  }
};

}  // namespace

std::vector<EngineUnit> ConditionUnits() {
  std::vector<EngineUnit> units = CatalogParser().Units();
  std::stable_sort(units.begin(), units.end(),
                   [](const EngineUnit& a, const EngineUnit& b) { return a.factor > b.factor; });
  return units;
}

std::vector<EngineOperator> ConditionOperators() {
  std::vector<EngineOperator> operators = CatalogParser().Operators();
  std::stable_sort(operators.begin(), operators.end(),
                   [](const EngineOperator& a, const EngineOperator& b) {
                     if (a.precedence != b.precedence) return a.precedence > b.precedence;
                     return a.identifier < b.identifier;
                   });
  return operators;
}

std::vector<EngineFunction> ConditionFunctions() {
  return CatalogParser().Functions();
}
