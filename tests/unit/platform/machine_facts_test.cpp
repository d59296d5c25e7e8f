/*
 * Checks machine queries: running process names, IPv4 interface addresses, IPv4 name resolution,
 * and the power source read from a folder of per-supply subfolders holding one-value files, which
 * the fixture builds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/host_addresses.hpp"
#include "platform/power_status.hpp"
#include "platform/process_names.hpp"
#include "unit/test_support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(MachineFacts, ProcessesAndAddresses) {
  std::vector<std::string> names;
  ASSERT_TRUE(platform::RunningProcessNames(names));
  // The test's own executable must be among the names.
  EXPECT_TRUE(Contains(names, fs::read_symlink("/proc/self/exe").filename().string()));

  std::vector<std::string> addresses;
  EXPECT_TRUE(platform::InterfaceIPv4Addresses(addresses));
  EXPECT_TRUE(Contains(addresses, "127.0.0.1"));
  // The call appends to the list and reports whether it added anything, so a second call over the
  // same list adds no duplicates and returns false.
  const std::size_t before = addresses.size();
  EXPECT_FALSE(platform::InterfaceIPv4Addresses(addresses));  // nothing new
  EXPECT_EQ(addresses.size(), before);

  std::vector<std::string> resolved;
  // A numeric name needs no hosts file or name server: a minimal system
  // (a fresh chroot, a container) may resolve nothing else.
  EXPECT_TRUE(platform::ResolveHostIPv4("127.0.0.1", resolved));
  EXPECT_TRUE(Contains(resolved, "127.0.0.1"));
  // An unresolvable name and an empty one both report failure.
  EXPECT_FALSE(platform::ResolveHostIPv4("no-such-host.invalid", resolved));
  EXPECT_FALSE(platform::ResolveHostIPv4("", resolved));
}

class PowerSupplies : public testing::Test {
 protected:
  void Supply(const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& files) {
    // Calling it again for the same supply adds or overwrites files in that subfolder.
    fs::create_directories(folder_ / name);
    for (const auto& [file, value] : files) std::ofstream(folder_ / name / file) << value << "\n";
  }

  // Members are built in declaration order, so temp_ must come before folder_, which takes its
  // path.
  test_support::TempFolder temp_{"corvantis-power"};
  const fs::path folder_{temp_.Path()};
};

TEST_F(PowerSupplies, Sources) {
  using platform::PowerSource;
  // A missing folder is unreadable, while a folder without supplies counts as mains.
  EXPECT_EQ(platform::ReadPowerSource((folder_ / "missing").string()), PowerSource::kUnreadable);
  EXPECT_EQ(platform::ReadPowerSource(folder_.string()), PowerSource::kMains);
  Supply("BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "50"}});
  EXPECT_EQ(platform::ReadPowerSource(folder_.string()), PowerSource::kBattery);
  Supply("BAT0", {{"capacity_level", "Low"}});
  EXPECT_EQ(platform::ReadPowerSource(folder_.string()), PowerSource::kBatteryLow);
  // An online mains supply outranks the battery.
  Supply("AC", {{"type", "Mains"}, {"online", "1"}});
  EXPECT_EQ(platform::ReadPowerSource(folder_.string()), PowerSource::kMains);
}

TEST_F(PowerSupplies, LowChargeWithoutLevel) {
  // Without a capacity_level file, a 10 percent charge alone makes it low, and offline mains does
  // not change that.
  Supply("BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "10"}});
  Supply("AC", {{"type", "Mains"}, {"online", "0"}});
  EXPECT_EQ(platform::ReadPowerSource(folder_.string()), platform::PowerSource::kBatteryLow);
}

}  // namespace
