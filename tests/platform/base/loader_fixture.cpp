// A small shared library for the loader's tests, built in three forms: with the version export, without
// it, and with a reference to a function that nothing defines.
extern "C" {

#ifdef FIXTURE_WITH_VERSION
__attribute__((visibility("default"))) int fixtureGetVersion() { return 0x106; }
#endif

__attribute__((visibility("default"))) int fixtureAdd(int a, int b) { return a + b; }

#ifdef FIXTURE_UNRESOLVED
void calderineNoSuchFunction();
__attribute__((visibility("default"))) void fixtureCallsMissing() { calderineNoSuchFunction(); }
#endif
}
