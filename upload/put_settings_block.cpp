/*
 * Prints the settings block before the selection, one line for each flag that is set or value that
 * is not empty, in a fixed order. Defaults leave no line, so an unchanged run prints little or
 * nothing.
 */
#include "foundation/size_format.hpp"
#include "platform/console_print.hpp"
#include "upload/put_settings.hpp"

namespace {

void Line(bool applies, const char* text) {
  if (applies) platform::ConsolePrintf("%s\n", text);
}

// An empty value prints nothing, so unset strings such as the ACL or MIME type leave no line.
void Value(const char* label, const std::string& value) {
  if (!value.empty()) platform::ConsolePrintf("%s%S\n", label, value.c_str());
}

void PrintMultipart(const PUT_SETTINGS& s) {
  if (!s.multipart) return;
  std::string line = "Using MULTIPART UPLOADS";
  if (s.no_mul_md5) line += " (no MD5 recalc)";
  // A part size of 0 means the default, and then no size is shown.
  if (s.part_size_mb != 0) line += " (part size:" + std::to_string(s.part_size_mb) + "MB)";
  platform::ConsolePrintf("%s\n", line.c_str());
}

void PrintPurge(const PUT_SETTINGS& s) {
  if (!s.purge) return;
  std::string line = "Purge S3 Files: Yes ";
  // The purge limit maps -2 to "never abort", -1 to "abort only if every file in the bucket would
  // go", and any other value N to "abort above N".
  if (s.purge_limit == -2) {
    line += "(never abort)";
  } else if (s.purge_limit == -1) {
    line += "(abort if all files in bucket to be deleted)";
  } else {
    line += "(abort if more than " + std::to_string(s.purge_limit) + " to be deleted)";
  }
  platform::ConsolePrintf("%s\n", line.c_str());
}

}  // namespace

void PrintPutSettings(const PUT_SETTINGS& s) {
  Line(s.simulate, "[SIMULATION]");
  // One thread is the default, so only higher counts are printed.
  if (s.threads > 1) platform::ConsolePrintf("Max. Threads: %d\n", s.threads);
  Line(s.optimize, "Thread Optimization: Yes");
  PrintMultipart(s);
  if (s.max_bandwidth != 0) {
    // The limit is in KB per second. It is widened to 64 bits before the multiplication by 1024,
    // so that large values do not wrap; for example, 512 becomes 524288 bytes.
    platform::ConsolePrintf("Max. Bandwidth: %s/sec\n",
                            FormatSize(static_cast<int64_t>(s.max_bandwidth) * 1024).c_str());
  }
  Value("ACL Canned Permissions: ", s.canned_acl);
  Value("Mime Type: ", s.mime);
  Value("S3 Encryption: ", s.encryption);
  Line(s.local_encryption, "Local Encryption: Yes");
  Value("Storage Class: ", s.storage_class);
  Line(s.regex, "Regular Expression: Yes");
  Line(s.subfolders, "Include Subfolders: Yes");
  Line(s.keep_acl, "Keep ACL: Yes");
  Line(s.keep_meta, "Keep Metadata: Yes");
  Line(s.no_auto_status, "No Auto Status: Yes");
  Line(s.min_output, "Minimal Output: Yes");
  Line(s.stop_on_error, "Stop On First Error: Yes");
  Line(s.no_md5_exist_check, "No MD5 Existence Check: Yes");
  Line(s.move, "Move Files to S3: Yes");
  Line(s.no_bucket_listing, "No Bucket Listing: Yes");
  Line(s.accelerate, "S3 Accelerate: Yes");
  PrintPurge(s);
  // The metadata entries are framed by marker lines, one entry per line.
  if (!s.metadata.empty()) {
    platform::ConsolePrintf("#########\nMETADATA:\n");
    for (const std::string& item : s.metadata) platform::ConsolePrintf("%S\n", item.c_str());
    platform::ConsolePrintf("#########\n");
  }
  Value("Condition: ", s.condition);
  Value("Local Delete: ", s.local_delete_condition);
}
