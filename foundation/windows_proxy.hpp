#pragma once
#include <string>

// The user's system proxy. On this platform it comes from the environment
// variables that command-line programs share (https_proxy, HTTPS_PROXY,
// all_proxy, ALL_PROXY, http_proxy, HTTP_PROXY; no_proxy, NO_PROXY), in the
// record the client has always read.
struct WIN_PROXY_INFO {
  bool enabled = false;      // a proxy is configured
  std::wstring server;       // what is configured, as "scheme=address" entries joined by ";"
  std::wstring https_proxy;  // the proxy for HTTPS requests
  std::wstring bypass;       // hosts that go direct (no_proxy), for the HTTP library

  void Clear() {
    enabled = false;
    server.clear();
    https_proxy.clear();
    bypass.clear();
  }
};

// Clears the record and fills it from the environment. The HTTPS proxy is the
// first set of https_proxy, HTTPS_PROXY, all_proxy, ALL_PROXY, http_proxy,
// HTTP_PROXY; enabled when there is one.
void GetWindowsProxyInfo(WIN_PROXY_INFO& info);

// A proxy address fit to print: its user and password ("user:password@")
// are replaced by "***".
std::string ProxyForDisplay(const std::string& address);
