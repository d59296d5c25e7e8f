#pragma once
#include <string>

#include "s3client/result_data.hpp"

// Where the next page of a listing starts: a key marker and, for listings
// of versions or uploads, a second marker (version id, upload id).
struct PageMarker {
  std::string key;
  std::string id;

  // A truncated page must move the listing forward, or the same page would
  // come again for ever: keys come in byte order, and the entries of one
  // key differ by their second marker.
  bool Advances(const PageMarker& previous, bool with_id) const {
    if (key.empty()) return false;  // no marker starts from the top again
    if (key > previous.key) return true;
    return with_id && key == previous.key && id != previous.id;
  }
};

// The failure of a listing whose truncated page does not move past marker.
inline void SetNotAdvancing(AWS_RESULT_DATA& result, const std::string& marker) {
  result.SetInternalError(
      kInternalErrorInternal,
      "The service sent a truncated listing page that does not move past '" + marker + "'.");
}
