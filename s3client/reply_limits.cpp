#include "s3client/reply_limits.hpp"

std::string ReplyFaultText(ReplyFault fault) {
  switch (fault) {
    case ReplyFault::kTooLarge:
      return "it is larger than " + std::to_string(kMaxTreeReplyBytes >> 20) + " MiB";
    case ReplyFault::kTooDeep:
      return "its elements nest deeper than " + std::to_string(kMaxReplyNesting) + " levels";
    case ReplyFault::kTooManyNodes:
      return "it holds more than " + std::to_string(kMaxReplyNodes) + " elements and texts";
    case ReplyFault::kNone:
    case ReplyFault::kMalformed:
      break;
  }
  return std::string();
}
