#pragma once
// A private world for the mail sender's tests: a folder root, the program
// folder holding K3614_MAIL.INI and the lists, the error log beside it.
#include "mail_servers.h"
#include "mailer/bsmtp_settings.h"
#include "mailer/mail_lists.h"
#include "shared/base/clock.h"
#include "shared/base/variant.h"
#include "shared/platform/paths.h"
#include "shared/runtime/log.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace mail_test {

class MailerEnv : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TRV_ROOT", (dir.str() + "root/").c_str(), 1);
        trv::Program_Name_Set("K3614");
        trv::Lib_Variant_Reset();
        trv::Log_Folder_Set(dir.str());
        trv::Bsmtp_Program_Folder_Set(dir.str());
        trv::BSMTP_INI_LOAD();
    }
    void TearDown() override {
        trv::Bsmtp_Program_Folder_Set("");
        trv::Log_Folder_Set("");
        trv::Clock_Fix(0);
        trv::Mail_Lists_Forget();
        ::unsetenv("TRV_ROOT");
        ::unsetenv("TRV_MAIL_CA_FILE");
        ::unsetenv("TRV_MAIL_PLAIN_AUTH");
    }

    // Settings for the SMTP server on 127.0.0.1:port, saved and loaded again.
    void Use_Server(int port, const std::string& auth = "", const std::string& password = "") {
        trv::MailSettings& s = trv::Bsmtp();
        s.smtp_server = "127.0.0.1";
        s.port = std::to_string(port);
        s.agent = "agent@example.jp";
        s.auth = auth;
        s.password = password;
        ASSERT_EQ(trv::BSMTP_INI_SAVE(), 1);
        ASSERT_EQ(trv::BSMTP_INI_LOAD(), 1);
    }

    [[nodiscard]] std::string SendErr(const std::string& name = "") const { return trv::Bsmtp().send_err + "/" + name; }
    [[nodiscard]] std::string ErrLog() const { return trv_test::Slurp(dir / "K3614.ERR"); }

    trv_test::TempDir dir;
};

} // namespace mail_test
