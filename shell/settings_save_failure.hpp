#pragma once

#include <string>

// Says on standard error why the last change of the settings store (options,
// credentials, shortcuts) was not saved, so that no failed save passes as done.
void PrintSettingsSaveFailure();

// The same for a value saved on the side of a command that did its work (the
// last region, the last used credentials): a warning naming what was lost.
void PrintSettingsSaveWarning(const std::string& what);
