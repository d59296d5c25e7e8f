#pragma once

// The header-value, HTTP-date and protocol sections of the test command,
// each after its own header line (32 checks).
void TestHeaderDateProtocol();
