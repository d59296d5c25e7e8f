/*
 * Refuses a command whose flags and -meta entries give one object setting more than once. Flags
 * become labelled Sources first. Then each entry is checked for a repeated header name and, if its
 * header gives a setting, against every way taken before. The first clash prints one red line and
 * ends the check with false.
 */
#include "commands/common/setting_sources.hpp"

#include <optional>

#include <boost/algorithm/string/predicate.hpp>

#include "commands/common/flag_lists.hpp"
#include "commands/common/multi_object_status.hpp"

namespace {

using boost::algorithm::iequals;
using boost::algorithm::istarts_with;

// One way a setting was given.
struct Source {
  ObjectSetting setting;
  std::string label;
  bool grant = false;  // an x-amz-grant-... entry: grants add up
};

const char* SettingName(ObjectSetting setting) {
  switch (setting) {
    case ObjectSetting::kAcl:
      return "the ACL";
    case ObjectSetting::kStorageClass:
      return "the storage class";
    case ObjectSetting::kEncryption:
      return "the server-side encryption";
    case ObjectSetting::kContentType:
      return "the Content-Type";
  }
  // Reached only for a value outside the four named enumerators.
  return "";
}

bool IsGrantHeader(const std::string& name) {
  // The prefix test ignores case, so X-Amz-Grant-Read counts as a grant too.
  return istarts_with(name, "x-amz-grant-");
}

// The setting a -meta header gives, if any.
std::optional<ObjectSetting> SettingOfHeader(const std::string& name) {
  // x-amz-acl and the grant headers both give the ACL. Any other header gives no setting and is
  // checked only for a repeated name.
  if (iequals(name, "x-amz-acl") || IsGrantHeader(name)) return ObjectSetting::kAcl;
  if (iequals(name, "x-amz-storage-class")) return ObjectSetting::kStorageClass;
  if (iequals(name, "x-amz-server-side-encryption")) return ObjectSetting::kEncryption;
  if (iequals(name, "Content-Type")) return ObjectSetting::kContentType;
  return std::nullopt;
}

std::string EntryLabel(const std::string& entry) {
  return "-meta entry \"" + entry + "\"";
}

// The way given before that gives the same setting, if any.
const Source* EarlierWay(const std::vector<Source>& earlier, const Source& source) {
  for (const Source& way : earlier) {
    // Two grants may stand together, but a grant beside x-amz-acl or -cacl clashes, as does any
    // other pair giving one setting.
    if (way.setting == source.setting && !(way.grant && source.grant)) return &way;
  }
  return nullptr;
}

// The entry before `at` that names the same header, if any.
const std::string* EarlierEntryOfName(const std::vector<std::string>& entries, std::size_t at) {
  const std::string name = MetadataEntryName(entries[at]);
  for (std::size_t i = 0; i < at; ++i) {
    // Names match without regard to case, so Content-Type after content-type is refused.
    if (iequals(MetadataEntryName(entries[i]), name)) return &entries[i];
  }
  return nullptr;
}

bool Refuse(const std::string& second, const std::string& first, const std::string& what,
            const std::string& advice, const std::string& consequence) {
  PrintFlagRefusal(second + ": " + first + " sets " + what + " too; " + advice + "; " +
                   consequence + ".");
  return false;
}

}  // namespace

std::vector<SettingFlag> SettingFlagsGiven(const std::string& canned_acl, const std::string& mime,
                                           const std::string& encryption_flag,
                                           const std::vector<std::string>& storage_class_flags) {
  std::vector<SettingFlag> flags;
  if (!canned_acl.empty()) flags.push_back({ObjectSetting::kAcl, "-cacl:" + canned_acl});
  if (!mime.empty()) flags.push_back({ObjectSetting::kContentType, "-mime:" + mime});
  if (!encryption_flag.empty()) flags.push_back({ObjectSetting::kEncryption, encryption_flag});
  for (const std::string& flag : storage_class_flags) {
    // Each storage-class flag is its own entry, so two of them clash with each other.
    flags.push_back({ObjectSetting::kStorageClass, flag});
  }
  return flags;
}

bool EachSettingGivenOnce(const std::vector<SettingFlag>& flags,
                          const std::vector<std::string>& entries, const std::string& consequence) {
  std::vector<Source> ways;
  // Takes the way on, or refuses it after one given before.
  const auto add = [&](const Source& source) {
    if (const Source* earlier = EarlierWay(ways, source)) {
      return Refuse(source.label, earlier->label, SettingName(source.setting),
                    "give it one way only", consequence);
    }
    ways.push_back(source);
    return true;
  };
  // Flags are taken before entries, so when a flag and an entry clash, the flag is named as the
  // first way.
  for (const SettingFlag& flag : flags) {
    if (!add({flag.setting, flag.label})) return false;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string name = MetadataEntryName(entries[i]);
    // The repeated-name check comes before the setting check, so two grant entries with one header
    // name are refused as a header given twice.
    if (const std::string* earlier = EarlierEntryOfName(entries, i)) {
      return Refuse(EntryLabel(entries[i]), EntryLabel(*earlier), name, "give it once",
                    consequence);
    }
    const std::optional<ObjectSetting> setting = SettingOfHeader(name);
    // Given -cacl:private and an entry naming x-amz-grant-read, the refusal reads: -meta entry
    // "<entry>": -cacl:private sets the ACL too; give it one way only; <consequence>.
    if (setting && !add({*setting, EntryLabel(entries[i]), IsGrantHeader(name)})) return false;
  }
  return true;
}
