#include "shared/session/secret_store.h"

#include "shared/base/cipher.h"
#include "shared/base/install_settings.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/runtime/ui.h"

#include <cstdlib>
#include <libsecret/secret.h>
#include <vector>

namespace trv {

namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema x{};
        x.name = "org.trv.Password";
        x.flags = SECRET_SCHEMA_NONE;
        x.attributes[0] = {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING};
        x.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return x;
    }();
    return &s;
}

const char* kind_name(SecretKind k) { return k == SecretKind::Board ? "board" : "mail"; }

const char* label(SecretKind k) {
    return k == SecretKind::Board ? "TRV workflow board password" : "TRV mail server password";
}

// Drops an error libsecret reported; true when there was one.
bool failed(GError*& e) {
    if (!e) return false;
    g_error_free(e);
    e = nullptr;
    return true;
}

} // namespace

bool Secret_Service_Running() {
    // Without a session bus address GLib would try to start a bus of its own.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    GError* e = nullptr;
    GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    if (!c) {
        failed(e);
        return false;
    }
    GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                              "org.freedesktop.DBus", "NameHasOwner",
                                              g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                                              G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &e);
    gboolean owned = FALSE;
    if (r) {
        g_variant_get(r, "(b)", &owned);
        g_variant_unref(r);
    }
    failed(e);
    g_object_unref(c);
    return owned != FALSE;
}

bool Secret_Save(SecretKind kind, const std::string& account, const std::string& password) {
    if (!Secret_Service_Running()) return false;
    GError* e = nullptr;
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label(kind), password.c_str(),
                                                   nullptr, &e, "kind", kind_name(kind), "account", account.c_str(),
                                                   nullptr);
    return !failed(e) && ok;
}

std::optional<std::string> Secret_Find(SecretKind kind, const std::string& account) {
    if (!Secret_Service_Running()) return std::nullopt;
    GError* e = nullptr;
    gchar* p = secret_password_lookup_sync(schema(), nullptr, &e, "kind", kind_name(kind), "account", account.c_str(),
                                           nullptr);
    if (failed(e) || !p) {
        if (p) secret_password_free(p);
        return std::nullopt;
    }
    std::string out = p;
    secret_password_free(p);
    return out;
}

void Secret_Forget(SecretKind kind, const std::string& account) {
    if (!Secret_Service_Running()) return;
    GError* e = nullptr;
    (void)secret_password_clear_sync(schema(), nullptr, &e, "kind", kind_name(kind), "account", account.c_str(),
                                     nullptr);
    failed(e);
}

std::string Password_To_File(SecretKind kind, const std::string& account, const std::string& password,
                             bool in_service) {
    if (in_service && !password.empty() && Secret_Save(kind, account, password)) return kSecretInService;
    Secret_Forget(kind, account);
    return Ango_Str_Enc(password, Cipher_Key());
}

bool Password_Offer_Service(SecretKind kind, const std::string& password, const std::string& previous) {
    if (password.empty() || !Secret_Service_Running()) return false;
    if (previous == kSecretInService) return true;
    const char* what = kind == SecretKind::Board ? "ワークフローボードのパスワード" : "メールサーバのパスワード";
    return Ui().Interactive() &&
           Msg_Box(std::string(what) + "をデスクトップのキーリングに保存しますか？\r\n(いいえ: 暗号化して設定ファイルに保存します)",
                   Buttons::YesNo) == static_cast<int>(Answer::Yes);
}

std::string Password_Save(SecretKind kind, const std::string& account, const std::string& password,
                          const std::string& file, std::size_t line) {
    std::string bytes;
    std::vector<std::string> lines;
    if (Path_Read_All(file, bytes) == 0) lines = Text_Lines(bytes);
    const std::string previous = line >= 1 && line <= lines.size() ? lines[line - 1] : std::string();
    return Password_To_File(kind, account, password, Password_Offer_Service(kind, password, previous));
}

std::string Password_From_File(SecretKind kind, const std::string& account, const std::string& file_value) {
    if (file_value != kSecretInService) return Ango_Str_Dec(file_value, Cipher_Key());
    return Secret_Find(kind, account).value_or(std::string());
}

} // namespace trv
