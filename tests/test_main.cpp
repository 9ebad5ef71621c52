// Test entry point: the environment every suite expects, then GoogleTest.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    // Windows are never shown by tests; programs the tests start inherit this.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TRV_BIN_DIR", TRV_TEST_BIN_DIR, 0);
    ::setenv("TRV_SOURCE_DIR", TRV_TEST_SOURCE_DIR, 0);
    // A runtime folder of this test process's own: a result converted here is
    // never handed to a desktop session, the developer's or another test's.
    std::string runtime = (std::filesystem::temp_directory_path() / "trvrtXXXXXX").string();
    if (::mkdtemp(runtime.data())) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    return result;
}
