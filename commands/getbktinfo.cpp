/*
 * Runs getbktinfo. It picks which bucket configuration sub-resources to fetch by matching the
 * options against S3_BUCKET_SUBRESOURCES, taking all of them with -all or when none is named. It
 * fetches each chosen index through PrintBucketSubResource. Each reply is re-printed as indented
 * JSON unless -orig is given or the reply does not parse; then the body is shown as received. A
 * failed sub-resource marks the status as failed and the loop goes on, but an aborted transfer
 * ends it.
 */
#include "commands/getbktinfo.hpp"

#include <array>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <iostream>
#include <sstream>

#include "foundation/display_text.hpp"
#include "platform/console_color.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/bucket_subresources.hpp"
#include "s3client/reply_limits.hpp"
#include "s3client/xml_tree.hpp"
#include "shell/console_colors.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/key_watcher.hpp"

namespace {

// The position of the policy in S3_BUCKET_SUBRESOURCES. It is the one sub-resource whose reply is
// parsed as JSON rather than XML.
constexpr size_t kPolicyIndex = 3;
// libcurl's code for a transfer cancelled from a callback. It is checked after each request to
// skip the remaining sub-resources.
constexpr int32_t kCurlAbortedByCallback = 42;

}  // namespace

void Help_getbktinfo() {
  PrintCommandHelp("getbktinfo", "  (get bucket information)",
                   {"::              getbktinfo BUCKET_NAME [-acl] [-cors] [-lifecycle] [-policy]",
                    "::                         [-location] [-logging] [-notification] [-tagging]",
                    "::                         [-requestPayment] [-versioning] [-website]",
                    "::                         [-accelerate] [-encryption] [-all] [-orig]"});
}

// Any exception from the readers or from write_json yields false, so the caller falls back to the
// raw body. out is written only on success.
bool PrettyPrintSubResource(const std::string& body, bool is_json, std::string& out) {
  try {
    XmlTree tree;
    if (is_json) {
      // The parser recurses once per nesting level: a reply nested too deep
      // (or too large) is printed as it came.
      if (CheckJsonReply(body) != ReplyFault::kNone) return false;
      std::istringstream in(body);
      boost::property_tree::read_json(in, tree);
    } else if (!ParseXmlTreeWithAttributes(body, tree)) {
      return false;
    }
    std::ostringstream printed;
    boost::property_tree::write_json(printed, tree, true);
    out = printed.str();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int32_t PrintBucketSubResource(const std::string& name, AWS& aws, const std::string& bucket,
                               size_t index, AWS_RESULT_DATA& result, HttpHandle* holder,
                               bool raw) {
  // One result is shared by every call in the loop, so it is cleared before each request.
  // Otherwise an earlier failure would be reported again.
  result.Reset();
  std::cout << SetStreamColor(platform::kColorBrightYellow) << bucket << " : " << name
            << SetStreamColor(platform::kColorWhite) << "\n";
  const std::string body = aws.GetBucketSubresource(bucket, index, result, holder);
  int32_t status = 0;
  if (result.RequestFailure()) {
    PrintS3Error(result, bucket, true);
    status = 1;
  } else {
    std::string pretty;
    // The index decides the parser: index 3 (kPolicyIndex) reads JSON, and e.g. index 0 reads XML.
    if (!raw && PrettyPrintSubResource(body, index == kPolicyIndex, pretty)) {
      std::cout << DisplayDocument(pretty);
    } else {
      // The raw body, or a reply that did not parse, is printed with an added newline.
      std::cout << DisplayDocument(body) << "\n";
    }
  }
  std::cout << "\n";
  std::cout.flush();
  return status;
}

int Command_getbktinfo(CommandArgs args, AWS& aws, int*) {
  args.erase(args.begin());
  const bool raw = HasOption(args, "orig");
  bool all = HasOption(args, "all");
  // One flag per sub-resource, all false at first; any records whether at least one was named.
  std::array<bool, S3_BUCKET_SUBRESOURCES.size()> selected{};
  bool any = false;
  for (size_t i = 0; i < selected.size(); ++i) {
    selected[i] = HasOption(args, S3_BUCKET_SUBRESOURCES[i]);
    any = any || selected[i];
  }
  if (CheckInvalidOptions(args, 1)) {
    Help_getbktinfo();
    return kStatusFailure;
  }
  // Naming no sub-resource is the same as -all: e.g. "getbktinfo mybucket" prints every
  // sub-resource.
  if (!any) all = true;
  // Exactly one token, the bucket name, must remain.
  if (args.size() != 1) {
    Help_getbktinfo();
    return kStatusFailure;
  }
  const std::string bucket = args[0];
  CKeyWatcher watcher(aws.GetAbortFlag());
  AWS_RESULT_DATA result;
  int status = kStatusSuccess;
  for (size_t i = 0; i < selected.size(); ++i) {
    if (!all && !selected[i]) continue;
    // No holder: the client's kept handle serves these requests, on the
    // connection the previous command left open.
    if (PrintBucketSubResource(S3_BUCKET_SUBRESOURCES[i], aws, bucket, i, result, nullptr, raw)) {
      status = kStatusFailure;
    }
    // Other failures only set the status, so the following sub-resources are still fetched.
    if (result.transport_error_code == kCurlAbortedByCallback) break;
  }
  return status;
}
