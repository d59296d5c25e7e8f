#pragma once
#include "commands/common/flag_reference.hpp"

// The parts of the flag reference, one file each (flag_reference.cpp puts
// them in order).

// flag_sections_shell.cpp: the program options, every command line, and the
// commands of settings, scripts and small tools.
FlagSection ProgramOptionFlags();
FlagSection EveryCommandFlags();
FlagSection SetoptFlags();
FlagSection ShowoptFlags();
FlagSection TestFlags();
FlagSection Md5Flags();
FlagSection ExecFlags();

// flag_sections_objects.cpp: the filter flags and the object and bucket
// commands.
FlagSection FilterFlags();
FlagSection LsFlags();
FlagSection CdFlags();
FlagSection DelFlags();
FlagSection RestoreFlags();
FlagSection CopyFlags();
FlagSection GetmetaFlags();
FlagSection SetmetaFlags();
FlagSection GetaclFlags();
FlagSection SetaclFlags();
FlagSection MkbktFlags();
FlagSection GetbktinfoFlags();
FlagSection LsuplFlags();
FlagSection RmuplFlags();

// flag_sections_put.cpp: put and mkfol.
FlagSection PutFlags();
FlagSection MkfolFlags();
