#include <gtest/gtest.h>

#include <cstring>

int RunProfileProbe(const char* valueName);

int main(int argc, char** argv)
{
    // A copy of this program started by a test reports its settings profile.
    if (argc == 3 && !std::strcmp(argv[1], "--profile-probe"))
        return RunProfileProbe(argv[2]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
