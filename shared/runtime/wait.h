#pragma once
// Pausing a program while its windows stay alive.
namespace trv {

// Sleeps ms/10 + 1 times 10 ms, letting the windows run between steps.
void Wait(int ms);
// Wait(1000 * seconds).
void Wait_Sec(int seconds);

} // namespace trv
