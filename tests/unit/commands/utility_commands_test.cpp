/*
 * Checks three commands that need no service behind them: the update page address built from the
 * update-host environment variable, the UTC and local modification time that timestamp prints for
 * a file, and the part size and multipart ETag that md5 prints for a local file. Each test clears
 * or restores the environment variables it changes and removes its temporary files, so later tests
 * do not see them.
 */
#include "commands/checkupdates.hpp"
#include "commands/md5.hpp"
#include "commands/timestamp.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "foundation/hashes.hpp"
#include "s3client/aws_client.hpp"

namespace {

TEST(Checkupdates, UpdatePageAddress) {
  // A host with a port is taken as it is. One carrying a path or query, one that looks like an
  // option, or an empty one falls back to the default page, as does an unset variable.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"updates.example.com:8443",
       "https://updates.example.com:8443/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"evil.example/x?y",
       "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"--help", "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"", "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
  };
  for (const auto& [host, address] : cases) {
    if (host == nullptr) {
      unsetenv("CORVANTIS_UPDATE_HOST");
    } else {
      setenv("CORVANTIS_UPDATE_HOST", host, 1);
    }
    EXPECT_EQ(UpdatePageAddress(), address) << (host ? host : "(unset)");
  }
  unsetenv("CORVANTIS_UPDATE_HOST");
}

TEST(Timestamp, PrintsUtcAndLocalTime) {
  char path[] = "/tmp/corv-ts-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  utimbuf times{};
  times.actime = times.modtime = 1709618828;  // 2024-03-05 06:07:08 UTC
  ASSERT_EQ(utime(path, &times), 0);
  // The old TZ is copied before setenv, since the pointer getenv returns may not stay valid once
  // the environment changes. An unset TZ is told apart by the null pointer, not by the copy.
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  // This zone is five and a half hours ahead of UTC with no daylight saving, so 06:07:08 UTC must
  // print as 11:37:08 whatever the machine's own zone is. tzset makes the C library read TZ again.
  setenv("TZ", "Asia/Kolkata", 1);
  tzset();
  AWS aws("", "", "");
  testing::internal::CaptureStdout();
  const int status = Command_timestamp({"timestamp", path}, aws, nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  // TZ is restored and the file removed before the checks run, so a failed check cannot leave
  // later tests in the changed zone.
  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  unlink(path);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(printed, "UTC: 2024-Mar-05 06:07:08\nIn your timezone: 2024-Mar-05 11:37:08\n");
}

// The ETag S3 gives a file uploaded in parts, worked out here from the parts.
std::string ExpectedETag(const std::string& content, size_t part_size) {
  // Each part's raw 16-byte digest is appended, not its hex text. The ETag is the hex MD5 of that
  // concatenation, then a dash and the part count. For 10 MiB in 5 MiB parts that is two digests,
  // 32 bytes, and the suffix -2. Empty content gives zero parts, the digest of nothing and -0.
  std::string part_digests;
  size_t parts = 0;
  for (size_t start = 0; start < content.size(); start += part_size, ++parts) {
    unsigned char digest[16];
    const std::string part = content.substr(start, part_size);
    CalculateMD5(digest, part.data(), part.size());
    part_digests.append(reinterpret_cast<const char*>(digest), 16);
  }
  unsigned char digest[16];
  CalculateMD5(digest, part_digests.data(), part_digests.size());
  return Hash2String(digest, 16) + "-" + std::to_string(parts);
}

TEST(Md5, MultipartPartSizesAndETags) {
  char path[] = "/tmp/corv-md5-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string content(10 * 1048576, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) >> 7);
  std::ofstream(path, std::ios::binary) << content;

  // A bare -mul, a value below 5, or one that is not a number all give 5 MB parts. The option is
  // also matched with a slash and in capitals. 2000 is held to 1000 MB, which here makes a single
  // part holding the whole file.
  const std::tuple<const char*, int, std::string> cases[] = {
      {"-mul", 5, ExpectedETag(content, 5 * 1048576)},
      {"-mul:3", 5, ExpectedETag(content, 5 * 1048576)},
      {"/MUL:6", 6, ExpectedETag(content, 6 * 1048576)},
      {"-mul:abc", 5, ExpectedETag(content, 5 * 1048576)},
      {"-mul:2000", 1000, ExpectedETag(content, 1000 * 1048576)},
  };
  AWS aws("", "", "");
  for (const auto& [flag, megabytes, etag] : cases) {
    testing::internal::CaptureStdout();
    const int status = Command_md5({"md5", path, flag}, aws, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << flag;
    const std::string parts = etag.substr(etag.find('-') + 1);
    const std::string line = "Multipart MD5 (part size=" + std::to_string(megabytes) +
                             "MB, parts=" + parts + "): \"" + etag + "\"\n";
    EXPECT_NE(printed.find("Part size: " + std::to_string(megabytes) + "MB\n" + line),
              std::string::npos)
        << flag << "\n"
        << printed;
  }
  // The 32 hex digits and the dash take the first 33 characters, so what follows is the part
  // count: 10 MiB in 5 MiB parts gives 2.
  EXPECT_EQ(ExpectedETag(content, 5 * 1048576).substr(33), "2");
  unlink(path);
}

}  // namespace
