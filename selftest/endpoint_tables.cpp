#include "selftest/endpoint_tables.hpp"

// One row per line: every row reports its own line when its check fails.
// clang-format off
namespace {

// Row 8 ends in a blank that belongs to its last label; rows 4 and 5 count
// empty labels.
const RegionRow kRegion[] = {
  {"", "", __LINE__},
  {".", "", __LINE__},
  {"..", "", __LINE__},
  {"...", "", __LINE__},
  {"....", "", __LINE__},
  {"s3.amazonaws.com", "", __LINE__},
  {"s3-fips.us-east-2.amazonaws.com", "us-east-2", __LINE__},
  {"account-id.s3-control.us-east-2.amazonaws.com ", "us-east-2", __LINE__},
  {"s3-accesspoint-fips.dualstack.us-east-2.amazonaws.com", "us-east-2", __LINE__},
  {"s3-accesspoint-fips.dualstack.us-east-2.amazonaws", "dualstack", __LINE__},
  {"s3.us-west-1.amazonaws.com", "us-west-1", __LINE__},
  {"s3.ap-northeast-3.amazonaws.com", "ap-northeast-3", __LINE__},
  {"s3.ap-southeast-2.amazonaws.com", "ap-southeast-2", __LINE__},
  {"s3-accesspoint.eu-west-3.amazonaws.com", "eu-west-3", __LINE__},
  {"s3-website.cn-northwest-1.amazonaws.com.cn", "amazonaws", __LINE__},
  {"s3.us-west-001.backblazeb2.com", "us-west-001", __LINE__},
};

// Recognition needs the dot and both labels of the B2 domain at the end,
// in any letter case.
const BackblazeRow kBackblaze[] = {
  {nullptr, false, __LINE__},
  {"", false, __LINE__},
  {".com", false, __LINE__},
  {"s3.amazonaws.com", false, __LINE__},
  {"s3.us-east-2.amazonaws.com", false, __LINE__},
  {"s3-accesspoint-fips.dualstack.us-east-2.amazonaws.com", false, __LINE__},
  {"s3.us-west-1.wasabisys.com", false, __LINE__},
  {".backblazeb2.com", true, __LINE__},
  {".BackBlazeb2.com", true, __LINE__},
  {".ackBlazeb2.com", false, __LINE__},
  {"s3.us-west-002.backblazeb2.com", true, __LINE__},
  {"s3.us-west-002.backblazeb2.COM", true, __LINE__},
  {"backblazeb2.", false, __LINE__},
};

}  // namespace
// clang-format on

std::span<const RegionRow> RegionRows() {
  return kRegion;
}
std::span<const BackblazeRow> BackblazeRows() {
  return kBackblaze;
}
