#pragma once
// The mail sender carries older forms of a few shared procedures (Str_Split2,
// Date_Str, Search_path, File_del, the enciphered string). One implementation
// serves both programs; the running program selects the form.
namespace trv {

enum class LibVariant { Converter, Mailer };

// The form in use: Mailer when the program file name is "K3614", else Converter,
// unless a test or tool set one explicitly.
[[nodiscard]] LibVariant Lib_Variant();
// Sets the form explicitly; Lib_Variant_Reset returns to the program's own.
void Lib_Variant_Set(LibVariant v);
void Lib_Variant_Reset();

} // namespace trv
