/*
 * Reads the put command's options into PUT_SETTINGS in four groups: tuning, transfer, selection
 * and output. Values are clamped as they are read: threads to 1 to 32, part sizes to at most 1000
 * MB, bandwidth to zero or more. ReadPutFlags runs the groups in a fixed order, since the output
 * group consults the simulation flag, then derives the thread-optimisation count.
 */
#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>

#include "foundation/text_lists.hpp"
#include "platform/console_print.hpp"
#include "shell/c_numbers.hpp"
#include "shell/handler_toolkit.hpp"
#include "upload/put_settings.hpp"
#include "upload/storage_class_flags.hpp"

namespace {

constexpr int32_t kMaxThreads = 32;
constexpr uint32_t kMinPartSizeMB = 5;
constexpr uint32_t kMaxPartSizeMB = 1000;
constexpr uint64_t kMegabyte = 1048576;

bool Flag(CommandArgs& args, const char* name) {
  return HasOption(args, name);
}

// A flag whose value may be left out; true when found.
bool FlagWithValue(CommandArgs& args, const char* name, std::string& value) {
  return HasOption(args, name, &value);
}

void ReadTuning(CommandArgs& args, PUT_SETTINGS& s) {
  std::string value;
  if (Flag(args, "#conn_opt")) {
    s.conn_opt = true;
    platform::ConsolePrintf("[#conn_opt activated]\n");
  }
  if (FlagWithValue(args, "#thread_opt", value)) {
    s.thread_opt = true;
    s.thread_opt_n = ParseLong32(value);
    platform::ConsolePrintf("[#thread_opt activated]: %d\n", s.thread_opt_n);
  }
  if (Flag(args, "optimize")) {
    // -optimize turns on both optimisations and zeroes thread_opt_n, even after #thread_opt gave
    // one, so ReadPutFlags derives it from the thread count.
    s.optimize = s.conn_opt = s.thread_opt = true;
    s.thread_opt_n = 0;
  }
}

void ReadTransfer(CommandArgs& args, PUT_SETTINGS& s) {
  std::string value;
  HasOption(args, "cacl", &s.canned_acl);
  HasOption(args, "mime", &s.mime);
  if (FlagWithValue(args, "mul", value)) {
    s.multipart = true;
    const int32_t mb = ParseLong32(value);
    // Values under the minimum, negatives included, become 0, which PartSizeBytes reads as 5 MB;
    // larger ones are capped, so -mul 3 gives 0 and -mul 2000 gives 1000.
    s.part_size_mb = mb < static_cast<int32_t>(kMinPartSizeMB)
                         ? 0
                         : std::min<uint32_t>(static_cast<uint32_t>(mb), kMaxPartSizeMB);
  }
  s.no_mul_md5 = Flag(args, "nomulmd5");
  if (FlagWithValue(args, "t", value)) s.threads = std::clamp(ParseLong32(value), 1, kMaxThreads);
  // Either flag asks for AES256; encryption_flag names the first one found, so with both given it
  // is -e.
  for (const char* flag : {"e", "ec"}) {
    if (!Flag(args, flag)) continue;
    s.encryption = "AES256";
    if (s.encryption_flag.empty()) s.encryption_flag = std::string("-") + flag;
  }
  s.local_encryption = Flag(args, "le");
  // -keep sets both; the narrower flags are looked at only without it.
  if (Flag(args, "keep")) {
    s.keep_acl = s.keep_meta = true;
  } else if (Flag(args, "keep:acl")) {
    s.keep_acl = true;
  } else if (Flag(args, "keep:meta")) {
    s.keep_meta = true;
  }
  ReadStorageClassFlags(args, s.storage_class, s.storage_class_flag);
}

void ReadSelection(CommandArgs& args, PUT_SETTINGS& s) {
  std::string value;
  s.simulate = Flag(args, "sim");
  s.folder_mode = Flag(args, "f");
  s.regex = Flag(args, "r");
  s.subfolders = Flag(args, "s");
  s.move = Flag(args, "move");
  s.only_diff = Flag(args, "onlydiff");
  s.only_newer = Flag(args, "onlynewer");
  s.only_new = Flag(args, "onlynew");
  s.only_existing = Flag(args, "onlyexisting");
  s.no_bucket_listing = Flag(args, "nobucketlisting");
  s.accelerate = Flag(args, "accelerate");
  s.purge = Flag(args, "purge");
  if (FlagWithValue(args, "purgeabort", value)) {
    // -2 and -1 encode never and all; PurgeLimitText turns them back into words.
    if (boost::algorithm::iequals(value, "never")) {
      s.purge_limit = -2;
    } else if (boost::algorithm::iequals(value, "all")) {
      s.purge_limit = -1;
    } else {
      s.purge_limit = ParseLong32(value);
    }
  }
  HasOption(args, "include", &s.include);
  HasOption(args, "exclude", &s.exclude);
  HasOption(args, "rinclude", &s.rinclude);
  HasOption(args, "rexclude", &s.rexclude);
}

void ReadOutput(CommandArgs& args, PUT_SETTINGS& s) {
  std::string value;
  // Only a simulation lists the excluded files; otherwise the flag is left
  // for the invalid-option report.
  if (s.simulate) s.show_excluded = Flag(args, "showexcl");
  s.show_files = Flag(args, "showfiles");
  s.show_delete = Flag(args, "showdelete");
  s.show_local_delete = Flag(args, "showlocaldelete");
  s.no_auto_status = Flag(args, "noautostatus");
  s.min_output = Flag(args, "minoutput");
  if (s.min_output) s.no_auto_status = true;
  if (FlagWithValue(args, "maxb", value)) {
    // A negative limit becomes 0.
    s.max_bandwidth = static_cast<uint32_t>(std::max(0, ParseLong32(value)));
  }
  s.no_md5_exist_check = Flag(args, "nomd5existcheck");
  s.stop_on_error = Flag(args, "stoponerror");
  if (FlagWithValue(args, "meta", value)) {
    // Items are split at | and empty ones dropped.
    SplitString(value, s.metadata, "|", true);
    std::erase_if(s.metadata, [](const std::string& item) { return item.empty(); });
  }
  if (FlagWithValue(args, "cond", value)) {
    // Every single quote becomes a double quote before the condition is stored.
    std::replace(value.begin(), value.end(), '\'', '"');
    s.condition = value;
  }
  if (FlagWithValue(args, "localdelete", value)) {
    s.local_delete = true;
    // Without a value the condition is true, which every file meets.
    s.local_delete_condition = value.empty() ? std::string("true") : value;
  }
}

}  // namespace

uint64_t PUT_SETTINGS::PartSizeBytes() const {
  if (!multipart) return 0;
  // A part_size_mb of 0 is raised to 5 MB: 0 gives 5 × 1048576 = 5242880 bytes, and 16 gives
  // 16777216.
  return (part_size_mb >= kMinPartSizeMB ? part_size_mb : kMinPartSizeMB) * kMegabyte;
}

void ReadPutFlags(CommandArgs& args, PUT_SETTINGS& settings) {
  ReadTuning(args, settings);
  ReadTransfer(args, settings);
  ReadSelection(args, settings);
  ReadOutput(args, settings);
  // With no count given, half the threads are used: -t 8 gives 4, while a single thread leaves it
  // 0.
  if (settings.thread_opt_n == 0 && settings.threads > 1) {
    settings.thread_opt_n = settings.threads / 2;
  }
}

std::string PurgeLimitText(int64_t limit) {
  if (limit == -2) return "never";
  if (limit == -1) return "all";
  return std::to_string(limit);
}
