#include "commands/mimetype.hpp"
#include "foundation/mime_types.hpp"
#include "platform/console_print.hpp"
#include "shell/help_title.hpp"

void Help_mimetype() {
  PrintCommandHelp("mimetype", "  (Content-Type that put gives a file)",
                   {"::            mimetype FILE",
                    "::", "::    Only the name's extension counts; the file need not exist."});
}

int Command_mimetype(CommandArgs args, AWS&, int*) {
  if (args.size() < 2) return kStatusFailure;
  platform::ConsolePrintf("Content-Type: \"%S\"\n", GetMimeType(args[1]).c_str());
  return kStatusSuccess;
}
