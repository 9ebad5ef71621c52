// Exports of libm5133.so; filled in as the library is built.
