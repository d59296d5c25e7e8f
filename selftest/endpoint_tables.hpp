#pragma once
#include <span>

// The fixed rows of the endpoint and region checks, each with the source
// line it is written on. The provider domain of the hosts is any domain of
// the usual shape: the region reader only counts labels.

struct RegionRow {
  const char* host;
  const char* region;
  int line;
};

// endpoint is nullptr for the freshly built client, whose endpoint was never set.
struct BackblazeRow {
  const char* endpoint;
  bool expected;
  int line;
};

// GetRegionFromEndPoint (16 rows).
std::span<const RegionRow> RegionRows();
// AWS::IsBackblazeEndPoint after AWS::SetEndPoint (13 rows, in order).
std::span<const BackblazeRow> BackblazeRows();
