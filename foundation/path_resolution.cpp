#include "foundation/path_resolution.hpp"

#include <algorithm>
#include <vector>

namespace {

struct RootSplit {
  std::string root;
  std::string rest;
};

// How a path's root is written.
enum class PathGrammar {
  kLocal,  // a drive ("c:"), a network root ("//host/") or a leading separator
  kS3,     // only the leading "/" of the service: "//", "///" and "/" alike
};

RootSplit SplitRoot(const std::string& text, PathGrammar grammar) {
  if (grammar == PathGrammar::kS3) {
    const std::size_t start = text.find_first_not_of('/');
    if (start == 0) return {"", text};
    return {"/", start == std::string::npos ? std::string() : text.substr(start)};
  }
  if (text == "//") return {"//", ""};
  if (text.size() >= 3 && text[0] == '/' && text[1] == '/' && text[2] != '/') {
    const std::size_t end = text.find('/', 2);
    if (end == std::string::npos) return {text, ""};
    return {text.substr(0, end + 1), text.substr(end + 1)};
  }
  if (!text.empty() && text[0] == '/') return {"/", text.substr(1)};
  const std::string head = text.substr(0, text.find('/'));
  const std::size_t colon = head.find(':');
  if (colon == std::string::npos) return {"", text};
  std::size_t root_end = colon + 1;
  if (root_end < text.size() && text[root_end] == '/') ++root_end;
  return {text.substr(0, root_end), text.substr(root_end)};
}

// Every piece between slashes, the empty ones included: "a//b" gives "a",
// "" and "b".
std::vector<std::string> EveryPiece(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('/', start);
    if (end == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Resolves the text after the root: "." stays, ".." goes up (never into the
// root). In a local path runs of '/' separate as one; in an S3 path only the
// slashes before the bucket name do, and after it an empty piece is part of
// the key ("a//b.txt" and "a/b.txt" are two objects). A trailing '/', a
// last "." or an empty last name makes the result a folder.
std::string ResolveSlashes(const std::string& text, PathGrammar grammar) {
  const RootSplit split = SplitRoot(text, grammar);
  std::vector<std::string> pieces = EveryPiece(split.rest);
  if (pieces.back().empty()) pieces.pop_back();  // the trailing '/' of a folder
  std::vector<std::string> names;
  bool last_is_dot = false;
  for (const std::string& piece : pieces) {
    if (piece.empty() && (grammar == PathGrammar::kLocal || names.empty())) continue;
    last_is_dot = piece == ".";
    if (last_is_dot) continue;
    if (piece == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.push_back(piece);
  }
  std::string out = split.root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '/';
    out += names[i];
  }
  const bool folder = !text.empty() && text.back() == '/';
  if (!names.empty() && (folder || last_is_dot || names.back().empty())) out += '/';
  return out;
}

// The text after the last '/' is set aside unresolved with keep_last_part.
// A backslash separates in local paths only.
std::string ResolveKeepingLastPart(const std::string& path, bool keep_last_part,
                                   PathGrammar grammar) {
  std::string text = path;
  std::string kept;
  if (keep_last_part) {
    const std::size_t last = path.rfind('/');
    if (last != std::string::npos) {
      kept = path.substr(last + 1);
      text = path.substr(0, last + 1);
    }
  }
  if (grammar == PathGrammar::kLocal) std::replace(text.begin(), text.end(), '\\', '/');
  return ResolveSlashes(text, grammar) + kept;
}

}  // namespace

std::string resolve_path(const std::string& path, bool backslashes, bool keepLastPart) {
  std::string out = ResolveKeepingLastPart(path, keepLastPart, PathGrammar::kLocal);
  if (backslashes && !keepLastPart) std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string append_path_and_resolve(const std::string& base, const std::string& tail,
                                    bool backslashes, bool keepLastPart) {
  if (keepLastPart) backslashes = false;
  const char separator = backslashes ? '\\' : '/';
  std::string joined = base;
  if (!base.empty() && base.back() != separator && !tail.empty() && tail.front() != separator) {
    joined += separator;
  }
  joined += tail;
  return resolve_path(joined, backslashes, keepLastPart);
}

std::string ResolveS3Path(const std::string& location, const std::string& typed,
                          bool keep_last_part) {
  if (location.empty()) return ResolveKeepingLastPart(typed, keep_last_part, PathGrammar::kS3);
  // A leading '/' typed below the top is no root and makes no empty piece.
  std::string joined = location;
  if (joined.back() != '/' && !typed.empty()) joined += '/';
  const std::size_t start = typed.find_first_not_of('/');
  if (start != std::string::npos) joined += typed.substr(start);
  return ResolveKeepingLastPart(joined, keep_last_part, PathGrammar::kS3);
}
