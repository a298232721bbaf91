// The inspector's commands. Each is given the arguments after its name and
// returns the exit code: 0 done, 1 failed, 2 a usage error.
#pragma once

int List(int argc, char** argv);
int Convert(int argc, char** argv);
int Dump(int argc, char** argv);
#ifdef _WIN32
int Import(int argc, char** argv);
#endif
