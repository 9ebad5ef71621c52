#include "shared/base/cipher.h"
#include "shared/base/install_settings.h"
#include "shared/session/identity.h"
#include "shared/session/secret_store.h"
#include "tests/shared/shared_env.h"

#include <cstdlib>

using namespace trv;

namespace {

// trv_uid.dat's lines as stored.
std::vector<std::string> uid_lines() {
    std::string text;
    EXPECT_TRUE(File_Read_Bytes(Uid_Path(), text));
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

class Secrets : public shared_test::Env {
protected:
    void SetUp() override {
        Env::SetUp();
        Root_Init();
    }
    void TearDown() override {
        Secret_Forget(SecretKind::Board, "");
        Env::TearDown();
    }
    Identity Form(const std::string& password) {
        Identity f;
        f.id = "001";
        f.login = Get_UserName();
        f.wf_pwd = password;
        return f;
    }
};

} // namespace

// Without a secret service the password stays in the file, enciphered, as it always did.
TEST_F(Secrets, WithoutAServiceTheFileKeepsTheEncipheredPassword) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string kept = bus ? bus : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(Secret_Service_Running());
    EXPECT_FALSE(Secret_Save(SecretKind::Mail, "someone", "pw"));
    EXPECT_EQ(Password_To_File(SecretKind::Board, "u", "secret", true), Ango_Str_Enc("secret", Cipher_Key()));
    EXPECT_EQ(Password_From_File(SecretKind::Board, "u", Ango_Str_Enc("secret", Cipher_Key())), "secret");
    EXPECT_EQ(Password_From_File(SecretKind::Board, "u", ""), "");
    EXPECT_EQ(Password_From_File(SecretKind::Board, "u", kSecretInService), "") << "no service, no password";
    ASSERT_EQ(Uid_Save_Ini(Form("board pw")), 0);
    ASSERT_EQ(uid_lines().size(), 11u);
    EXPECT_EQ(uid_lines()[10], Ango_Str_Enc("board pw", Cipher_Key()));
    EXPECT_TRUE(ui.asked.empty()) << "nothing to offer";
    if (!kept.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
}

// Run by with_keyring.sh inside a session bus of its own with an unlocked
// gnome-keyring-daemon (TRV_TEST_KEYRING=1); skipped elsewhere.
TEST_F(Secrets, InARealKeyringTheFileHoldsNoTraceOfThePassword) {
    if (!std::getenv("TRV_TEST_KEYRING")) GTEST_SKIP() << "needs with_keyring.sh";
    ASSERT_TRUE(Secret_Service_Running());
    ASSERT_TRUE(Secret_Save(SecretKind::Mail, "mailuser", "mail pw"));
    EXPECT_EQ(Secret_Find(SecretKind::Mail, "mailuser"), "mail pw");
    EXPECT_FALSE(Secret_Find(SecretKind::Board, "mailuser")) << "kinds are kept apart";
    Secret_Forget(SecretKind::Mail, "mailuser");
    EXPECT_FALSE(Secret_Find(SecretKind::Mail, "mailuser"));

    // Offered and accepted: the line holds the mark; the password comes back from the keyring.
    ui.answers = {Answer::Yes};
    ASSERT_EQ(Uid_Save_Ini(Form("board pw")), 0);
    ASSERT_EQ(ui.asked.size(), 1u);
    std::vector<std::string> lines = uid_lines();
    ASSERT_EQ(lines.size(), 11u) << "the file keeps its form";
    EXPECT_EQ(lines[10], kSecretInService);
    Identity loaded;
    Uid_Load_ini(loaded);
    EXPECT_EQ(loaded.wf_pwd, "board pw");

    // Saved again: kept there without asking again.
    ASSERT_EQ(Uid_Save_Ini(Form("new board pw")), 0);
    EXPECT_EQ(ui.asked.size(), 1u);
    Uid_Load_ini(loaded);
    EXPECT_EQ(loaded.wf_pwd, "new board pw");

    // Declined: back to the enciphered line, and the keyring forgets it.
    std::filesystem::remove(Uid_Path());
    ui.answers = {Answer::No};
    ASSERT_EQ(Uid_Save_Ini(Form("third")), 0);
    EXPECT_EQ(uid_lines()[10], Ango_Str_Enc("third", Cipher_Key()));
    EXPECT_FALSE(Secret_Find(SecretKind::Board, ""));
}
