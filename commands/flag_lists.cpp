#include "commands/flag_lists.hpp"

#include <algorithm>

#include "foundation/text_lists.hpp"

std::vector<std::string> SplitFlagList(const std::string& value) {
  std::vector<std::string> pieces;
  SplitString(value, pieces, "|", true);
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  return pieces;
}
