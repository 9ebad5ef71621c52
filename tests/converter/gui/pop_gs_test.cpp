// What "セットアップ" offers to install.
#include "converter/gui/pop_gs.h"

#include <gtest/gtest.h>

namespace {

TEST(GsSetup, OffersWhatIsMissing) {
    using V = std::vector<std::vector<std::string>>;
    EXPECT_EQ(trv::Pop_GS::SetupCommands(false, false),
              (V{{"pkexec", "apt-get", "install", "-y", "ghostscript"}, {"pkexec", "k3621-setup-printer"}}));
    EXPECT_EQ(trv::Pop_GS::SetupCommands(true, true), (V{{"k3621-setup-printer"}}));
}

} // namespace
