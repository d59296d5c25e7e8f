/*
 * Decides where the machine draws its power by walking each entry of the kernel's power-supply
 * folder. An online mains or USB supply means mains, a discharging battery means battery, and
 * BatteryIsLow turns that into low from the kernel's level text or, failing that, from the
 * percentage. ReadLine gives the first line of a file, or an empty string when the file cannot be
 * opened, so a missing attribute simply matches nothing.
 */
#include "platform/power_status.hpp"

#include <dirent.h>

#include <fstream>

namespace platform {

namespace {

std::string ReadLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Below this charge Windows reports a low battery.
constexpr int kLowChargePercent = 33;

bool BatteryIsLow(const std::string& supply) {
  const std::string level = ReadLine(supply + "/capacity_level");
  if (level == "Low" || level == "Critical") return true;
  const std::string capacity = ReadLine(supply + "/capacity");
  // Only plain digit strings reach stoi, so it cannot throw; an empty, signed or fractional text
  // counts as not low.
  if (capacity.empty() || capacity.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  // At most three digits keeps stoi within int range: "5" is low, "100" is not, and a four-digit
  // text counts as not low.
  return capacity.size() < 4 && std::stoi(capacity) < kLowChargePercent;
}

}  // namespace

PowerSource ReadPowerSource(const std::string& folder) {
  DIR* supplies = ::opendir(folder.c_str());
  if (supplies == nullptr) return PowerSource::kUnreadable;
  bool mains_online = false;
  bool discharging = false;
  bool low = false;
  while (const dirent* entry = ::readdir(supplies)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string supply = folder + "/" + name;
    const std::string type = ReadLine(supply + "/type");
    if (type == "Mains" || type == "USB") {
      mains_online = mains_online || ReadLine(supply + "/online") == "1";
    } else if (type == "Battery" && ReadLine(supply + "/status") == "Discharging") {
      discharging = true;
      low = low || BatteryIsLow(supply);
    }
  }
  ::closedir(supplies);
  // Any online mains supply wins over the batteries, and with no discharging battery (a charging
  // one, or none at all) the answer is mains too.
  if (mains_online || !discharging) return PowerSource::kMains;
  return low ? PowerSource::kBatteryLow : PowerSource::kBattery;
}

}  // namespace platform
