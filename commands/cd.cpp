/*
 * Handles cd and cd..: the words after the command become one folder location, resolved against
 * the current S3 location, checked with ls -ce, and made current only once that check succeeds.
 */
#include "commands/cd.hpp"

#include "commands/common/command_target.hpp"
#include "commands/ls.hpp"
#include "foundation/path_resolution.hpp"
#include "shell/help_title.hpp"

void Help_cd() {
  PrintCommandHelp("cd", "  (change current S3 working location)",
                   {"::      cd [BUCKET_NAME]/[FOLDER]/"});
}

int Command_cd(CommandArgs args, AWS& aws, int*) {
  const std::string word = args.front();
  args.erase(args.begin());
  // cd.. drops any words typed after it and becomes cd .., so the target is "../".
  if (word == "cd..") args = {".."};
  // Everything after the word is one location, blanks included.
  std::string target = JoinTokens(args);
  if (!target.empty() && target.back() != '/') target += "/";
  const std::string current = GetCurrentS3Location();
  const std::string location = ResolveS3Path(current, target, false);
  if (location == current) return kStatusSuccess;
  int entries = 0;
  // A failed check returns failure and leaves the current location unchanged.
  if (Command_ls({"ls", target, "-ce"}, aws, &entries) != kStatusSuccess) return kStatusFailure;
  SetCurrentS3Location(location);
  return kStatusSuccess;
}
