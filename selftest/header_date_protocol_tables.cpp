#include "selftest/header_date_protocol_tables.hpp"

// One row per line: every row reports its own line when its check fails.
// clang-format off
namespace {

// Values of "x-amz-restore"-style name=value lists.
const CommaValueRow kCommaValue[] = {
  {L"expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"expiry-date", L"Fri, 23 Dec 2012 00:00:00 GMT", __LINE__},
  {L"x-amz-restore: ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"expiry-date", L"Fri, 23 Dec 2012 00:00:00 GMT", __LINE__},
  {L" ongoing-request=\"false\",expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"expiry-date", L"Fri, 23 Dec 2012 00:00:00 GMT", __LINE__},
  {L",,,,, , ongoing-request=\"false\",expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\", expiry-date", L"expiry-date", L"Fri, 23 Dec 2012 00:00:00 GMT", __LINE__},
  {L"", L"expiry-date", L"", __LINE__},
  {L"", L"", L"", __LINE__},
  {L"expiry-date", L"", L"", __LINE__},
  {L"expiry-date", L"expiry-date", L"", __LINE__},
  {L"ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"ongoing-request", L"false", __LINE__},
  {L"ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"not-existing", L"", __LINE__},
  {L"ongoing-request=\"false\", expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"ongoing-", L"", __LINE__},
  {L"ongoing-request=,expiry-date=\"Fri, 23 Dec 2012 00:00:00 GMT\"", L"ongoing-request", L"", __LINE__},
};

// HTTP dates read and written back: the weekday read is not trusted.
const HttpDateRow kHttpDate[] = {
  {"Sat, 07 Sep 2002 00:00:01 GMT", "Sat, 07 Sep 2002 00:00:01 GMT", __LINE__},
  {"07 Sep 2002 00:00:01 GMT", nullptr, __LINE__},
  {"Sat, 08 Sep 2002 00:00:01 GMT", "Sun, 08 Sep 2002 00:00:01 GMT", __LINE__},
  {"Monday, 08 Sep 2002 00:00:01 GMT", "not-a-date-time", __LINE__},
  {"", "not-a-date-time", __LINE__},
  {"Sun, 23 Dec 2012 00:00:00 GMT", "Sun, 23 Dec 2012 00:00:00 GMT", __LINE__},
  {"SUN, 23 Dec 2012 11:11:11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT", __LINE__},
  {"Sun, 23 Dec 2012 11-11-11 GMT", "Sun, 23 Dec 2012 11:11:11 GMT", __LINE__},
  {"SUN, 23 Dec 2012 11:11:11", "Sun, 23 Dec 2012 11:11:11 GMT", __LINE__},
  {"SUN, 23 Dec 2012 11:11", "Sun, 23 Dec 2012 11:11:00 GMT", __LINE__},
  {"SUN, 23 Dec 2012", "Sun, 23 Dec 2012 00:00:00 GMT", __LINE__},
  {"SUN, 23 Dec 12", "not-a-date-time", __LINE__},
};

// Protocol texts of the endpoint.
const ProtocolRow kProtocol[] = {
  {"http", "http://", __LINE__},
  {"https", "https://", __LINE__},
  {"HTTPS", "https://", __LINE__},
  {"HTTPS:", "https://", __LINE__},
  {"HTTPS://", "https://", __LINE__},
  {"http://", "http://", __LINE__},
  {"http:/", "http://", __LINE__},
  {"https://", "https://", __LINE__},
};

}  // namespace
// clang-format on

std::span<const CommaValueRow> CommaValueRows() {
  return kCommaValue;
}
std::span<const HttpDateRow> HttpDateRows() {
  return kHttpDate;
}
std::span<const ProtocolRow> ProtocolRows() {
  return kProtocol;
}
