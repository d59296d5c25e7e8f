#pragma once
#include <string>

#include "s3client/reply_buffer.hpp"
#include "s3client/result_data.hpp"
#include "s3client/xml_tree.hpp"

// A successful reply is the one document its request asks for, or it is no
// answer to that request: a listing page that is empty, not XML or another
// kind of document would otherwise read as an empty folder.

// What a reply is, for a message: "an empty reply", "text that is not XML",
// "a ListBucketResult document", "an Error document (CODE - MESSAGE)".
std::string DescribeReply(const std::string& text);

// "a" or "an" and the name, as a sentence names a document.
std::string WithArticle(const std::string& name);

// Reads the reply of a successful request into the tree when it is one
// whole document whose root element is `root` and whose fields each read one
// way (see reply_field_checks.hpp). Otherwise (a reply past the bounds of a
// reply, an empty one, text that is not XML or not one whole document, a
// document of another kind, a field with no single reading) the result
// becomes the internal error that says what came back, and false is
// returned.
bool ReadReplyDocument(const ReplyBuffer& reply, const std::string& root, XmlTree& tree,
                       AWS_RESULT_DATA& result);
bool ReadReplyDocument(const std::string& text, const std::string& root, XmlTree& tree,
                       AWS_RESULT_DATA& result);
