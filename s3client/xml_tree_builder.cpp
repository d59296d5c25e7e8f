#include "s3client/xml_tree_builder.hpp"

#include <functional>
#include <optional>
#include <unordered_map>

#include "foundation/unicode.hpp"
#include "s3client/xml_namespaces.hpp"

namespace {

// What a reply's element names come with: the tree's entry for the name,
// copied for each element of that name (cheaper than making one each time),
// and the rule its field follows.
struct NamedElement {
  XmlTree::value_type entry;
  FieldRule rule;
};

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>()(name);
  }
};

// The replies of the service use a few dozen names; a reply with ever new
// ones is read without keeping them.
constexpr std::size_t kNamesKept = 256;

const NamedElement& Named(std::string_view name) {
  thread_local std::unordered_map<std::string, NamedElement, NameHash, std::equal_to<>> names;
  thread_local std::optional<NamedElement> unkept;
  const auto found = names.find(name);
  if (found != names.end()) return found->second;
  NamedElement named{XmlTree::value_type(std::string(name), XmlTree()), RuleOfField(name)};
  if (names.size() >= kNamesKept) return unkept.emplace(std::move(named));
  return names.emplace(std::string(name), std::move(named)).first->second;
}

const XmlTree::value_type& AttributesEntry() {
  static const XmlTree::value_type entry("<xmlattr>", XmlTree());
  return entry;
}

}  // namespace

XmlTreeBuilder::XmlTreeBuilder(XmlTree& tree, XmlReadOptions options) : options_(options) {
  open_.push_back({&tree, std::string_view(), FieldRule()});
}

void XmlTreeBuilder::Declare(const char* prefix, const char* space) {
  if (!options_.keep_attributes) return;
  declared_.push_back(XmlTree::value_type(
      prefix == nullptr ? "xmlns" : "xmlns:" + std::string(prefix), XmlTree(space ? space : "")));
}

void XmlTreeBuilder::Open(std::string_view name, const char* const* attributes) {
  const NamedElement& named = Named(name);
  const auto added = open_.back().node->push_back(named.entry);
  XmlTree& element = added->second;
  if (options_.keep_attributes && (!declared_.empty() || attributes[0] != nullptr)) {
    XmlTree& list = element.push_back(AttributesEntry())->second;
    list.swap(declared_);
    for (const char* const* a = attributes; *a != nullptr; a += 2) {
      list.push_back(XmlTree::value_type(WrittenName(SplitXmlName(a[0])), XmlTree(a[1])));
    }
  }
  open_.push_back({&element, added->first, named.rule});
}

void XmlTreeBuilder::Close() {
  if (open_.size() < 2) return;
  const Frame closed = open_.back();
  open_.pop_back();
  // The document element is no field; the fields are what it holds.
  if (!options_.check_fields || !field_fault_.empty() || open_.size() < 2) return;
  Frame& parent = open_.back();
  field_fault_ = CheckClosedField(closed.rule, closed.name, closed.node->data(), parent.seen,
                                  parent.name, open_.size() == 2);
}

void XmlTreeBuilder::AppendText(std::string_view text) {
  if (open_.size() < 2) return;
  open_.back().node->data().append(text);
}

void XmlTreeBuilder::AppendCodePoint(uint32_t code) {
  if (open_.size() < 2) return;
  AppendUTF8(open_.back().node->data(), code);
}

void XmlTreeBuilder::AddComment(std::string_view text) {
  open_.back().node->push_back(XmlTree::value_type("<xmlcomment>", XmlTree(std::string(text))));
}
