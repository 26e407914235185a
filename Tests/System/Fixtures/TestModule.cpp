// A shared object for the module-loading tests: one exported function, nothing else.

extern "C" __attribute__((visibility("default"))) int PellamTestModuleAnswer()
{
    return 42;
}
