#pragma once
#include <memory>
#include <string>
#include <vector>

// Cuts text at every occurrence of any of the separator characters; empty
// pieces are dropped, then (with trim) every piece left is trimmed of white
// space, so a piece of blanks stays as an empty text.
void SplitString(const std::string& text, std::vector<std::string>& list,
                 const std::string& separators, bool trim);

// {"a","b","c"}; an empty list gives an empty text.
void ListToBraceString(const std::vector<std::string>& list, std::string& text);

// The value of key in a comma-separated list of name=value items such as the
// "x-amz-restore" header: ongoing-request="false", expiry-date="...". Double
// quotes group (a quoted comma does not cut) and are removed; the key is
// matched without regard to case. No match gives an empty text.
std::wstring ExtractValueFromCommaSeparatedString(const std::wstring& text,
                                                  const std::wstring& key);

// The same for one fixed key, its pattern compiled once: for keys read from
// every object of a listing. Text and value are UTF-8.
class CommaSeparatedValueReader {
 public:
  explicit CommaSeparatedValueReader(const std::string& key);
  std::string Extract(const std::string& text) const;

 private:
  struct Pattern;
  std::shared_ptr<const Pattern> pattern_;  // null: the key makes no valid expression
};
