/*
 * Rebuilds a kept AccessControlPolicy document under a new Owner, and reduces a policy's grants to
 * a set for comparison. AclDocumentWithOwner parses the text with its attributes and writes the
 * root's child elements back in order, escaping every text. It puts the new Owner in place of the
 * first Owner element, or in front when there is none. Only a type attribute survives the rewrite.
 * AclGrantSet turns each Grant into a trimmed ID, URI, address and permission, so two lists
 * compare equal regardless of order or repeats.
 */
#include "s3client/acl_document_owner.hpp"

#include <boost/algorithm/string/trim.hpp>

#include "s3client/xml_escaping.hpp"

namespace {

constexpr const char* kPolicy = "AccessControlPolicy";
constexpr const char* kS3Namespace = "http://s3.amazonaws.com/doc/2006-03-01/";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// Names beginning with '<', such as "<xmlattr>", are attributes or other non-element entries.
bool IsElement(const std::string& name) {
  return !name.empty() && name.front() != '<';
}

// The value of the element's type attribute (a grantee's "xsi:type", under
// whatever prefix the document gave it), or nothing.
std::optional<std::string> TypeOf(const XmlTree& element) {
  const XmlTree* attributes = XmlChild(element, "<xmlattr>");
  if (attributes == nullptr) return std::nullopt;
  for (const auto& [name, value] : *attributes) {
    // Only the local name after the last colon is compared, so both "xsi:type" and a bare "type"
    // match. Declarations such as "xmlns:type" are skipped.
    const std::size_t colon = name.rfind(':');
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    const bool declaration = name == "xmlns" || name.starts_with("xmlns:");
    if (local == "type" && !declaration) return value.data();
  }
  return std::nullopt;
}

bool HasElements(const XmlTree& element) {
  for (const auto& [name, child] : element) {
    if (IsElement(name)) return true;
  }
  return false;
}

// The element and all it holds: its child elements, or its text when it
// has none (the blanks between child elements are no data).
void WriteElement(const std::string& name, const XmlTree& element, std::string& out) {
  out += "<" + name;
  // Whatever prefix the input used, the type is written under xsi and declares its namespace on
  // the element itself, so it needs no declaration from an ancestor.
  if (const std::optional<std::string> type = TypeOf(element)) {
    out += std::string(" xmlns:xsi=\"") + kSchemaInstance + "\" xsi:type=\"" +
           XmlEscapedAttributeValue(*type) + "\"";
  }
  out += ">";
  // An element with any child elements writes only those, in order, and drops its own text. No
  // other attribute is written.
  if (HasElements(element)) {
    for (const auto& [child_name, child] : element) {
      if (IsElement(child_name)) WriteElement(child_name, child, out);
    }
  } else {
    out += XmlEscapedText(element.data());
  }
  out += "</" + name + ">";
}

std::string OwnerElement(const std::string& id, const std::string& display_name) {
  std::string owner = "<Owner><ID>" + XmlEscapedText(id) + "</ID>";
  if (!display_name.empty())
    owner += "<DisplayName>" + XmlEscapedText(display_name) + "</DisplayName>";
  return owner + "</Owner>";
}

std::string Trimmed(const XmlTree& node, const std::string& path) {
  return boost::algorithm::trim_copy(XmlText(node, path));
}

}  // namespace

std::optional<std::string> AclDocumentWithOwner(const std::string& document,
                                                const std::string& owner_id,
                                                const std::string& owner_display_name) {
  XmlTree tree;
  if (!ParseXmlTreeWithAttributes(document, tree)) return std::nullopt;
  const XmlTree* policy = XmlRoot(tree, kPolicy);
  if (policy == nullptr) return std::nullopt;
  const std::string owner = OwnerElement(owner_id, owner_display_name);
  std::string body;
  bool owned = false;
  // Every Owner after the first is dropped. The new Owner takes the first one's place among its
  // siblings, so an Owner that came after the AccessControlList stays after it.
  for (const auto& [name, child] : *policy) {
    if (!IsElement(name)) continue;
    if (name != "Owner") {
      WriteElement(name, child, body);
    } else if (!owned) {
      body += owner;
      owned = true;
    }
  }
  // With no Owner in the input, the new one comes first. The root's own attributes are replaced by
  // S3's namespace alone.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + kPolicy + " xmlns=\"" +
         kS3Namespace + "\">" + (owned ? "" : owner) + body + "</" + kPolicy + ">";
}

std::set<AclGrant> AclGrantSet(const XmlTree& policy) {
  std::set<AclGrant> grants;
  const XmlTree* list = XmlChild(policy, "AccessControlList");
  if (list == nullptr) return grants;
  for (const auto& [name, grant] : *list) {
    if (name != "Grant") continue;
    const XmlTree* grantee = XmlChild(grant, "Grantee");
    const auto named = [grantee](const char* field) {
      return grantee != nullptr ? Trimmed(*grantee, field) : std::string();
    };
    // A Grant without a Grantee still gives a tuple with empty ID, URI and address. Identical
    // tuples collapse into one set entry.
    grants.insert({named("ID"), named("URI"), named("EmailAddress"), Trimmed(grant, "Permission")});
  }
  return grants;
}
