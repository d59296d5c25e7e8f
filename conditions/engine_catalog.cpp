#include "conditions/engine_catalog.hpp"

#include <muparserx/mpICallback.h>
#include <muparserx/mpIOprt.h>
#include <muparserx/mpIOprtBinShortcut.h>

#include <algorithm>

#include "conditions/parser_s3.hpp"

namespace {

// An evaluator that shows its tables; it is never given a condition.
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
