#include "converter/doc_print.h"

#include "shared/log.h"
#include "shared/platform/desktop.h"
#include "shared/ui.h"

namespace trv {

int Document_Print(const std::string& document, const std::string& printer) {
    Log_Err("not yet able to print this document type: " + document + " (printer " + printer + ")");
    Msg_Box("この種類の文書はまだ印刷できません (not yet able to print this document type): " + document);
    return 0;
}

int Document_OpenForPrint(const std::string& document) { return Desktop_Open(document); }

} // namespace trv
