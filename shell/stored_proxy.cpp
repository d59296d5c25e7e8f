#include "shell/stored_proxy.hpp"

#include "foundation/protected_strings.hpp"
#include "foundation/unicode.hpp"
#include "foundation/windows_proxy.hpp"
#include "shell/options_store.hpp"

std::wstring ProxyForStore(const std::string& proxy) {
  const std::wstring text = UTF8ToWide(proxy);
  if (ProxyForDisplay(proxy) == proxy) return text;
  return ProtectString(text, true);
}

std::string ProxyFromStore(const std::string& stored) {
  // A plain address never opens as a protected text, so what does not open
  // is taken as it stands.
  const std::wstring clear = UnprotectString(UTF8ToWide(stored));
  if (clear == kOtherMachineText) return kDefaultProxy;
  return clear.empty() ? stored : WideToUTF8(clear);
}
