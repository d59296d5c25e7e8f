#include <string>

#include "foundation/local_paths.hpp"
#include "foundation/path_resolution.hpp"
#include "foundation/s3_paths.hpp"
#include "foundation/wildcards.hpp"
#include "fuzz/fuzz_targets.hpp"

// Typed paths, S3 paths and wildcards as pure text: up to three parts of the
// input, cut at zero bytes. Resolving a resolved path changes nothing.
int FuzzPathHelpers(const uint8_t* data, size_t size) {
  const std::string first = FuzzPart(data, size, 0);
  const std::string second = FuzzPart(data, size, 1);
  const std::string third = FuzzPart(data, size, 2);
  for (const bool backslashes : {false, true}) {
    for (const bool keep_last_part : {false, true}) {
      resolve_path(first, backslashes, keep_last_part);
      append_path_and_resolve(first, second, backslashes, keep_last_part);
    }
    ResolveS3Path(first, second, backslashes);
  }
  const std::string local = ResolveLocalPath(first);
  FuzzCheck(ResolveLocalPath(local) == local);
  AppendLocalPathAndResolve(first, second);
  std::string bucket, folder, name;
  SplitS3Path(first, bucket, folder, name);
  TrimOneSlash(first);
  MergeS3Components(first, second, third);
  HasWildcards(first);
  WildcardMatch(first, second);
  return 0;
}
