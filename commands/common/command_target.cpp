#include "commands/common/command_target.hpp"

#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/wildcards.hpp"

S3Target ResolveS3Target(const std::string& typed, bool keep_last_part) {
  S3Target target;
  target.path = ResolveS3Path(GetCurrentS3Location(), typed, keep_last_part);
  SplitS3Path(target.path, target.bucket, target.folder, target.name);
  return target;
}

ObjectSelection SelectObjects(const S3Target& target, bool regex, bool recursive, bool listed) {
  ObjectSelection selection;
  selection.pattern = target.name;
  selection.recursive = recursive;
  selection.regex = regex;
  if (regex || HasWildcards(target.Key())) return selection;
  selection.single = !listed;
  selection.recursive = false;
  // An exact name narrows the listing to that key. No name would keep the
  // whole folder: only the marker object, whose name is empty, may stay.
  if (target.name.empty()) {
    selection.pattern = "^$";
    selection.regex = true;
  }
  return selection;
}

std::string JoinTokens(const CommandArgs& args, size_t first) {
  std::string joined;
  for (size_t i = first; i < args.size(); ++i) {
    if (i > first) joined += " ";
    joined += args[i];
  }
  return joined;
}
