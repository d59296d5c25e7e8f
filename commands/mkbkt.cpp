#include "commands/mkbkt.hpp"

#include "platform/console_print.hpp"
#include "s3client/aws_client.hpp"
#include "s3client/transport_io.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"

void Help_mkbkt() {
  PrintCommandHelp("mkbkt", "  (create new bucket)",
                   {"::         mkbkt BUCKET_NAME [-region:REGION]"});
}

int Command_mkbkt(CommandArgs args, AWS& aws, int*) {
  std::string region;
  HasOption(args, "region", &region);
  if (CheckInvalidOptions(args, 2)) {
    Help_mkbkt();
    return kStatusFailure;
  }
  if (args.size() < 2) {
    Help_mkbkt();
    return kStatusSuccess;
  }
  const std::string& bucket = args[1];
  AWS_IO io;
  // No Esc watcher runs here, but Ctrl-C and a request to end the program
  // set the abort flag: a hanging request must not hold them up.
  io.SetAbortFlagPtr(aws.GetAbortFlag());
  aws.CreateBucket(bucket, region, io);
  if (io.RequestFailure()) {
    PrintS3Error(io.result_data, bucket, true);
    return kStatusFailure;
  }
  platform::ConsolePrintf("Done. Bucket created: %S\n", bucket.c_str());
  return kStatusSuccess;
}
