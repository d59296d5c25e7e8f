#include "s3client/acl_grant_headers.hpp"

#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <utility>
#include <vector>

#include "s3client/xml_tree.hpp"

namespace {

// S3's object requests define no x-amz-grant-write: an object ACL holding
// WRITE can only be put whole.
constexpr const char* kObjectHeaderlessPermission = "WRITE";

struct GrantHeader {
  const char* permission;
  const char* header;
  std::string AWS_S3_Grants::*list;
};

const GrantHeader kGrantHeaders[] = {
    {"READ", "x-amz-grant-read", &AWS_S3_Grants::read},
    {"WRITE", "x-amz-grant-write", &AWS_S3_Grants::write},
    {"READ_ACP", "x-amz-grant-read-acp", &AWS_S3_Grants::readAcp},
    {"WRITE_ACP", "x-amz-grant-write-acp", &AWS_S3_Grants::writeAcp},
    {"FULL_CONTROL", "x-amz-grant-full-control", &AWS_S3_Grants::fullControl},
};

const GrantHeader* HeaderOfPermission(const std::string& permission) {
  for (const GrantHeader& header : kGrantHeaders) {
    if (permission == header.permission) return &header;
  }
  return nullptr;
}

// A header value lists grantees split at commas, and services differ on
// quotes and blanks: a name holding any of them is not sent this way.
bool CarriesAsIs(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != ',' && c != '"';
  });
}

// "id=...", "uri=..." or "emailAddress=...", or the refusal.
bool GranteeName(const XmlTree& grant, std::string& name, std::string& refusal) {
  const XmlTree* grantee = XmlChild(grant, "Grantee");
  const std::pair<const char*, const char*> kinds[] = {
      {"ID", "id="}, {"URI", "uri="}, {"EmailAddress", "emailAddress="}};
  int found = 0;
  for (const auto& [element, prefix] : kinds) {
    const std::string value =
        grantee != nullptr ? boost::algorithm::trim_copy(XmlText(*grantee, element)) : "";
    if (value.empty()) continue;
    ++found;
    name = prefix + value;
    if (!CarriesAsIs(value)) {
      refusal = "the grantee '" + value + "' cannot be written in a grant header";
      return false;
    }
  }
  if (found == 1) return true;
  refusal = "a grantee is not named by exactly one ID, URI or e-mail address";
  return false;
}

// Appends the grantee to a comma-separated list, once.
void AddGrantee(std::string& list, const std::string& name) {
  std::vector<std::string> names;
  if (!list.empty()) boost::algorithm::split(names, list, [](char c) { return c == ','; });
  if (std::find(names.begin(), names.end(), name) != names.end()) return;
  list += (list.empty() ? "" : ",") + name;
}

std::string PermissionOf(const XmlTree& grant) {
  return boost::algorithm::trim_copy(XmlText(grant, "Permission"));
}

// A grant that names no permission grants nothing, whoever it names: S3
// takes no such document back, and a service that writes one (a stub ACL,
// the same on every object) keeps no ACL to lose.
bool GrantsNothing(const XmlTree& grant) {
  return PermissionOf(grant).empty();
}

// True when every grant of the list that grants anything (at least one; the
// same grant may be listed twice) is FULL_CONTROL to the document's own Owner
// ID. The ID itself is never written into a header, so any ID counts.
bool IsOwnerOnly(const XmlTree& policy, const XmlTree& list) {
  const std::string owner = boost::algorithm::trim_copy(XmlText(policy, "Owner.ID"));
  bool any = false;
  for (const auto& [element, grant] : list) {
    if (element != "Grant" || GrantsNothing(grant)) continue;
    const XmlTree* grantee = XmlChild(grant, "Grantee");
    if (grantee == nullptr || PermissionOf(grant) != "FULL_CONTROL" ||
        boost::algorithm::trim_copy(XmlText(*grantee, "ID")) != owner ||
        !XmlText(*grantee, "URI").empty() || !XmlText(*grantee, "EmailAddress").empty()) {
      return false;
    }
    any = true;
  }
  return any && !owner.empty();
}

AclGrants ReadGrants(const std::string& acl_document) {
  AclGrants result;
  XmlTree tree;
  const XmlTree* policy =
      ParseXmlTree(acl_document, tree) ? XmlRoot(tree, "AccessControlPolicy") : nullptr;
  const XmlTree* list = policy != nullptr ? XmlChild(*policy, "AccessControlList") : nullptr;
  if (list == nullptr) {
    result.refusal = "it is not an AccessControlPolicy document with an AccessControlList";
    return result;
  }
  if (IsOwnerOnly(*policy, *list)) return result;
  bool listed = false;
  bool any = false;
  for (const auto& [element, grant] : *list) {
    if (element != "Grant") continue;
    listed = true;
    if (GrantsNothing(grant)) continue;
    const std::string permission = PermissionOf(grant);
    if (permission == kObjectHeaderlessPermission) {
      result.refusal = "S3 defines no grant header for the permission WRITE on an object";
      return result;
    }
    const GrantHeader* header = HeaderOfPermission(permission);
    if (header == nullptr) {
      result.refusal = "the permission '" + permission + "' is not one S3 defines";
      return result;
    }
    std::string name;
    if (!GranteeName(grant, name, result.refusal)) return result;
    AddGrantee(result.grants.*(header->list), name);
    any = true;
  }
  // Grants that all name no permission leave nothing to keep, as the
  // owner's FULL_CONTROL alone does; an empty list is an ACL of its own.
  if (!any && !listed) result.refusal = "it grants nothing";
  return result;
}

}  // namespace

AclGrants GrantsOfAcl(const std::string& acl_document) {
  AclGrants result = ReadGrants(acl_document);
  // What was read before a refusal is no ACL to send.
  if (!result.Sendable()) result.grants = AWS_S3_Grants();
  return result;
}

std::string AclDocumentOnOneLine(std::string document) {
  std::replace_if(
      document.begin(), document.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return document;
}

bool IsAclHeaderName(const std::string& name) {
  return boost::algorithm::iequals(name, "x-amz-acl") ||
         boost::algorithm::istarts_with(name, "x-amz-grant-");
}

void RemoveAclHeaders(HeaderMap& headers) {
  std::erase_if(headers, [](const auto& header) { return IsAclHeaderName(header.first); });
}

void RemoveAclEntries(MetadataList& entries) {
  std::erase_if(entries,
                [](const std::string& entry) { return IsAclHeaderName(MetadataEntryName(entry)); });
}

void SetGrantHeaders(HeaderMap& headers, const AWS_S3_Grants& grants) {
  for (const GrantHeader& header : kGrantHeaders) {
    const std::string& value = grants.*(header.list);
    if (!value.empty()) SetHeader(headers, header.header, value, true);
  }
}

MetadataList GrantEntries(const AWS_S3_Grants& grants) {
  HeaderMap headers;
  SetGrantHeaders(headers, grants);
  MetadataList entries;
  AppendMetadataToList(headers, entries);
  return entries;
}

HeaderMap AclHeadersOf(const std::string& canned_acl, const MetadataList& entries) {
  HeaderMap headers;
  if (!canned_acl.empty()) SetHeader(headers, "x-amz-acl", canned_acl, false);
  MetadataList acl_entries;
  for (const std::string& entry : entries) {
    if (IsAclHeaderName(MetadataEntryName(entry))) acl_entries.push_back(entry);
  }
  MergeMetadataFromList(acl_entries, headers, true, false);
  return headers;
}
