#pragma once
#include <string>

// The region label of an endpoint host: the third label from the end when
// the host has more than three labels (s3.us-west-1.provider.tld gives
// us-west-1), else an empty text.
std::string GetRegionFromEndPoint(const std::string& host);

// True when the endpoint's host is an IP address: IPv4 ("127.0.0.1:9000") or
// IPv6, in brackets when a port follows ("[::1]:9000").
bool IsIpAddressEndPoint(const std::string& endpoint);

// True when the endpoint's host is amazonaws.com or a name under it
// ("s3.eu-west-1.amazonaws.com:443"), without regard to case.
bool IsAmazonEndPoint(const std::string& endpoint);

// The region that the service expects, read from its "authorization header
// is malformed" message; an empty text when the message is another one.
std::string GetRegionFromAuthError(const std::string& message);

// "http", "HTTPS:", "http:/" and the like become "http://" or "https://".
std::string NormalizeProtocol(const std::string& text);

// "https://" gives "https", for display.
std::string StripProtocolSeparator(const std::string& text);
