#include "Pellam/GUI/OSXGUIUtils/OSXGUIText.h"

#include "Platform/Foundation/UnicodeNormalization.h"

#include <cstring>
#include <string>

namespace Pellam::GUI::OSXGUIUtils
{
    bool ToPrecomposedUTF8(const char* utf8, char** out)
    {
        *out = nullptr;
        if (utf8 == nullptr)
            return true;

        std::string composed;
        if (!Platform::Foundation::PrecomposeUTF8(utf8, std::strlen(utf8), composed))
            return false;

        char* buffer = new char[composed.size() + 1];
        std::memcpy(buffer, composed.c_str(), composed.size() + 1);
        *out = buffer;
        return true;
    }
}
