#include "s3client/reply_value_checks.hpp"

#include <cerrno>
#include <cstdlib>

#include "foundation/display_text.hpp"
#include "s3client/reply_limits.hpp"

namespace {

constexpr const char* kRefused = "The reply could not be read: ";

bool HoldsNul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

bool RefuseNul(const std::string& text, const char* what, AWS_RESULT_DATA& result) {
  if (!HoldsNul(text)) return false;
  result.SetInternalError(kInternalErrorUnreadableReply, std::string(kRefused) + "it lists " +
                                                             what + " holding a NUL character: '" +
                                                             DisplayText(text) + "'.");
  return true;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// False when the entry (an object, version, upload or part) is refused.
bool CheckEntry(const XmlTree& entry, AWS_RESULT_DATA& result) {
  const std::string key = XmlText(entry, "Key");
  if (RefuseNul(key, "a key", result)) return false;
  const XmlTree* size = XmlChild(entry, "Size");
  if (size == nullptr) return true;
  const int64_t bytes = XmlInt64(size->data());
  if (bytes >= 0 && static_cast<uint64_t>(bytes) <= kMaxObjectBytes) return true;
  const std::string part = XmlText(entry, "PartNumber");
  const std::string what = part.empty() ? "'" + DisplayText(key) + "'" : "part " + part;
  SetImpossibleSizeError(result, what, Trimmed(size->data()));
  return false;
}

}  // namespace

void SetImpossibleSizeError(AWS_RESULT_DATA& result, const std::string& what,
                            const std::string& size_text) {
  result.SetInternalError(kInternalErrorUnreadableReply,
                          std::string(kRefused) + "it gives " + what + " a size of " +
                              DisplayText(size_text) +
                              " bytes, which no object can have (at most " +
                              std::to_string(kMaxObjectBytes >> 40) + " TiB).");
}

bool CheckListingPage(const XmlTree& page, AWS_RESULT_DATA& result) {
  const XmlTree* root = XmlDocumentElement(page);
  if (root == nullptr) return true;
  for (const char* marker :
       {"NextMarker", "NextKeyMarker", "NextVersionIdMarker", "NextUploadIdMarker"}) {
    if (RefuseNul(XmlText(*root, marker), "a marker", result)) return false;
  }
  for (const auto& [name, child] : *root) {
    if (name == "CommonPrefixes") {
      for (const auto& [inner, prefix] : child) {
        if (inner == "Prefix" && RefuseNul(prefix.data(), "a folder", result)) return false;
      }
    } else if (!child.empty() && !CheckEntry(child, result)) {
      return false;
    }
  }
  return true;
}

bool ReadObjectSize(const std::string& text, uint64_t& size) {
  const std::string digits = Trimmed(text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || value > kMaxObjectBytes) return false;
  size = value;
  return true;
}
