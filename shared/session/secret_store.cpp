/*
 * Keeps board and mail passwords in the desktop secret service through libsecret, which is loaded
 * at run time, and falls back to the suite's cipher in the settings file. api() opens the library
 * once and resolves every function used. schema() gives the kind and account attributes that
 * store, lookup and clear share. Secret_Save, Secret_Find and Secret_Forget each first ask
 * Secret_Service_Running, which checks over D-Bus whether the secrets bus name has an owner.
 * Password_Save reads the file's present line, Password_Offer_Service decides, Password_To_File
 * yields the mark or the enciphered text, and Password_From_File reverses that.
 */
#include "shared/session/secret_store.h"

#include "shared/base/cipher.h"
#include "shared/base/install_settings.h"
#include "shared/platform/fd_io.h"
#include "shared/platform/files.h"
#include "shared/runtime/ui.h"

#include <cstdlib>
#include <dlfcn.h>
#include <type_traits>
#include <libsecret/secret.h>
#include <vector>

namespace trv {

namespace {

// The secret service's client library is loaded at the first question to it,
// so a program that never meets a password kept there (a print job, a mail
// read from the command line) never loads it and its GLib stack. Without the
// library the service counts as not running and the enciphered form applies.
struct SecretApi {
    // Each pointer has exactly the type of the header's declaration, so calls through it are
    // checked against the real prototypes. The headers are used only inside decltype, so nothing
    // links to the library.
    decltype(&g_error_free) error_free = nullptr;
    decltype(&g_bus_get_sync) bus_get_sync = nullptr;
    decltype(&g_dbus_connection_call_sync) call_sync = nullptr;
    decltype(&g_variant_new) variant_new = nullptr;
    decltype(&g_variant_get) variant_get = nullptr;
    decltype(&g_variant_unref) variant_unref = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&secret_password_store_sync) store_sync = nullptr;
    decltype(&secret_password_lookup_sync) lookup_sync = nullptr;
    decltype(&secret_password_clear_sync) clear_sync = nullptr;
    decltype(&secret_password_free) password_free = nullptr;
};

const SecretApi* api() {
    // The lambda runs once, under the static's initialisation. A failed dlopen or any missing
    // symbol gives nullptr for the rest of the process, with no second try. The handle is never
    // closed, so the resolved pointers stay valid.
    static const SecretApi* loaded = []() -> const SecretApi* {
        void* h = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h) return nullptr;
        static SecretApi a;
        const auto get = [h](auto& fn, const char* name) {
            // dlsym returns void*. It is cast to the member's own pointer type, and
            // remove_reference_t strips the reference that auto& binds.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(h, name));
            return fn != nullptr;
        };
        // The && chain stops at the first missing symbol and leaves later members null. Those
        // members are never used, because the struct is then not handed out.
        const bool all = get(a.error_free, "g_error_free") && get(a.bus_get_sync, "g_bus_get_sync") &&
                         get(a.call_sync, "g_dbus_connection_call_sync") && get(a.variant_new, "g_variant_new") &&
                         get(a.variant_get, "g_variant_get") && get(a.variant_unref, "g_variant_unref") &&
                         get(a.object_unref, "g_object_unref") &&
                         get(a.store_sync, "secret_password_store_sync") &&
                         get(a.lookup_sync, "secret_password_lookup_sync") &&
                         get(a.clear_sync, "secret_password_clear_sync") &&
                         get(a.password_free, "secret_password_free");
        return all ? &a : nullptr;
    }();
    return loaded;
}

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        // x{} zero-initialises the attributes after the two set here. Store, lookup and clear must
        // all use this schema and these attribute names to reach the same entries.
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
    // Calls api() unchecked. This is reached only after a non-null api(), both inside
    // Secret_Service_Running and behind its true answer in the other callers.
    api()->error_free(e);
    e = nullptr;
    return true;
}

} // namespace

bool Secret_Service_Running() {
    // Without a session bus address GLib would try to start a bus of its own.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return false;
    const SecretApi* s = api();
    if (!s) return false;
    GError* e = nullptr;
    GDBusConnection* c = s->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e);
    // A failed connection returns before any D-Bus call, and its error is still freed.
    if (!c) {
        failed(e);
        return false;
    }
    // Asks the bus daemon's NameHasOwner for "org.freedesktop.secrets", with a 2000 ms timeout.
    // The string cast is how a GVariantType is written.
    GVariant* r = s->call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", s->variant_new("(s)", "org.freedesktop.secrets"),
                               reinterpret_cast<const GVariantType*>("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &e);
    // owned stays FALSE when the call fails or returns nothing, so any error answers false.
    gboolean owned = FALSE;
    if (r) {
        s->variant_get(r, "(b)", &owned);
        s->variant_unref(r);
    }
    failed(e);
    s->object_unref(c);
    return owned != FALSE;
}

bool Secret_Save(SecretKind kind, const std::string& account, const std::string& password) {
    if (!Secret_Service_Running()) return false;
    GError* e = nullptr;
    // The attribute varargs end with nullptr. The label is the entry's display text, and the
    // password's characters are the stored secret.
    const gboolean ok = api()->store_sync(schema(), SECRET_COLLECTION_DEFAULT, label(kind), password.c_str(),
                                                   nullptr, &e, "kind", kind_name(kind), "account", account.c_str(),
                                                   nullptr);
    // The password counts as kept only when there is no error and the store reported success.
    return !failed(e) && ok;
}

std::optional<std::string> Secret_Find(SecretKind kind, const std::string& account) {
    if (!Secret_Service_Running()) return std::nullopt;
    GError* e = nullptr;
    gchar* p = api()->lookup_sync(schema(), nullptr, &e, "kind", kind_name(kind), "account", account.c_str(),
                                           nullptr);
    // A result that comes back together with an error is still freed before nothing is returned.
    if (failed(e) || !p) {
        if (p) api()->password_free(p);
        return std::nullopt;
    }
    // The string is copied out before password_free releases libsecret's buffer.
    std::string out = p;
    api()->password_free(p);
    return out;
}

void Secret_Forget(SecretKind kind, const std::string& account) {
    if (!Secret_Service_Running()) return;
    GError* e = nullptr;
    (void)api()->clear_sync(schema(), nullptr, &e, "kind", kind_name(kind), "account", account.c_str(),
                                     nullptr);
    failed(e);
}

std::string Password_To_File(SecretKind kind, const std::string& account, const std::string& password,
                             bool in_service) {
    // An empty password or a refused store falls through to the cipher. Example: in_service true
    // with no service running gives the enciphered text.
    if (in_service && !password.empty() && Secret_Save(kind, account, password)) return kSecretInService;
    // Dropping the service's copy leaves the file's enciphered value as the only one.
    Secret_Forget(kind, account);
    return Ango_Str_Enc(password, Cipher_Key());
}

bool Password_Offer_Service(SecretKind kind, const std::string& password, const std::string& previous) {
    if (password.empty() || !Secret_Service_Running()) return false;
    // A line that already holds the mark goes on to the service without asking again.
    if (previous == kSecretInService) return true;
    const char* what = kind == SecretKind::Board ? "ワークフローボードのパスワード" : "メールサーバのパスワード";
    // Without an interactive UI the answer is no, so headless saves always encipher.
    return Ui().Interactive() &&
           Msg_Box(std::string(what) + "をデスクトップのキーリングに保存しますか？\r\n(いいえ: 暗号化して設定ファイルに保存します)",
                   Buttons::YesNo) == static_cast<int>(Answer::Yes);
}

std::string Password_Save(SecretKind kind, const std::string& account, const std::string& password,
                          const std::string& file, std::size_t line) {
    std::string bytes;
    std::vector<std::string> lines;
    if (Path_Read_All(file, bytes) == 0) lines = Text_Lines(bytes);
    // line counts from 1. A value of 0, a line past the end or an unreadable file gives an empty
    // previous, which is never the mark.
    const std::string previous = line >= 1 && line <= lines.size() ? lines[line - 1] : std::string();
    return Password_To_File(kind, account, password, Password_Offer_Service(kind, password, previous));
}

std::string Password_From_File(SecretKind kind, const std::string& account, const std::string& file_value) {
    // Any value other than the exact mark is deciphered. The mark with no service or no entry
    // gives "".
    if (file_value != kSecretInService) return Ango_Str_Dec(file_value, Cipher_Key());
    return Secret_Find(kind, account).value_or(std::string());
}

} // namespace trv
