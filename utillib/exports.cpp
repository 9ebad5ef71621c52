// Exports of libm5102.so; filled in as the library is built.
