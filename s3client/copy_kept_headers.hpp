#pragma once
#include <string>

#include "s3client/header_map.hpp"

// What S3 keeps with an object besides its bytes, by header name, in any
// letter case. A reply carries more than that: what describes the reply
// (Date, ETag, Content-Length), the object's state (x-amz-version-id,
// x-amz-restore), its ACL (which is data, never an instruction) and whatever
// a front end adds on its way (Alt-Svc, Strict-Transport-Security, Via,
// Vary, Set-Cookie, CORS and cache headers). A front end drops some of those
// from a request, and a signed request that lost a header no longer matches
// its signature: a request built from a reply takes the names it needs,
// never the reply minus the names known to be foreign.

// Content-Type, Cache-Control, Content-Disposition, Content-Encoding,
// Content-Language and Expires.
bool IsContentHeaderName(const std::string& name);
// "x-amz-meta-" followed by a name.
bool IsUserMetadataName(const std::string& name);
// x-amz-server-side-encryption and its companions (-aws-kms-key-id,
// -context, -bucket-key-enabled, -customer-algorithm, -customer-key...).
bool IsEncryptionHeaderName(const std::string& name);
// x-amz-website-redirect-location, x-amz-storage-class and the object lock
// headers (mode, retain-until date, legal hold).
bool IsObjectSettingName(const std::string& name);

// True for the headers of a HEAD reply that a copy of the object carries
// over: the content headers, user metadata, the encryption headers, the
// website redirect, the storage class and the object lock headers.
bool CopyCarriesReplyHeader(const std::string& name);

// The headers of a HEAD reply that a copy carries over, each name once: of
// one name in several letter cases (a reply should not hold that), the
// first in the map's order.
HeaderMap CopyKeptHeaders(const HeaderMap& reply);
