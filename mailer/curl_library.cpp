/*
 * Loads libcurl at run time on the first call and hands out a table of its entry points, so code
 * that never sends mail never loads it. The first call resolves every symbol, runs the global
 * initialisation and caches the result; every later call returns that cached pointer.
 */
#include "mailer/curl_library.h"

#include <dlfcn.h>
#include <type_traits>

namespace trv {

const CurlLibrary* Curl_Library() {
    // A function-local static, so the lambda runs once even with concurrent first calls; a failure
    // caches nullptr and is never retried.
    static const CurlLibrary* loaded = []() -> const CurlLibrary* {
        void* h = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) return nullptr;
        // Static so the returned pointer stays valid after the lambda returns.
        static CurlLibrary c;
        const auto get = [h](auto& fn, const char* name) {
            // Casts the symbol to the exact function-pointer type of the member passed in.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(h, name));
            return fn != nullptr;
        };
        CURLcode (*global_init)(long) = nullptr;
        const bool all = get(global_init, "curl_global_init") && get(c.easy_init, "curl_easy_init") &&
                         get(c.easy_setopt, "curl_easy_setopt") && get(c.easy_perform, "curl_easy_perform") &&
                         get(c.easy_cleanup, "curl_easy_cleanup") && get(c.easy_strerror, "curl_easy_strerror") &&
                         get(c.slist_append, "curl_slist_append") && get(c.slist_free_all, "curl_slist_free_all");
        // Initialises only once every symbol resolved; a partial table is never handed out.
        if (!all || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &c;
    }();
    return loaded;
}

} // namespace trv
