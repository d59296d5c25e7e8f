#include "foundation/subtract_path.hpp"

#include <cwctype>

#include "foundation/unicode.hpp"

namespace {

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return text;
}

}  // namespace

std::string SubtractPath(const std::string& path, const std::string& base) {
  const std::wstring wide_path = UTF8ToWide(path);
  const std::wstring wide_base = UTF8ToWide(base);
  // Lower-casing keeps the number of characters, so the cut is made on the
  // path as given.
  if (!LowerCase(wide_path).starts_with(LowerCase(wide_base))) return path;
  return WideToUTF8(wide_path.substr(wide_base.size()));
}
