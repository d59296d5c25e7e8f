#include "commands/rmbkt.hpp"

#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/transport_io.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"
#include "shell/typed_s3_path.hpp"

namespace {

// The del line that empties the bucket, typed where the prompt stands now:
// targets are read from the current location, so another bucket is reached
// with "../" from inside one.
std::string EmptyingAdvice(const std::string& bucket) {
  const std::string folder = "/" + bucket + "/";
  const std::string target = TypedS3Path(folder, "*", folder + "*", false);
  if (target.empty()) return "Delete its objects and their versions first (del -s -inclversions)";
  return "Delete its objects and their versions first: del " + target + " -s -inclversions";
}

}  // namespace

void Help_rmbkt() {
  PrintCommandHelp("rmbkt", "  (remove bucket. Bucket must be empty)",
                   {"::         rmbkt BUCKET_NAME"});
}

int Command_rmbkt(CommandArgs args, AWS& aws, int*) {
  if (CheckInvalidOptions(args, 2)) {
    Help_rmbkt();
    return kStatusFailure;
  }
  if (args.size() < 2) {
    Help_rmbkt();
    return kStatusSuccess;
  }
  const std::string& bucket = args[1];
  AWS_IO io;
  // No Esc watcher runs here, but Ctrl-C and a request to end the program
  // set the abort flag: a hanging request must not hold them up.
  io.SetAbortFlagPtr(aws.GetAbortFlag());
  aws.DeleteBucket(bucket, io);
  if (io.RequestFailure()) {
    if (io.result_data.s3_error_code == "BucketNotEmpty") {
      io.result_data.extra_info = EmptyingAdvice(bucket);
    }
    PrintS3Error(io.result_data, bucket, true);
    return kStatusFailure;
  }
  platform::ConsolePrintf("Done. Bucket removed: %S\n", bucket.c_str());
  return kStatusSuccess;
}
