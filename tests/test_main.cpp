// Test entry point: the environment every suite expects, then GoogleTest.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Windows are never shown by tests; programs the tests start inherit this.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TRV_BIN_DIR", TRV_TEST_BIN_DIR, 0);
    ::setenv("TRV_SOURCE_DIR", TRV_TEST_SOURCE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
