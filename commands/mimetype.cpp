/*
 * Prints the Content-Type that GetMimeType picks for the given file name. Without a name it fails
 * and prints nothing.
 */
#include "commands/mimetype.hpp"
#include "foundation/mime_types.hpp"
#include "platform/console_print.hpp"

int Command_mimetype(CommandArgs args, AWS&, int*) {
  if (args.size() < 2) return kStatusFailure;
  platform::ConsolePrintf("Content-Type: \"%S\"\n", GetMimeType(args[1]).c_str());
  return kStatusSuccess;
}
