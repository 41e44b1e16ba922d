// Leaks of outside libraries that the leak checker reports and that are not ours: fontconfig loses a
// block while it parses its configuration, once per process.
// SANE's test backend loses a block in each session.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libsane-test.so\n"; }
