#pragma once

#include "System/FileTestSupport.h"

#include "Platform/Foundation/SearchPaths.h"

// What the product's skin tests share: the user's and the machine's folders moved into one test folder for the
// whole program, before the first plug-in is made (the plug-in's static configuration is built once per process,
// so every test of the program must see the same folders).
namespace SkinsTestSupport
{
    inline void UseTestStandardFolders()
    {
        static const PellamTests::CTestFolder root;
        static const bool set = [] {
            Pellam::Platform::Foundation::SetStandardFoldersRoot(root.Path().c_str());
            return true;
        }();
        static_cast<void>(set);
    }
} // namespace SkinsTestSupport
