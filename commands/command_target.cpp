/*
 * Resolves a typed target against the current S3 location and splits it into bucket, folder and
 * name; joins command tokens back into one blank-separated text.
 */
#include "commands/command_target.hpp"

#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"

S3Target ResolveS3Target(const std::string& typed, bool keep_last_part) {
  S3Target target;
  target.path = append_path_and_resolve(GetCurrentS3Location(), typed, false, keep_last_part);
  SplitS3Path(target.path, target.bucket, target.folder, target.name);
  return target;
}

std::string JoinTokens(const CommandArgs& args, size_t first) {
  std::string joined;
  for (size_t i = first; i < args.size(); ++i) {
    if (i > first) joined += " ";
    joined += args[i];
  }
  return joined;
}
