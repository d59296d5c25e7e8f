/*
 * Finds the two presets and decides how a program gets its password. Settings count as a preset
 * only when the name matches in any case and the parameter template equals the preset's own
 * exactly. Such a preset is then run with the fixed argument lists below, with the password on
 * 7-Zip's input or in AES Crypt's key file. Any other program gets FillEncryptionTemplate: the
 * template is split into words, and the tags in each word are replaced.
 */
#include "foundation/encryption_command.hpp"

#include <boost/algorithm/string/predicate.hpp>

#include "foundation/hex_lists.hpp"
#include "foundation/unicode.hpp"

namespace {

constexpr const char* kAesCryptPreset = "aescrypt";
constexpr const char* kSevenZipPreset = "7zip";

// Each row's parameters are the stored template that PresetOfSettings compares against, so any
// edit to it makes the settings a program of the user's.
constexpr EncryptionPreset kPresets[] = {
    {kAesCryptPreset, "aescrypt", "-e -p <password> -o <output> <input>"},
    {kSevenZipPreset, "7z", "a -y -p<password> <output> <input>"},
};

// A tag's text, the value put in its place, and whether that value is a file path, which keeps a
// word even when the value is empty.
struct Tag {
  const char* text;
  const std::string* value;
  bool is_path;
};

// Appends the word with its tags replaced; returns whether it held a path tag.
bool AppendFilledWord(const std::string& word, const Tag (&tags)[3], std::string* out) {
  bool has_path = false;
  for (size_t i = 0; i < word.size();) {
    bool replaced = false;
    // The tag is compared case-insensitively, and substr shortens near the end, so a tag cut off
    // by the end of the word never matches. For example, "-p<Password>" with password "x" gives
    // "-px".
    if (word[i] == '<') {
      for (const Tag& tag : tags) {
        const std::string tag_text = tag.text;
        if (boost::algorithm::iequals(word.substr(i, tag_text.size()), tag_text)) {
          *out += *tag.value;
          has_path = has_path || tag.is_path;
          i += tag_text.size();
          replaced = true;
          break;
        }
      }
    }
    // Characters that start no tag, the '<' of an unknown tag included, are copied one by one.
    if (!replaced) *out += word[i++];
  }
  return has_path;
}

// The template's words: blanks separate, double quotes group and are removed.
// The flag tells whether the word was written with quotes.
std::vector<std::pair<std::string, bool>> SplitTemplate(const std::string& text) {
  std::vector<std::pair<std::string, bool>> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  bool in_quotes = false;
  for (const char c : text) {
    // A quote marks the word as quoted even when nothing lies between the quotes, so `""` becomes
    // a kept empty word. For example, a"b c"d gives the single word "ab cd".
    if (c == '"') {
      in_quotes = !in_quotes;
      in_word = quoted = true;
    } else if ((c == ' ' || c == '\t') && !in_quotes) {
      // Runs of blanks therefore make no empty words.
      if (in_word) words.emplace_back(word, quoted);
      word.clear();
      in_word = quoted = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.emplace_back(word, quoted);
  return words;
}

}  // namespace

const EncryptionPreset* FindEncryptionPreset(const std::string& name) {
  for (const EncryptionPreset& preset : kPresets) {
    if (boost::algorithm::iequals(name, preset.name)) return &preset;
  }
  return nullptr;
}

const EncryptionPreset* PresetOfSettings(const EncryptionSettings& settings) {
  const EncryptionPreset* preset = FindEncryptionPreset(settings.name);
  // The name may differ in case, but the template must match byte for byte.
  if (preset == nullptr || settings.parameters != preset->parameters) return nullptr;
  return preset;
}

PasswordPassing PasswordPassingOf(const EncryptionSettings& settings) {
  const EncryptionPreset* preset = PresetOfSettings(settings);
  if (preset == nullptr) return PasswordPassing::kCommandLine;
  // This compares pointers, which matches because each kPresets row stores these same constants.
  return preset->name == kSevenZipPreset ? PasswordPassing::kStandardInput
                                         : PasswordPassing::kKeyFile;
}

std::string EncryptionParametersAsRun(const EncryptionSettings& settings) {
  const auto joined = [](const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
  };
  // Presets show their real argument lists with placeholder file names, so what is shown is what
  // runs.
  switch (PasswordPassingOf(settings)) {
    case PasswordPassing::kStandardInput:
      return joined(SevenZipAddArguments("<output>", "<input>")) + ", password on standard input";
    case PasswordPassing::kKeyFile:
      return joined(AesCryptArguments("<keyfile>", "<output>")) +
             ", password in <keyfile>, <input> on standard input";
    case PasswordPassing::kCommandLine:
      break;
  }
  return settings.parameters;
}

std::vector<std::string> FillEncryptionTemplate(const std::string& parameter_template,
                                                const std::string& password,
                                                const std::string& input_path,
                                                const std::string& output_path) {
  const Tag tags[3] = {{"<output>", &output_path, true},
                       {"<input>", &input_path, true},
                       {"<password>", &password, false}};
  std::vector<std::string> arguments;
  for (const auto& [word, quoted] : SplitTemplate(parameter_template)) {
    std::string filled;
    const bool has_path = AppendFilledWord(word, tags, &filled);
    // For example, "<password>" with an empty password is dropped. "<output>" with an empty path
    // stays as an empty argument, and `""` stays too.
    if (filled.empty() && !quoted && !has_path) continue;
    arguments.push_back(filled);
  }
  return arguments;
}

// "-spd" turns wildcards off; "--" ends the switches and the reading of
// "@list" files, so a name starting with '-' or '@' is a name.
std::vector<std::string> SevenZipAddArguments(const std::string& archive,
                                              const std::string& input_path) {
  // "-p" has no value attached, so 7-Zip asks for the password and reads it from its input.
  return {"a", "-y", "-spd", "-p", "--", archive, input_path};
}

std::vector<std::string> SevenZipRenameArguments(const std::string& archive,
                                                 const std::string& stored_name,
                                                 const std::string& wanted_name) {
  return {"rn", "-y", "-spd", "--", archive, stored_name, wanted_name};
}

// "-" reads the input from standard input.
std::vector<std::string> AesCryptArguments(const std::string& key_file,
                                           const std::string& output_path) {
  return {"-e", "-k", key_file, "-o", output_path, "-"};
}

std::string AesCryptKeyFileBytes(const std::string& password) {
  // The bytes FF FE mark UTF-16LE, and each unit then follows low byte first. For example, "é"
  // gives FF FE E9 00.
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : WideToUTF16(UTF8ToWide(password))) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}
