#pragma once
#include <string>

namespace platform {

// How an opening with the desktop's default application went.
enum class DesktopOpening {
  kOpened,    // xdg-open handed it over (or was still busy after a few seconds)
  kNoOpener,  // no xdg-open to run
  kFailed,    // xdg-open found no application to open it with
};

// Opens a file or address with the desktop's default application: xdg-open
// with an argument list, in a session of its own and without a terminal (a
// text browser cannot share the program's). xdg-open ends once an
// application has the target and its status tells whether there was one, so
// it is waited for, at most a few seconds: an application that it runs in
// its own place and that stays open counts as opened.
DesktopOpening OpenWithDesktop(const std::string& target);

}  // namespace platform
