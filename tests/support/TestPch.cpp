// The unit that builds the tests' precompiled header; every test program
// reuses it.
