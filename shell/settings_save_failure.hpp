#pragma once

// Says on standard error why the last change of the settings store (options,
// credentials, shortcuts) was not saved, so that no failed save passes as done.
void PrintSettingsSaveFailure();
