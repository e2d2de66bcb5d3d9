#pragma once
// Sign-on of the console programs when DataSor.ini demands it (LoginForm=1):
// the name and password come from the file named by --password-file (first
// line the name, second line the password; only its owner may read it), or
// are typed on the controlling terminal, the password without echo. They are
// then checked exactly as the sign-on dialog's texts are.

#include <string>

#include "data/data_module.h"

// Signs on through the users table in data.DataPath. False, after a message
// through data.ui, when the run must end: no terminal and no file, a
// refused or incomplete file, input ended at the prompt, an unknown name, a
// wrong password ("Neplatné heslo !!!"), no users table (USR0000.dbf) to
// check the password against.
bool SignOnAtConsole(TData& data, const std::string& passwordFile);

// The part of --help that every console program that signs on shares: the
// options --ini, --password-file, --help and --version (after the program's
// own under "Volby:"), and where it finds its configuration.
std::string SignOnOptionsHelp();
