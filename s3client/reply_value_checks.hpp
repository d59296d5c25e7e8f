#pragma once
#include "s3client/listing_scope.hpp"
#include "s3client/result_data.hpp"
#include "s3client/xml_tree.hpp"

// Values a reply hands the program to act on (keys, sizes), checked before
// anything of the reply is used.

// A listing page whose entries cannot be acted on safely is refused whole,
// before anything of it is used:
// - a page that gives its keys in an encoding (an EncodingType such as
//   "url"): the program never asks for one, so its keys would be read as
//   other keys;
// - an entry without its name (a Contents, Version or DeleteMarker without a
//   Key or with an empty one, an Upload without a Key or UploadId, a Part
//   without a PartNumber, a CommonPrefixes without a Prefix or with an empty
//   one): a request for an empty key addresses the bucket itself. A key of
//   blanks is a key like any other;
// - an entry listed twice (the same key, with the same version or upload id;
//   the same part number; the same folder): it would be acted on and counted
//   twice;
// - a key, prefix or marker holding a NUL character: a request carries a key
//   up to its first NUL, so it would name another object than the one listed;
// - an entry the request did not ask for (a key, version, delete marker or
//   upload outside `asked`, a folder not one level below its prefix): the
//   page is not the answer to the request, and a command would act on
//   objects nobody named;
// - a size no object can have (below 0 or above 5 TiB): totals would wrap.
// A page's next marker is the service's to spell (moto's is a token of its
// own) and is not judged here; whether the pages of a listing go on from one
// another is (listing_page_order.hpp).
// Works on every kind of listing page (objects, versions, uploads, and the
// parts of one upload, which `asked` does not narrow: pass an empty scope).
// False, with the result telling which entry, when the page is refused.
bool CheckListingPage(const XmlTree& page, const ListingScope& asked, AWS_RESULT_DATA& result);

// The size of an object as a HEAD reply gives it (Content-Length): false when
// the text is no number or a size no object can have.
bool ReadObjectSize(const std::string& text, uint64_t& size);

// Makes the result the refusal of a reply that gives `what` a size of
// `size_text` bytes.
void SetImpossibleSizeError(AWS_RESULT_DATA& result, const std::string& what,
                            const std::string& size_text);
