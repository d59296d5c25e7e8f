#pragma once
#include <string>
#include <vector>

// Headers of the object a command makes that a flag sets (-cacl, -mime, -e,
// -storageclass, -rr, -ia) and that a -meta entry may name as well. The
// request sets the flags' headers first, then merges the -meta entries over
// them with names compared without regard to case: one header of a name is
// sent, with the value given last.

// A header a flag sets, and the flag as typed ("-cacl:public-read").
struct FlagHeader {
  std::string name;
  std::string value;
  std::string label;
};

// The flags' values as a command read them; an empty value is a flag not
// given. The labels are the flags as typed: the encryption flag ("-e",
// "-ec") and the storage-class flag that set the class last.
struct SettingFlags {
  std::string canned_acl;
  std::string mime;
  std::string encryption;
  std::string encryption_flag;
  std::string storage_class;
  std::string storage_class_flag;
};

// The headers the flags set, in the order the request sets them.
std::vector<FlagHeader> FlagHeadersGiven(const SettingFlags& flags);

// Refuses (in red: the canned ACL, the grant header and that the command
// went no further, as consequence says) a canned ACL (-cacl, or an x-amz-acl
// entry) beside x-amz-grant-* entries: the service answers such a request
// with an error. False when refused.
bool CannedAclApartFromGrants(const std::string& canned_acl,
                              const std::vector<std::string>& entries,
                              const std::string& consequence);

// The warning line for headers given more than once (by a flag and -meta
// entries, or by several -meta entries): each such header with the ways it
// was given, in order, and the header that is sent. Empty when every header
// is given once.
std::string ReplacedHeadersWarning(const std::vector<FlagHeader>& flag_headers,
                                   const std::vector<std::string>& entries);

// The warning line for a copy that keeps its source's ACL (keep_flag as
// typed: "-keep" or "-keep:acl") while -cacl or -meta entries (x-amz-acl,
// x-amz-grant-*) would give it one: the copy is made with the source's ACL,
// and the typed one is not sent. Names every typed ACL setting; empty when
// none.
std::string KeptAclWarning(const std::string& keep_flag, const std::string& canned_acl,
                           const std::vector<std::string>& entries);

// Prints a warning line, when there is one.
void PrintWarningLine(const std::string& warning);

// Prints the replaced headers' warning, when there is one.
void PrintReplacedHeadersWarning(const std::vector<FlagHeader>& flag_headers,
                                 const std::vector<std::string>& entries);
