/*
 * Registry paths and the value name the installer uses; paths with a leading backslash start at
 * the root key, and those without one get it prepended where they are opened.
 */
#include "setup/regkeys.h"

const char* const ProductKey = "\\software\\Quorvel";
const char* const CurrentVersionKey = "\\software\\Microsoft\\Windows\\CurrentVersion";
const char* const ShellFoldersKey = "\\software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zived";
const char* const LogonStartValue = "Quorvel";
