#pragma once

namespace trv {
// The mail sender's entry procedure; returns the process exit code.
int K3614_Main(int argc, char** argv);
} // namespace trv
