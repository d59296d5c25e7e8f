#pragma once
#include <string>

namespace platform {

// Where the machine takes its power from, as the kernel's power-supply class
// reports it.
enum class PowerSource {
  kUnreadable,  // no power-supply information at all
  kMains,       // on the mains, or nothing says otherwise (a machine without battery)
  kBattery,     // on battery
  kBatteryLow,  // on battery, charge low or critical
};

// Reads the supplies under folder (normally /sys/class/power_supply).
PowerSource ReadPowerSource(const std::string& folder = "/sys/class/power_supply");

}  // namespace platform
