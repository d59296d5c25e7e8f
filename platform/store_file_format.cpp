/*
 * Converts between value lists and the text of a store file. FormatStoreFile writes the header and
 * then one line per value through FormatValue. ParseStoreFile splits the text into lines, skips
 * empty and '#' lines, and hands each remaining line to ParseLine. ParseLine splits on tabs, maps
 * the type name through kTypeNames, unescapes the name and reads the remaining fields by type.
 * Escape and Unescape invert each other over every byte, so tabs and newlines inside values never
 * break the line structure.
 */
#include "platform/store_file_format.hpp"

#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include "platform/console_print.hpp"

namespace platform {
namespace {

constexpr const char* kHeader = "# Corvantis settings (type, name, value; edit with care)\n";

struct TypeName {
  StoreType type;
  const char* name;
};
// Both look-ups walk this one table, so a type added here becomes writable and readable at the
// same time.
constexpr TypeName kTypeNames[] = {
    {StoreType::kString, "sz"},
    {StoreType::kExpandString, "expand_sz"},
    {StoreType::kBinary, "binary"},
    {StoreType::kDword, "dword"},
    {StoreType::kMultiString, "multi_sz"},
    {StoreType::kQword, "qword"},
};

const char* NameOfType(StoreType type) {
  for (const TypeName& entry : kTypeNames) {
    if (entry.type == type) return entry.name;
  }
  // A type missing from the table is written as sz, and FormatValue then writes its text field.
  return "sz";
}

bool TypeOfName(const std::string& name, StoreType& type) {
  for (const TypeName& entry : kTypeNames) {
    if (name == entry.name) {
      type = entry.type;
      return true;
    }
  }
  return false;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        // Other control bytes and DEL become \x followed by two lower-case hex digits, so byte
        // 0x1b gives "\x1b"; bytes from 0x80 up are copied unchanged.
        if (byte < 0x20 || byte == 0x7f) {
          out += FormatText("\\x%02x", byte);
        } else {
          out += c;
        }
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A lone backslash at the end of a field is a fault.
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case '0':
        out += '\0';
        break;
      case 'x': {
        // Two characters must follow the x, so a field ending in "\x4" fails.
        if (i + 2 >= text.size()) return false;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

std::string BytesToHex(const std::vector<unsigned char>& bytes) {
  std::string out;
  for (const unsigned char byte : bytes) out += FormatText("%02x", byte);
  return out;
}

bool HexToBytes(const std::string& text, std::vector<unsigned char>& bytes) {
  // An odd count cannot form whole bytes: "abc" fails, while "0aff" gives the bytes 0x0a and 0xff.
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return true;
}

bool ParseNumber(const std::string& text, uint64_t limit, uint64_t& number) {
  // Only digits pass, so the signs and spaces that strtoull would accept are refused. Twenty
  // digits is the length of the largest 64-bit value, and errno catches anything of that length
  // that is larger still.
  if (text.empty() || text.size() > 20) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  // For a dword the limit is 4294967295, so "4294967296" parses but is refused.
  if (errno != 0 || *end != '\0' || parsed > limit) return false;
  number = parsed;
  return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Each tab ends a field, so two tabs in a row give an empty field and a line without any tab
  // gives one field.
  for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

std::string FormatValue(const StoreValue& value) {
  std::string line = std::string(NameOfType(value.type)) + "\t" + Escape(value.name);
  switch (value.type) {
    case StoreType::kBinary:
      line += "\t" + BytesToHex(value.bytes);
      break;
    case StoreType::kDword:
      // A dword writes only the low 32 bits of number.
      line += "\t" + std::to_string(static_cast<uint32_t>(value.number));
      break;
    case StoreType::kQword:
      line += "\t" + std::to_string(value.number);
      break;
    case StoreType::kMultiString:
      // Each item gets a field of its own. An empty list writes no field after the name and reads
      // back as no items, while a list holding one empty string writes a single empty field.
      for (const std::string& item : value.strings) line += "\t" + Escape(item);
      break;
    default:
      line += "\t" + Escape(value.text);
  }
  return line + "\n";
}

// Reads the fields after the type and the name into the value.
bool ParseValueFields(const std::vector<std::string>& fields, StoreValue& value) {
  // A multi-string takes any number of fields, so the three-field check below applies only to the
  // other types.
  if (value.type == StoreType::kMultiString) {
    for (size_t i = 2; i < fields.size(); ++i) {
      std::string item;
      if (!Unescape(fields[i], item)) return false;
      value.strings.push_back(item);
    }
    return true;
  }
  if (fields.size() != 3) return false;
  switch (value.type) {
    case StoreType::kBinary:
      return HexToBytes(fields[2], value.bytes);
    case StoreType::kDword:
      return ParseNumber(fields[2], 0xFFFFFFFFull, value.number);
    case StoreType::kQword:
      return ParseNumber(fields[2], ~0ull, value.number);
    default:
      return Unescape(fields[2], value.text);
  }
}

bool ParseLine(const std::string& line, StoreValue& value, std::string& fault) {
  const std::vector<std::string> fields = SplitTabs(line);
  // Fewer than two fields means the line has no tab at all; a type and a name with no value field
  // still pass here and are judged by type later.
  if (fields.size() < 2) {
    fault = "expected a type, a name and a value";
    return false;
  }
  if (!TypeOfName(fields[0], value.type)) {
    fault = "unknown value type \"" + Escape(fields[0]) + "\"";
    return false;
  }
  // An empty name is refused, so every parsed value has a name.
  if (!Unescape(fields[1], value.name) || value.name.empty()) {
    fault = "bad value name";
    return false;
  }
  if (!ParseValueFields(fields, value)) {
    fault = "bad value for \"" + Escape(value.name) + "\"";
    return false;
  }
  return true;
}

}  // namespace

std::string FormatStoreFile(const std::vector<StoreValue>& values) {
  std::string content = kHeader;
  for (const StoreValue& value : values) content += FormatValue(value);
  return content;
}

bool ParseStoreFile(const std::string& content, std::vector<StoreValue>& values,
                    std::string& error) {
  values.clear();
  error.clear();
  // A last line without its newline means a write was cut short; an empty file is accepted and
  // gives no values.
  if (!content.empty() && content.back() != '\n') {
    error = "the file is truncated (no line end at its end)";
    return false;
  }
  // Folded names seen so far: a repeated name is found in constant time.
  std::unordered_set<std::string> names;
  size_t start = 0;
  int number = 0;
  while (start < content.size()) {
    // The check above guarantees a newline after every line, so end is never npos here.
    const size_t end = content.find('\n', start);
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    // Comment and blank lines are counted too, so the reported number matches the line in an
    // editor.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    StoreValue value;
    std::string fault;
    if (!ParseLine(line, value, fault)) {
      error = "line " + std::to_string(number) + ": " + fault;
      values.clear();
      return false;
    }
    // Names are compared after FoldValueName, so two names that it folds alike count as a repeat.
    if (!names.insert(FoldValueName(value.name)).second) {
      error =
          "line " + std::to_string(number) + ": value \"" + Escape(value.name) + "\" appears twice";
      values.clear();
      return false;
    }
    values.push_back(std::move(value));
  }
  return true;
}

}  // namespace platform
