#include "shell/text_variables.hpp"

int SolveTextVariables(const std::string& text, std::string* result, std::string* error_text,
                       const std::tm*) {
  if (error_text != nullptr) error_text->clear();
  if (result != nullptr) *result = text;
  return PSFC_NOPARMS;
}
