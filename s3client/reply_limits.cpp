/*
 * Turns a reply fault into the reason a reply was refused, and sorts faults into those that make a
 * text malformed XML and those found in well-formed text. ReplyFaultText gives the end of a
 * sentence, filling in the detail CheckXmlReply found where the fault has one.
 * BreaksWellFormedness lets a caller tell a broken text from a well-formed reply that is still
 * refused.
 */
#include "s3client/reply_limits.hpp"

#include "foundation/display_text.hpp"

std::string ReplyFaultText(ReplyFault fault, const std::string& detail) {
  switch (fault) {
    case ReplyFault::kDocumentType:
      return "it declares a document type (<!DOCTYPE>), which no reply of the service does";
    case ReplyFault::kUndefinedEntity:
      // Without a detail, the sentence names no entity; a detail is passed through DisplayText
      // before it is shown.
      return detail.empty()
                 ? "it refers to an entity that XML does not define"
                 : "it refers to the entity " + DisplayText(detail) + ", which XML does not define";
    case ReplyFault::kBadCharacterReference:
      return detail.empty() ? "it holds a character reference to no character XML allows"
                            : "it holds the character reference " + DisplayText(detail) +
                                  ", which names no character XML allows";
    case ReplyFault::kAfterDocumentElement:
      // Only the exact detail "element" picks the second-element wording; any other detail, an
      // empty one included, reads as trailing text.
      return detail == "element" ? "it holds a second element after its document element"
                                 : "it holds text after its document element";
    case ReplyFault::kForbiddenCharacter:
      // The character and byte details go in as given, without DisplayText, as do the namespace
      // and encoding details below.
      return "it holds the character " + detail + ", which XML does not allow";
    case ReplyFault::kNotUtf8:
      return "it holds bytes that are not UTF-8 text (" + detail + ")";
    case ReplyFault::kUndeclaredPrefix:
      return detail.empty() ? "it uses a namespace prefix that it does not declare"
                            : "it names " + DisplayText(detail) +
                                  " with a namespace prefix that it does not declare";
    case ReplyFault::kForeignNamespace:
      return "it names " + detail + ", which is not the namespace of S3 replies";
    case ReplyFault::kOtherEncoding:
      return "the service sent " + detail + " text; replies are read as UTF-8";
    case ReplyFault::kTooLarge:
      // Shifting right by 20 turns bytes into whole MiB, so 16 << 20 bytes reads as "16 MiB".
      return "it is larger than " + std::to_string(kMaxTreeReplyBytes >> 20) + " MiB";
    case ReplyFault::kTooDeep:
      return "its elements nest deeper than " + std::to_string(kMaxReplyNesting) + " levels";
    case ReplyFault::kTooManyNodes:
      return "it holds more than " + std::to_string(kMaxReplyNodes) + " elements and texts";
    case ReplyFault::kTooManyAttributes:
      return "it holds more than " + std::to_string(kMaxReplyAttributes) +
             " attributes and namespace declarations";
    case ReplyFault::kLongNamespace:
      return "it declares a namespace longer than " + std::to_string(kMaxReplyNamespaceBytes) +
             " bytes";
    // These two give an empty text, which SetUnreadableReplyError takes as no refusal.
    case ReplyFault::kNone:
    case ReplyFault::kMalformed:
      break;
  }
  return std::string();
}

bool BreaksWellFormedness(ReplyFault fault) {
  switch (fault) {
    case ReplyFault::kMalformed:
    case ReplyFault::kUndefinedEntity:
    case ReplyFault::kBadCharacterReference:
    case ReplyFault::kAfterDocumentElement:
    case ReplyFault::kForbiddenCharacter:
    case ReplyFault::kNotUtf8:
    case ReplyFault::kUndeclaredPrefix:
      return true;
    case ReplyFault::kNone:
    case ReplyFault::kTooLarge:
    case ReplyFault::kTooDeep:
    case ReplyFault::kTooManyNodes:
    case ReplyFault::kTooManyAttributes:
    case ReplyFault::kLongNamespace:
    case ReplyFault::kDocumentType:
    case ReplyFault::kForeignNamespace:
    case ReplyFault::kOtherEncoding:
      break;
  }
  return false;
}
