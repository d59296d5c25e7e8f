#include "foundation/text_lists.hpp"

#include <boost/algorithm/string/trim.hpp>
#include <boost/regex.hpp>

#include "foundation/unicode.hpp"

namespace {

// Items of a comma-separated list; a double quote starts or ends a quoted run
// in which commas do not cut, and the quotes themselves are dropped.
std::vector<std::string> QuotedItems(const std::string& text) {
  std::vector<std::string> items(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      items.emplace_back();
    } else {
      items.back() += c;
    }
  }
  return items;
}

}  // namespace

void SplitString(const std::string& text, std::vector<std::string>& list,
                 const std::string& separators, bool trim) {
  list.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) list.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (trim) {
    for (std::string& piece : list) boost::algorithm::trim(piece);
  }
}

void ListToBraceString(const std::vector<std::string>& list, std::string& text) {
  text.clear();
  if (list.empty()) return;
  text.push_back('{');
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += ',';
    text += '"' + list[i] + '"';
  }
  text += '}';
}

struct CommaSeparatedValueReader::Pattern {
  boost::regex regex;
};

CommaSeparatedValueReader::CommaSeparatedValueReader(const std::string& key) {
  if (key.empty()) return;
  try {
    pattern_ = std::make_shared<const Pattern>(
        Pattern{boost::regex(" *" + key + " *= *(.*)", boost::regex::icase)});
  } catch (const std::exception&) {
    // A key that makes no valid expression finds nothing.
  }
}

std::string CommaSeparatedValueReader::Extract(const std::string& text) const {
  if (!pattern_ || text.empty()) return {};
  try {
    for (const std::string& item : QuotedItems(text)) {
      if (item.empty()) continue;
      boost::smatch match;
      if (boost::regex_search(item, match, pattern_->regex)) return match[1].str();
    }
  } catch (const std::exception&) {
    // A match the regex engine gives up on finds nothing.
  }
  return {};
}

std::wstring ExtractValueFromCommaSeparatedString(const std::wstring& text,
                                                  const std::wstring& key) {
  return UTF8ToWide(CommaSeparatedValueReader(WideToUTF8(key)).Extract(WideToUTF8(text)));
}
