// Compiles the precompiled header that the test executables of one kind share.
