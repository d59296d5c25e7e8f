#pragma once
#include <string>

// Where the next page of a listing starts, as the service named it: a key
// marker (or part-number marker) and, for listings of versions or uploads,
// a second marker (version id, upload id). Either may be a token of the
// service's own; it goes back as it came.
struct PageMarker {
  std::string key;
  std::string id;

  bool operator==(const PageMarker&) const = default;
};
