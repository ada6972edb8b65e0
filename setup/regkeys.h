#pragma once
// The registry keys and values the installer writes and the uninstaller removes.

// Product key of the installation, shared with the timetable program.
extern const char* const ProductKey;
extern const char* const CurrentVersionKey;
extern const char* const ShellFoldersKey;
extern const char* const RunKey;
extern const char* const UninstallKey;
// Name of the log-on entry under the Run key.
extern const char* const LogonStartValue;
