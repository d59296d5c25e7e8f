#pragma once
#include <string>

// The proxyserver option as it is kept in the settings store. An address
// that carries a login (user:password@host) is stored only in protected form,
// bound to this user on this machine; any other value is stored as it is.
std::wstring ProxyForStore(const std::string& proxy);

// The proxy setting from its stored text. A protected login that cannot be
// opened here (the store was copied from elsewhere) gives the default "auto"
// rather than a garbled address.
std::string ProxyFromStore(const std::string& stored);
