#include <string_view>

#include "s3client/reply_limits.hpp"

// The JSON tree parser descends once per "[" or "{". Outside strings every
// bracket it reads is one of those; a quote it would not take as the start of
// a string stops it with an error anyway, so counting brackets outside
// strings never counts fewer levels than it descends.
ReplyFault CheckJsonReply(std::string_view json) {
  if (json.size() > kMaxTreeReplyBytes) return ReplyFault::kTooLarge;
  int depth = 0;
  std::size_t nodes = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxReplyNesting) return ReplyFault::kTooDeep;
    } else if (c == ']' || c == '}') {
      --depth;
    }
    // Every value of an array or object follows a bracket or a comma.
    if ((c == '[' || c == '{' || c == ',') && ++nodes > kMaxReplyNodes) {
      return ReplyFault::kTooManyNodes;
    }
  }
  return ReplyFault::kNone;
}
