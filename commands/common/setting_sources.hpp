#pragma once
#include <string>
#include <vector>

// Settings of the object a command makes that may be given by a flag (-cacl,
// -rr, -e, -mime, ...) and by a -meta header alike. The request carries one
// value for each: a second way of giving it would replace the first without
// a word, while the command reports the first.
enum class ObjectSetting { kAcl, kStorageClass, kEncryption, kContentType };

// A flag that gives a setting, as a refusal names it ("-cacl:public-read").
struct SettingFlag {
  ObjectSetting setting;
  std::string label;
};

// The flags a command was given that give a setting, in the order they are
// read: -cacl (by its value), -mime (by its value), the encryption flag and
// the storage-class flags (as typed). An empty value is a flag not given.
std::vector<SettingFlag> SettingFlagsGiven(const std::string& canned_acl, const std::string& mime,
                                           const std::string& encryption_flag,
                                           const std::vector<std::string>& storage_class_flags);

// Refuses (in red: the second way, the first, and that the command went no
// further, as consequence says) flags and -meta entries that give one
// setting two ways, and -meta entries that name one header twice (names
// compared without regard to case). The grant headers (x-amz-grant-...) add
// up to one ACL and so are one way; x-amz-acl or -cacl beside them is a
// second. Flags come first, in the order given, then the entries.
bool EachSettingGivenOnce(const std::vector<SettingFlag>& flags,
                          const std::vector<std::string>& entries, const std::string& consequence);
