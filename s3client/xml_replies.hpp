#pragma once
#include <boost/property_tree/ptree_fwd.hpp>
#include <list>
#include <string>
#include <vector>

#include "s3client/result_data.hpp"
#include "s3client/s3_bucket.hpp"
#include "s3client/s3_object.hpp"
#include "s3client/s3_upload.hpp"
#include "s3client/upload_part.hpp"

// A reply parsed once (see xml_tree.hpp).
using XmlTree = boost::property_tree::ptree;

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

// The service may fail a copy or a multipart completion after it has answered
// 200: the reply then holds an Error document. True when it does; the result
// then carries the failure as an internal error, `lead` followed by the
// service's code and message.
bool ReadFailureInSuccessReply(const std::string& xml, const std::string& lead,
                               AWS_RESULT_DATA& result);

// The readers that belong to the client object; they use none of its state.
// `AWS` derives from this holder, so they are called as AWS::ParseErrorXML.
struct AWSReplyReaders {
  // S3 error code, message, resource and bucket name of an Error reply; a
  // field whose element is missing keeps its value.
  static void ParseErrorXML(AWS_RESULT_DATA& result, const std::string& xml);
  // The UploadId of an InitiateMultipartUploadResult, or "".
  static std::string ParseInitiateMultipartUploadXML(const std::string& xml);
  // True exactly when the page's IsTruncated is true (see XmlBoolean).
  static bool ParseIsTruncatedXML(const std::string& xml);
  // NextKeyMarker (versions listing) or NextMarker, or "".
  static std::string ParseNextMarkerXML(const std::string& xml, bool versions);
  // NextVersionIdMarker, or "".
  static std::string ParseNextVersionIdMarkerXML(const std::string& xml);

  // The same readers over a reply parsed once with ParseXmlTree: a listing
  // page is parsed once and every reader reads that tree.
  static bool ParseIsTruncatedXML(const XmlTree& page);
  static std::string ParseNextMarkerXML(const XmlTree& page, bool versions);
  static std::string ParseNextVersionIdMarkerXML(const XmlTree& page);
  // NextPartNumberMarker of a parts page, NextUploadIdMarker of an uploads
  // page; "" when absent.
  static std::string ParseNextPartNumberMarkerXML(const XmlTree& page);
  static std::string ParseNextUploadIdMarkerXML(const XmlTree& page);
  static int ParseListPartsXML(std::vector<UPLOAD_PART>& parts, const XmlTree& page);
  static int ParseListMultipartUploadsXML(AWS_S3_Uploads& uploads, const XmlTree& page);
  static void ParseListBucketXML(std::list<AWS_S3_Object>& entries, const XmlTree& page,
                                 bool versions, bool continuation);
  static int ParseCommonPrefixesXML(std::list<AWS_S3_Object>& entries, const XmlTree& page);

  // Appends one record per listed part that has a PartNumber; returns how
  // many were appended. ETags are stored without quotes.
  static int ParseListPartsXML(std::vector<UPLOAD_PART>& parts, const std::string& xml);
  // Adds each listed upload whose UploadId is not yet held; returns the
  // number of Upload elements read, duplicates included.
  static int ParseListMultipartUploadsXML(AWS_S3_Uploads& uploads, const std::string& xml);
  // Appends one record (name, creation time) per listed bucket.
  static void ParseListAllMyBucketsXML(std::list<AWS_S3_Bucket>& buckets, const std::string& xml);
  // Appends the entries of one listing page (Contents, or Version and
  // DeleteMarker in document order with `versions`). With `versions` each
  // key's non-current versions are numbered 1, 2, ... from its newest entry,
  // across pages when `continuation` is set; a delete marker gets no number.
  // The numbering state is kept per thread between pages.
  static void ParseListBucketXML(std::list<AWS_S3_Object>& entries, const std::string& xml,
                                 bool versions, bool continuation);
  // Appends a folder entry per CommonPrefixes/Prefix; returns how many.
  static int ParseCommonPrefixesXML(std::list<AWS_S3_Object>& entries, const std::string& xml);
  // Owner and grants from the policy text held in `object.ACL.ACL`; grants are
  // added to what the map holds.
  static void ParseAccessControlPolicyXML(AWS_S3_Object& object);
  // ETag and LastModified of a CopyObjectResult.
  static void ParseCopyObjectResultXML(AWS_S3_Object& object, const std::string& xml);
};
