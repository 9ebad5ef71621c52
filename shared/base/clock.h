#pragma once
// The one clock of the programs; tests pin it to a fixed moment.
#include <ctime>

namespace trv {

// Current local time, broken down.
[[nodiscard]] std::tm Clock_Now();
// Pins the clock to `t` (seconds since the epoch); 0 lets it run again.
void Clock_Fix(std::time_t t);

} // namespace trv
