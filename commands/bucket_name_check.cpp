#include "commands/bucket_name_check.hpp"

#include "foundation/display_text.hpp"
#include "platform/console_print.hpp"

namespace {

bool BreaksRequestTarget(unsigned char c) {
  return c <= 0x20 || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '\\';
}

}  // namespace

bool RefuseUnusableBucketName(const std::string& bucket) {
  // "." and ".." are path steps: the request would go to the service root.
  bool refused = bucket == "." || bucket == "..";
  for (const char c : bucket)
    refused = refused || BreaksRequestTarget(static_cast<unsigned char>(c));
  if (refused) platform::ConsolePrintf("Invalid bucket name: %S\n", DisplayText(bucket).c_str());
  return refused;
}
