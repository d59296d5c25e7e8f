/*
 * Checks each page of a paged listing against what earlier pages listed: it refuses pages that go
 * back or repeat entries, and it prunes folders repeated from the page just before. Take walks the
 * document element's children. Folder groups go through TakeFolders and entry elements through
 * CheckEntry, and both fill a PageTally. Only a page that passes whole reaches Remember, which
 * folds the tally into the listing's state. MovesOn then judges the page's next marker against the
 * state Take left.
 */
#include "s3client/listing_page_order.hpp"

#include <algorithm>
#include <vector>

#include "s3client/document_root_names.hpp"
#include "s3client/listing_entry_kinds.hpp"

// What one page lists, as the next page is judged against it. The texts of
// its entries are viewed in the page, which outlives the tally.
struct ListingPageOrder::PageTally {
  // Whether the page lists anything not listed before; Remember keeps it for MovesOn.
  bool listed_new = false;
  // These point into the page's own texts; greatest_key_ids holds every id listed under
  // greatest_key.
  const std::string* greatest_key = nullptr;
  std::vector<const std::string*> greatest_key_ids;
  std::optional<int64_t> greatest_part;
  std::string greatest_folder;
  std::set<std::string> folders;
};

namespace {

std::string DoesNotComeAfter(const std::string& words, const std::string& last) {
  return "it lists " + words + ", which does not come after " + last + ".";
}

std::string ListedAgain(const std::string& words) {
  return "it lists " + words + " again.";
}

bool HoldsPrefix(const XmlTree& group) {
  return std::any_of(group.begin(), group.end(),
                     [](const auto& child) { return child.first == "Prefix"; });
}

void SetOrderError(AWS_RESULT_DATA& result, const std::string& text) {
  result.SetInternalError(kInternalErrorInternal, "The service sent a " + text);
}

}  // namespace

std::string ListingPageOrder::TakeFolders(XmlTree& group, PageTally& tally) const {
  for (auto it = group.begin(); it != group.end();) {
    if (it->first != "Prefix") {
      ++it;
      continue;
    }
    const std::string folder = it->second.data();
    // Every folder of the page is recorded, pruned ones too, so that the next page may repeat any
    // of them.
    tally.folders.insert(folder);
    // A folder at or below the greatest earlier folder is pruned only when the page just before
    // listed it. With last 'b/' and that page listing 'a/' and 'b/', 'a/' is dropped but 'a0/' is
    // refused.
    if (!first_ && folder <= last_folder_) {
      if (page_folders_.count(folder) == 0) {
        return DoesNotComeAfter("the folder " + QuotedListingText(folder),
                                QuotedListingText(last_folder_));
      }
      it = group.erase(it);  // listed by the page before
      continue;
    }
    tally.listed_new = true;
    tally.greatest_folder = std::max(tally.greatest_folder, folder);
    ++it;
  }
  return std::string();
}

std::string ListingPageOrder::CheckEntry(const XmlTree& entry, const ListingEntryKind& kind,
                                         PageTally& tally) const {
  // This is static so that the tally can keep pointing at it after the call returns, for an entry
  // that has no id.
  static const std::string kNoId;
  const XmlTree* name_field = ListingField(entry, kind.name_field);
  if (name_field == nullptr) return std::string();  // a page CheckListingPage refuses
  const std::string& name = name_field->data();
  tally.listed_new = true;
  if (kind.element == "Part") {
    // Parts compare by number, not by text.
    const int64_t number = XmlInt64(name);
    if (last_part_ && number <= *last_part_) {
      const std::string words = "part " + std::to_string(number);
      // After part 5, part 5 again is a repeat, and part 3 does not come after it.
      if (number == *last_part_) return ListedAgain(words);
      return DoesNotComeAfter(words, "part " + std::to_string(*last_part_));
    }
    tally.greatest_part = std::max(tally.greatest_part.value_or(number), number);
    return std::string();
  }
  const XmlTree* id_field = kind.id_field != nullptr ? ListingField(entry, kind.id_field) : nullptr;
  const std::string& id = id_field != nullptr ? id_field->data() : kNoId;
  // An empty last_key_ means no key has been listed yet, so nothing can go back.
  if (!last_key_.empty() && name < last_key_) {
    return DoesNotComeAfter(ListedEntryWords(kind, name, id), QuotedListingText(last_key_));
  }
  // The last key again is a repeat only when its kind has no id, or when that id was already
  // listed under it; a new version id of the same key goes on.
  if (name == last_key_ && (kind.id_field == nullptr || key_ids_.count(id) != 0)) {
    return ListedAgain(ListedEntryWords(kind, name, id));
  }
  // Tracks the page's greatest key and the ids under it: keys a(v1), b(v2), b(v3) leave b with ids
  // v2 and v3.
  if (tally.greatest_key == nullptr || name > *tally.greatest_key) {
    tally.greatest_key = &name;
    tally.greatest_key_ids.clear();
  }
  if (name == *tally.greatest_key) tally.greatest_key_ids.push_back(&id);
  return std::string();
}

void ListingPageOrder::Remember(PageTally& tally) {
  if (tally.greatest_key != nullptr) {
    // Ids accumulate only while the greatest key stays the same across pages, so a key split over
    // pages keeps all its ids.
    if (*tally.greatest_key != last_key_) key_ids_.clear();
    last_key_ = *tally.greatest_key;
    for (const std::string* id : tally.greatest_key_ids) key_ids_.insert(*id);
  }
  // A page without parts keeps the earlier part number.
  if (tally.greatest_part) last_part_ = tally.greatest_part;
  last_folder_ = std::max(last_folder_, tally.greatest_folder);
  last_name_ = std::max({last_name_, last_key_, last_folder_});
  // Only the page just before is kept for pruning.
  page_folders_ = std::move(tally.folders);
  listed_new_ = tally.listed_new;
  first_ = false;
}

std::string ListingPageOrder::TakeElements(XmlTree& root, const std::string& root_name,
                                           PageTally& tally) const {
  for (auto it = root.begin(); it != root.end();) {
    std::string why;
    if (it->first == "CommonPrefixes") {
      why = TakeFolders(it->second, tally);
      if (why.empty() && !HoldsPrefix(it->second)) {
        it = root.erase(it);  // every folder it named was listed by the page before
        continue;
      }
    } else if (const ListingEntryKind* kind = ListingEntryKindOf(root_name, it->first)) {
      why = CheckEntry(it->second, *kind, tally);
    }
    if (!why.empty()) return why;
    ++it;
  }
  return std::string();
}

bool ListingPageOrder::Take(XmlTree& page, AWS_RESULT_DATA& result) {
  PageTally tally;
  std::string root_name;
  // A page with no document element passes, and Remember still runs, leaving listed_new_ false.
  if (XmlTree* root = XmlDocumentElement(page, &root_name)) {
    const std::string why = TakeElements(*root, S3DocumentName(root_name), tally);
    if (!why.empty()) {
      SetOrderError(result, "listing page that does not go on from the page before: " + why);
      return false;
    }
  }
  Remember(tally);
  return true;
}

bool ListingPageOrder::MovesOn(const PageMarker& sent, const PageMarker& next,
                               AWS_RESULT_DATA& result) const {
  if (next.key.empty()) {
    SetOrderError(result, "truncated listing page that names no marker to go on from.");
    return false;
  }
  // Moving on needs new entries or a marker that differs from the one sent.
  if (listed_new_ || next != sent) return true;
  SetOrderError(result, "truncated listing page that lists nothing new and does not move past " +
                            QuotedListingText(sent.key) + ".");
  return false;
}
