/*
 * Prints when a local file was last written, in UTC and in local time. A missing argument fails
 * without output, and any exception while reading the time prints a message and fails.
 */
#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>
#include <iostream>

#include "commands/timestamp.hpp"

int Command_timestamp(CommandArgs args, AWS&, int*) {
  if (args.size() < 2) return kStatusFailure;
  try {
    const std::time_t written =
        boost::filesystem::last_write_time(boost::filesystem::path(args[1]));
    const boost::posix_time::ptime utc = boost::posix_time::from_time_t(written);
    using LocalAdjustor = boost::date_time::c_local_adjustor<boost::posix_time::ptime>;
    // from_time_t takes the stamp as UTC; the adjustor converts it by the C library's local-time
    // rules.
    const boost::posix_time::ptime local = LocalAdjustor::utc_to_local(utc);
    std::cout << "UTC: " << boost::posix_time::to_simple_string(utc) << "\n";
    std::cout << "In your timezone: " << boost::posix_time::to_simple_string(local) << "\n";
  } catch (const std::exception&) {
    std::cout << "Can't retrieve timestamp.\n";
    return kStatusFailure;
  }
  return kStatusSuccess;
}
