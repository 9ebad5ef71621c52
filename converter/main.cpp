/*
 * Runs the converter by handing K3621_Main to the shared application runner.
 */
#include "converter/k3621.h"
#include "shared/runtime/app.h"

int main(int argc, char** argv) { return trv::App_Run(argc, argv, trv::K3621_Main, "K3621_gui"); }
