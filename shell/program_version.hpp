#pragma once

// The program's name, version and word size as it reports them.
inline constexpr const char* kProgramNameVersion = "Corvantis 1.5.13 64-bit";
inline constexpr const char* kProgramVersionText = "1.5.13";
// The version as one decimal number: major, minor and patch, two digits each,
// then four zeros.
inline constexpr int kProgramVersionNumber = 15130000;
