/*
 * Splits the names the parser gives into namespace, local name and prefix, and from these decides
 * which elements the readers take: those of S3's namespaces, of none, or of the reply's own
 * default namespace. The parts are views into the name passed in, so that text must outlive them.
 */
#include "s3client/xml_namespaces.hpp"

#include <algorithm>

#include "foundation/display_text.hpp"

namespace {

constexpr std::string_view kS3Namespaces[] = {"http://s3.amazonaws.com/doc/2006-03-01/",
                                              "http://doc.s3.amazonaws.com/2006-03-01"};

// Namespaces are names of any length; a refusal shows the start of one.
constexpr std::size_t kShownNamespace = 100;

}  // namespace

XmlName SplitXmlName(const char* name) {
  const std::string_view whole(name);
  const std::size_t local = whole.find(kXmlNameSeparator);
  if (local == std::string_view::npos)
    return XmlName{std::string_view(), whole, std::string_view()};
  // With "ns\x01Contents\x01s3" this gives space "ns", and the next split gives local "Contents"
  // and prefix "s3"; without a second separator the prefix stays "".
  XmlName split{whole.substr(0, local), whole.substr(local + 1), std::string_view()};
  const std::size_t prefix = split.local.find(kXmlNameSeparator);
  if (prefix != std::string_view::npos) {
    split.prefix = split.local.substr(prefix + 1);
    split.local = split.local.substr(0, prefix);
  }
  return split;
}

std::string WrittenName(const XmlName& name) {
  if (name.prefix.empty()) return std::string(name.local);
  return std::string(name.prefix) + ":" + std::string(name.local);
}

bool IsS3Element(const XmlName& name) {
  if (name.space.empty()) return true;
  for (const std::string_view s3 : kS3Namespaces) {
    if (name.space == s3) return true;
  }
  return false;
}

std::string_view DocumentNamespace(const XmlName& root) {
  // A root written with a prefix gives "", so only S3's namespaces and none are read then.
  return root.prefix.empty() ? root.space : std::string_view();
}

bool IsReadElement(const XmlName& name, std::string_view document_space) {
  if (IsS3Element(name)) return true;
  return !document_space.empty() && name.space == document_space;
}

std::string ForeignElementText(const XmlName& name) {
  std::size_t shown = std::min(name.space.size(), kShownNamespace);
  // Cut between characters, not inside one.
  while (shown < name.space.size() && (name.space[shown] & 0xC0) == 0x80) --shown;
  std::string space(name.space.substr(0, shown));
  if (shown < name.space.size()) space += "...";
  return DisplayText(WrittenName(name)) + " in the namespace '" + DisplayText(space) + "'";
}
