// Exports of libM5102_VC.so; filled in as the library is built.
