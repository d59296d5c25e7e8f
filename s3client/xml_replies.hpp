#pragma once
#include <string>

#include "s3client/result_data.hpp"

// Readers of the service's XML replies. Every reader parses the reply with a
// real XML parser (entities and character references decoded exactly) and
// never reports an error: a missing element leaves the empty text, 0, the
// not-a-date time or the field unchanged, and a reply that is not well-formed
// XML gives nothing. Only the request result tells whether a request failed.

// The text with XML entities and character references decoded in one pass:
// &amp; &lt; &gt; &quot; &apos; and &#N; / &#xH; (as UTF-8). Anything else,
// an unknown or malformed reference included, stays as written.
std::string DecodeXMLEntities(const std::string& text);

// The text of the element at the dotted path ("Error.Region"), or "".
std::string GetXMLValueByPath(const std::string& xml, const std::string& path);

// The readers that belong to the client object; they use none of its state.
// `AWS` derives from this holder, so they are called as AWS::ParseErrorXML.
struct AWSReplyReaders {
  // S3 error code, message and resource of an Error reply; a field whose
  // element is missing keeps its value.
  static void ParseErrorXML(AWS_RESULT_DATA& result, const std::string& xml);
  // The UploadId of an InitiateMultipartUploadResult, or "".
  static std::string ParseInitiateMultipartUploadXML(const std::string& xml);
  // True exactly when the page's IsTruncated is "true".
  static bool ParseIsTruncatedXML(const std::string& xml);
  // NextKeyMarker (versions listing) or NextMarker, or "".
  static std::string ParseNextMarkerXML(const std::string& xml, bool versions);
  // NextVersionIdMarker, or "".
  static std::string ParseNextVersionIdMarkerXML(const std::string& xml);
};
