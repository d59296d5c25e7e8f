#include "selftest/endpoint_suite.hpp"

#include "foundation/endpoint_texts.hpp"
#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "selftest/check_counters.hpp"
#include "selftest/endpoint_tables.hpp"
#include "selftest/source_literal.hpp"

void TestRegionFromEndPoint() {
  platform::ConsolePrintf("Testing Region From Endpoint ...\n");
  for (const RegionRow& row : RegionRows()) {
    TestCheck(
        GetRegionFromEndPoint(row.host) == row.region,
        "GetRegionFromEndPoint(" + SourceLiteral(row.host) + ") == " + SourceLiteral(row.region),
        row.line);
  }
  // A client of its own: built empty, it reads and writes no store, and the
  // program's client keeps its endpoint.
  AWS aws("", "", "");
  for (const BackblazeRow& row : BackblazeRows()) {
    std::string label;
    if (row.endpoint != nullptr) {
      aws.SetEndPoint(row.endpoint);
      label = "aws.SetEndPoint(" + SourceLiteral(row.endpoint) + "), ";
    }
    label += std::string(row.expected ? "" : "!") + "aws.IsBackblazeEndPoint()";
    TestCheck(aws.IsBackblazeEndPoint() == row.expected, label, row.line);
  }
}
