#include "commands/rmbkt.hpp"

#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/transport_io.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"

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
    PrintS3Error(io.result_data, bucket, true);
    return kStatusFailure;
  }
  platform::ConsolePrintf("Done. Bucket removed: %S\n", bucket.c_str());
  return kStatusSuccess;
}
