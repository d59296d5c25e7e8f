#include "selftest/header_date_protocol_suite.hpp"

#include "foundation/endpoint_texts.hpp"
#include "foundation/text_lists.hpp"
#include "foundation/time_texts.hpp"
#include "foundation/unicode.hpp"
#include "platform/console_print.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/header_date_protocol_tables.hpp"
#include "selftest/source_literal.hpp"

namespace {

std::string WideLiteral(const wchar_t* text) {
  return "L" + SourceLiteral(WideToUTF8(text));
}

void CheckCommaValues() {
  for (const CommaValueRow& row : CommaValueRows()) {
    TestCheck(ExtractValueFromCommaSeparatedString(row.text, row.key) == row.result,
              "ExtractValueFromCommaSeparatedString(" + WideLiteral(row.text) + ", " +
                  WideLiteral(row.key) + ") == " + WideLiteral(row.result),
              row.line);
  }
}

void CheckHttpDates() {
  for (const HttpDateRow& row : HttpDateRows()) {
    const boost::posix_time::ptime time = HTTP_Date_2_PTime(row.read);
    const std::string read_call = "HTTP_Date_2_PTime(" + SourceLiteral(row.read) + ")";
    if (row.written == nullptr) {
      TestCheck(time.is_not_a_date_time(), read_call + ".is_not_a_date_time()", row.line);
    } else {
      TestCheck(PTime_2_HTTP_Date(time) == row.written,
                "PTime_2_HTTP_Date(" + read_call + ") == " + SourceLiteral(row.written), row.line);
    }
  }
}

void CheckProtocols() {
  for (const ProtocolRow& row : ProtocolRows()) {
    TestCheck(NormalizeProtocol(row.input) == row.result,
              "NormalizeProtocol(" + SourceLiteral(row.input) + ") == " + SourceLiteral(row.result),
              row.line);
  }
}

}  // namespace

void TestHeaderDateProtocol() {
  platform::ConsolePrintf("Testing ExtractValueFromCommaSeparatedString ... \n");
  CheckCommaValues();
  platform::ConsolePrintf("HTTP_Date_2_PTime and PTime_2_HTTP_Date ... \n");
  CheckHttpDates();
  platform::ConsolePrintf("NormalizeProtocol function ... \n");
  CheckProtocols();
}
