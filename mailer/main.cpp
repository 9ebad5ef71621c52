#include "mailer/k3614.h"
#include "shared/app.h"

int main(int argc, char** argv) { return trv::App_Run(argc, argv, trv::K3614_Main, "K3614_gui"); }
