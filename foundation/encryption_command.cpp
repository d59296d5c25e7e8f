#include "foundation/encryption_command.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>

#include "platform/child_process.hpp"

namespace {

constexpr EncryptionPreset kPresets[] = {
    {"aescrypt", "aescrypt", "-e -p <password> -o <output> <input>"},
    {"7zip", "7z", "a -y -p<password> <output> <input>"},
};

constexpr int kWaitStepMilliseconds = 1000;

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
    if (c == '"') {
      in_quotes = !in_quotes;
      in_word = quoted = true;
    } else if ((c == ' ' || c == '\t') && !in_quotes) {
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

void RemoveEmptyReservation(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    unlink(path.c_str());
  }
}

}  // namespace

const EncryptionPreset* FindEncryptionPreset(const std::string& name) {
  for (const EncryptionPreset& preset : kPresets) {
    if (boost::algorithm::iequals(name, preset.name)) return &preset;
  }
  return nullptr;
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
    if (filled.empty() && !quoted && !has_path) continue;
    arguments.push_back(filled);
  }
  return arguments;
}

int RunEncryptionCommand(const std::string& program, const std::string& parameter_template,
                         const std::string& password, const std::string& input_path,
                         const std::string& output_path, const std::atomic<bool>* abort) {
  const std::vector<std::string> arguments =
      FillEncryptionTemplate(parameter_template, password, input_path, output_path);
  RemoveEmptyReservation(output_path);
  const int status = platform::RunAndWait(program, arguments, abort, kWaitStepMilliseconds);
  if (status == platform::kChildNotStarted) return kEncryptionNotStarted;
  if (status == platform::kChildAborted) return kEncryptionAborted;
  return status;
}
