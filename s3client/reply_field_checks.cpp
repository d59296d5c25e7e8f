#include "s3client/reply_field_checks.hpp"

#include <array>
#include <bitset>
#include <string_view>
#include <vector>

#include "foundation/display_text.hpp"
#include "s3client/reply_limits.hpp"

namespace {

constexpr std::array<std::string_view, 2> kBooleans = {"IsTruncated", "IsLatest"};

constexpr std::array<std::string_view, 31> kSingleValued = {"IsTruncated",
                                                            "IsLatest",
                                                            "NextMarker",
                                                            "NextKeyMarker",
                                                            "NextVersionIdMarker",
                                                            "NextUploadIdMarker",
                                                            "NextPartNumberMarker",
                                                            "NextContinuationToken",
                                                            "Key",
                                                            "VersionId",
                                                            "LastModified",
                                                            "ETag",
                                                            "Size",
                                                            "StorageClass",
                                                            "Owner",
                                                            "ID",
                                                            "DisplayName",
                                                            "PartNumber",
                                                            "UploadId",
                                                            "Initiated",
                                                            "Name",
                                                            "CreationDate",
                                                            "Buckets",
                                                            "AccessControlList",
                                                            "Grantee",
                                                            "URI",
                                                            "EmailAddress",
                                                            "Permission",
                                                            "Code",
                                                            "Message",
                                                            "Resource"};

int SingleValuedIndex(std::string_view name) {
  for (std::size_t i = 0; i < kSingleValued.size(); ++i) {
    if (kSingleValued[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool IsBoolean(std::string_view name) {
  return name == kBooleans[0] || name == kBooleans[1];
}

void Refuse(AWS_RESULT_DATA& result, const std::string& why) {
  result.SetInternalError(kInternalErrorUnreadableReply, "The reply could not be read: " + why);
}

// False when one of the element's own fields is refused; `where` names the
// element in the message.
template <typename Where>
bool CheckChildren(const XmlTree& element, const Where& where, AWS_RESULT_DATA& result) {
  std::bitset<kSingleValued.size()> seen;
  for (const auto& [name, child] : element) {
    const int index = SingleValuedIndex(name);
    if (index < 0) continue;
    if (seen.test(static_cast<std::size_t>(index))) {
      Refuse(result, "it holds more than one " + name + " in " + where() + ".");
      return false;
    }
    seen.set(static_cast<std::size_t>(index));
    if (IsBoolean(name) && child.data() != "true" && child.data() != "false") {
      const std::string value =
          child.data().empty() ? "empty" : "'" + DisplayText(child.data()) + "'";
      Refuse(result, "its " + name + " is " + value + ", which is neither true nor false.");
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckDocumentFields(const XmlTree& root, const std::string& root_name,
                         AWS_RESULT_DATA& result) {
  struct Open {
    const XmlTree* element;
    const std::string* name;
  };
  // Walked without recursion: the nesting is bounded, but not by the stack.
  std::vector<Open> open{{&root, nullptr}};
  while (!open.empty()) {
    const Open current = open.back();
    open.pop_back();
    const auto where = [&] {
      return current.name == nullptr ? "its " + root_name + " element"
                                     : "one " + *current.name + " element";
    };
    if (!CheckChildren(*current.element, where, result)) return false;
    for (const auto& [name, child] : *current.element) {
      if (!child.empty() && !name.empty() && name.front() != '<') open.push_back({&child, &name});
    }
  }
  return true;
}
