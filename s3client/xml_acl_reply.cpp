#include "foundation/time_texts.hpp"
#include "s3client/xml_replies.hpp"
#include "s3client/xml_tree.hpp"

namespace {

// The name a grant is listed under: the grantee's display name; for a group
// the last element of its URI (AllUsers, AuthenticatedUsers, LogDelivery);
// else its canonical ID or e-mail address, so that grants to different users
// never share an entry.
std::string GranteeKey(const XmlTree& grantee) {
  std::string key = XmlText(grantee, "DisplayName");
  if (!key.empty()) return key;
  const std::string uri = XmlText(grantee, "URI");
  if (!uri.empty()) return uri.substr(uri.find_last_of('/') + 1);
  key = XmlText(grantee, "ID");
  return key.empty() ? XmlText(grantee, "EmailAddress") : key;
}

}  // namespace

void AWSReplyReaders::ParseAccessControlPolicyXML(AWS_S3_Object& object) {
  XmlTree tree;
  if (!ParseXmlTree(object.ACL.ACL, tree)) return;
  const XmlTree* policy = XmlRoot(tree, "AccessControlPolicy");
  if (policy == nullptr) return;
  object.OwnerID = XmlText(*policy, "Owner.ID");
  object.OwnerDisplayName = XmlText(*policy, "Owner.DisplayName");
  const XmlTree* list = XmlChild(*policy, "AccessControlList");
  if (list == nullptr) return;
  for (const auto& [name, grant] : *list) {
    if (name != "Grant") continue;
    const XmlTree* grantee = XmlChild(grant, "Grantee");
    const std::string key = grantee ? GranteeKey(*grantee) : std::string();
    const std::string permission = XmlText(grant, "Permission");
    auto [entry, added] = object.ACL.grants.try_emplace(key, permission);
    if (!added) entry->second += "," + permission;
  }
}

void AWSReplyReaders::ParseCopyObjectResultXML(AWS_S3_Object& object, const std::string& xml) {
  XmlTree tree;
  if (!ParseXmlTree(xml, tree)) return;
  const XmlTree* result = XmlRoot(tree, "CopyObjectResult");
  if (result == nullptr) return;
  object.ETag = WithoutQuotes(XmlText(*result, "ETag"));
  object.LastModified = ISO8601_2_PTime(XmlText(*result, "LastModified"));
}
