#pragma once

#include <string>
#include <vector>

namespace PluginHarness
{
    // Checks bundles as a host would before trusting them; prints what it checks and every failure. The bundles are
    // loaded and unloaded loadCycles times each first, then all are loaded together and each is checked while the
    // others stay loaded. Answers the number of failures.
    int Validate(const std::vector<std::string>& paths, int loadCycles);
} // namespace PluginHarness
