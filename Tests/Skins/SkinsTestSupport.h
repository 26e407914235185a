#pragma once

#include "System/FileTestSupport.h"

#include "Pellam/SkinUI/CGUISkinWidget.h"
#include "Platform/Foundation/SearchPaths.h"

#include <string>
#include <vector>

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

    // Errors (0) and warnings (1) of a skin widget's last load, with every message for the failure's text. Binding
    // messages and files refused outside the allowed folders are errors.
    struct CLoadReport
    {
        explicit CLoadReport(Pellam::AppEngine::CGUISkinWidget& widget)
        {
            for (const auto& message : widget.GetLastLoadMessages())
            {
                const std::string text = message.m_Text.GetCString();
                all.push_back(std::to_string(message.m_Type) + ": " + text);
                if (message.m_Type == 0 || message.m_Type == 1)
                    faults.push_back(text);
            }
        }
        std::vector<std::string> faults;
        std::vector<std::string> all;
    };
} // namespace SkinsTestSupport
