#include "mailer/k3614.h"
#include "shared/dialogs/qt_ui.h"

int main(int argc, char** argv) { return trv::App_Run(argc, argv, trv::K3614_Main); }
