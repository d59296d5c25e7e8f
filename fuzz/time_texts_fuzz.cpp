#include <string>

#include "foundation/endpoint_texts.hpp"
#include "foundation/time_texts.hpp"
#include "fuzz/fuzz_targets.hpp"

// Times as servers write them (HTTP dates, ISO 8601 with and without a
// fraction); a date that reads is written back and reads as the same time.
int FuzzTimeTexts(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const boost::posix_time::ptime http = HTTP_Date_2_PTime(text);
  if (!http.is_special()) FuzzCheck(HTTP_Date_2_PTime(PTime_2_HTTP_Date(http)) == http);
  ISO8601_2_PTime(text);
  const boost::posix_time::ptime iso = ISO8601Z_2_PTime(text);
  if (!iso.is_special()) PTime_2_String(iso);
  GetRegionFromAuthError(text);
  return 0;
}
