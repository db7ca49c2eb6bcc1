// Leak reports that every fuzz target leaves out, whatever LSAN_OPTIONS says: fontconfig
// keeps part of its configuration unreachable once loaded, allocated once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
