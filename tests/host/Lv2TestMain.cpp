#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every instance reads the per-user settings file: give the run a home of its own.
    std::string folder = (std::filesystem::temp_directory_path() / "zolqjr-lv2-home-XXXXXX").string();
    if (mkdtemp (folder.data()) == nullptr)
        return 1;
    setenv ("HOME", folder.c_str(), 1);

    const auto result = RUN_ALL_TESTS();
    std::filesystem::remove_all (folder);
    return result;
}
