#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one listing page names, to find an entry it lists twice: a key (with
// its version id in a versions listing, its upload id in an uploads
// listing), a part number, a folder. A command would act on such an entry
// twice (two DELETEs of one key) and count it twice. The texts are viewed,
// not copied: the page must outlive the check.
class ListedOnce {
 public:
  void AddKey(std::string_view key, std::string_view id = std::string_view());
  void AddPart(int64_t number);
  void AddFolder(std::string_view prefix);

  // "" when every entry was added once; otherwise the end of the sentence
  // "The reply could not be read: " naming one listed twice. `id_kind` says
  // what the id of a key is ("version", "upload").
  std::string Repeated(const char* id_kind) const;

 private:
  std::vector<std::pair<std::string_view, std::string_view>> keys_;
  std::vector<int64_t> parts_;
  std::vector<std::string_view> folders_;
};
