#pragma once
// libcurl for the mail transfers, loaded at the first transfer. Reading a
// mail, the settings window and the mail client hand-off never load it, nor
// the TLS, Kerberos, LDAP and SSH libraries it brings, which were most of the
// mail sender's start-up.
#include <curl/curl.h>

namespace trv {

struct CurlLibrary {
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
};

// The library, loaded and initialised once; nullptr when it cannot be loaded.
[[nodiscard]] const CurlLibrary* Curl_Library();

} // namespace trv
