// The inspector's commands. Each is given the arguments after its name and
// returns the exit code: 0 done, 1 failed, 2 a usage error, 3 (list) the
// folder holds no measurement.
#pragma once

// Not a failure: the folder was listed. Apart from 0 so that a script can
// tell an empty meter from a full one, and from 1 one it cannot read.
constexpr int kNothingListed = 3;

int RunListCommand(int argc, char** argv);
int RunConvertCommand(int argc, char** argv);
int RunDumpCommand(int argc, char** argv);
#ifdef _WIN32
int RunImportCommand(int argc, char** argv);
#endif
