#pragma once
// Where the programs find DataSor.ini. A copy of the program run from its
// own directory keeps the file beside its executable, as ever; an installed
// program, whose directory holds executables only, reads the one in the
// system's configuration directory (/etc/tamorix unless the build was told
// another) when there is none beside it.

#include <string>

// The DataSor.ini of the system's configuration directory.
std::string SystemConfigFile();

// The DataSor.ini a program in `exeDir` (with its trailing separator) reads:
// the one there when it is there (its name as it is spelled on disk, in
// whatever letter case); otherwise
// `systemFile` when that is there; otherwise the one in `exeDir`, which is
// then reported missing.
std::string ConfigFileFor(const std::string& exeDir, const std::string& systemFile = SystemConfigFile());
