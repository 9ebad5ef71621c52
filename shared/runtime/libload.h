#pragma once
// The programs load the suite's libraries by name at the first call of one of
// their exports, so a program starts even when a library it seldom needs is
// missing. A missing library or export is reported through the error reporter
// at that call. On loading, a library that offers "<lib>_SetMessageHandler"
// gets the program's message handler: its messages then reach the user as
// the program's own (Msg_Box).
#include <string>

namespace trv {

inline constexpr const char* kLibFax = "m5133";
inline constexpr const char* kLibUtil = "m5102";
inline constexpr const char* kLibNet = "M5102_VC";

// Address of export `symbol` of library `lib` (e.g. "m5133"), loading the library
// on first use. nullptr after reporting error 53 (library missing) or 453 (export missing).
[[nodiscard]] void* Lib_Symbol(const char* lib, const char* symbol);

// Typed form: auto f = Lib_Func<int(const char*, const char*)>(kLibFax, "fax_add_vb");
template <class F>
[[nodiscard]] F* Lib_Func(const char* lib, const char* symbol) {
    return reinterpret_cast<F*>(Lib_Symbol(lib, symbol));
}

// Where a library was (or would be) loaded from; "" when not found.
[[nodiscard]] std::string Lib_Path(const char* lib);

} // namespace trv
