// The inspector's commands. Each is given the arguments after its name and
// returns the exit code: 0 done, 1 failed, 2 a usage error.
#pragma once

int RunListCommand(int argc, char** argv);
int RunConvertCommand(int argc, char** argv);
int RunDumpCommand(int argc, char** argv);
#ifdef _WIN32
int RunImportCommand(int argc, char** argv);
#endif
