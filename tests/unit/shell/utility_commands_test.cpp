/*
 * Checks two utility commands: the address of the update page, built from CORVANTIS_UPDATE_HOST or
 * a default host, and the timestamp command, which prints a file's modification time in UTC and in
 * the local zone.
 */
#include "shell/utility_commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "s3client/aws_client.hpp"

namespace {

TEST(Checkupdates, UpdatePageAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"updates.example.com:8443",
       "https://updates.example.com:8443/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"evil.example/x?y",
       "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"--help", "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
      {"", "https://corvantis.example.org/checkupdates.php?vern=15130000&vert=1.5.13"},
  };
  // A host naming a port is used; an unset or empty value, one holding a path or query, or one
  // starting with a dash gives the default address.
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
  // TZ is saved and put back, with tzset after each change, so the zone set here does not reach
  // later tests.
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  // A zone 5:30 ahead of UTC turns 06:07:08 into 11:37:08 in the second printed line.
  setenv("TZ", "Asia/Kolkata", 1);
  tzset();
  // The command takes a client; one made from empty strings is passed.
  AWS aws("", "", "");
  testing::internal::CaptureStdout();
  const int status = Command_timestamp({"timestamp", path}, aws, nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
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

}  // namespace
