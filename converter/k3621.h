#pragma once

namespace trv {
// The converter's entry procedure; returns the process exit code.
int K3621_Main(int argc, char** argv);
} // namespace trv
