#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "s3client/page_marker.hpp"
#include "s3client/result_data.hpp"
#include "s3client/xml_tree.hpp"

struct ListingEntryKind;

// Whether the pages of one listing go on from one another. A marker is the
// service's to spell (moto's is a token of its own, which sorts nowhere
// among keys), so a service that lists entries again is found by what its
// pages list, never by how its marker sorts: a command would otherwise act
// on those entries twice (two DELETEs of one key), or the listing never
// end.
//
// Entries come in the order S3 gives them: keys by their bytes (UTF-8),
// the versions or uploads of one key each under an id of its own (ids are
// tokens too, in no order), parts by number. So each entry of a later page
// comes after the last key of the pages before, or is that key again under
// an id not listed for it yet; each part after the last part.
//
// Folders (CommonPrefixes) are the exception: moto lists every folder of
// the level on every page of a listing. A folder the page before listed is
// taken out of the page (it is the same folder, shown and counted once);
// any other folder comes after the folders listed before.
class ListingPageOrder {
 public:
  // Takes the next page of the listing, a whole document that
  // CheckListingPage passed, taking out the folders the page before listed.
  // False, with the result telling which entry, when the page does not go on
  // from the pages before.
  bool Take(XmlTree& page, AWS_RESULT_DATA& result);

  // Whether the listing moves on after a truncated page taken last, which
  // was asked for at `sent` and names `next` as the next page's start: a
  // page that lists nothing new and names the marker it was asked with
  // would come again for ever, and one that names no marker at all would
  // start the listing over. False, with the result telling so, when not.
  bool MovesOn(const PageMarker& sent, const PageMarker& next, AWS_RESULT_DATA& result) const;

  // The greatest key or folder listed so far: where a page that names no
  // next marker goes on from ("" before any).
  const std::string& LastName() const { return last_name_; }

 private:
  struct PageTally;

  // Why the page (its document element), a folder group or an entry of it
  // is refused, or "".
  std::string TakeElements(XmlTree& root, const std::string& root_name, PageTally& tally) const;
  std::string TakeFolders(XmlTree& group, PageTally& tally) const;
  std::string CheckEntry(const XmlTree& entry, const ListingEntryKind& kind,
                         PageTally& tally) const;
  void Remember(PageTally& tally);

  bool first_ = true;
  bool listed_new_ = false;
  std::string last_key_;                // the greatest key listed ("" before any)
  std::set<std::string> key_ids_;       // the ids listed under last_key_
  std::optional<int64_t> last_part_;    // the greatest part number listed
  std::string last_folder_;             // the greatest folder listed
  std::set<std::string> page_folders_;  // the folders the page before listed
  std::string last_name_;
};
