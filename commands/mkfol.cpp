/*
 * Makes an empty S3 folder object by passing the arguments, with -f added, to the put command.
 */
#include "commands/mkfol.hpp"

#include "commands/put.hpp"
#include "shell/handler_toolkit.hpp"
#include "shell/help_title.hpp"

void Help_mkfol() {
  PrintCommandHelp("mkfol", "  (create S3 folder at current S3 working location)",
                   {"::         mkfol FOLDER"});
}

int Command_mkfol(CommandArgs args, AWS& aws, int*) {
  if (CheckInvalidOptions(args, 3)) {
    Help_mkfol();
    return kStatusFailure;
  }
  // The -f flag puts put into folder mode, where the typed name becomes the key.
  args.push_back("-f");
  return Command_s3put(args, aws, nullptr);
}
