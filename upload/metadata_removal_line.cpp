#include "upload/metadata_removal_line.hpp"

#include <cstdio>

#include "foundation/s3_paths.hpp"
#include "foundation/unicode.hpp"
#include "foundation/wildcards.hpp"
#include "shell/typed_s3_path.hpp"

namespace {

// True when the text is well-formed UTF-8 and every character passes `keep`.
template <typename Keep>
bool EveryCharacter(const std::string& text, Keep keep) {
  for (std::size_t pos = 0; pos < text.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(text, pos);
    if (!sequence.valid || !keep(sequence.value)) return false;
    pos += sequence.length;
  }
  return true;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A regular expression that matches exactly the name: every ASCII character
// but letters and digits, and every control character, as a hexadecimal
// escape; other characters as they are.
std::string ExactNameExpression(const std::string& name) {
  std::string expression;
  for (std::size_t pos = 0; pos < name.size();) {
    const UTF8Sequence sequence = ReadUTF8Sequence(name, pos);
    const char32_t c = sequence.value;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || (c >= 0x80 && !IsControl(c))) {
      expression += name.substr(pos, sequence.length);
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\x{%X}", static_cast<unsigned>(c));
      expression += escape;
    }
    pos += sequence.length;
  }
  return expression;
}

}  // namespace

std::string MetadataRemovalLine(const std::string& bucket, const std::string& key,
                                const std::string& name) {
  const std::string flag = " -meta:" + name;
  const std::string path = "/" + bucket + "/" + key;
  if (!HasWildcards(key) && TypeableAsToken(key)) {
    const std::string typed = TypedS3Path(path);
    if (!typed.empty()) return "setmeta " + typed + flag;
  }
  const std::string folder_key = S3FolderOfKey(key);
  const std::string name_part = key.substr(folder_key.size());
  // An expression is matched against well-formed text: a name that is not
  // has no exact one.
  if (!EveryCharacter(name_part, [](char32_t) { return true; })) return std::string();
  const std::string folder = "/" + bucket + "/" + folder_key;
  const std::string expression = ExactNameExpression(name_part);
  const std::string typed = TypedS3Path(folder, expression, folder + expression, true);
  return typed.empty() ? std::string() : "setmeta " + typed + " -r" + flag;
}
