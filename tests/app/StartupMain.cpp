#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int RunProfileProbe(const char* valueName);
int RunClassProbe(const char* pszOut);

int main(int argc, char** argv)
{
    // A copy of this program started by a test reports its settings profile.
    if (argc == 3 && !std::strcmp(argv[1], "--profile-probe"))
        return RunProfileProbe(argv[2]);
    // Started as the host starts the tool: the command line is the host's.
    if (const char* pszOut = std::getenv("ORB_CLASS_PROBE"))
        return RunClassProbe(pszOut);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
