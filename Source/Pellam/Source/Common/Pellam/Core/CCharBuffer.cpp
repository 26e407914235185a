#include "Pellam/Core/CCharBuffer.h"

#include "Pellam/GUI/OSXGUIUtils/OSXGUIText.h"

#include <cstring>

namespace Pellam::Core
{
    char* CCharBuffer::Free()
    {
        char* old = m_Buffer;
        delete[] m_Buffer;
        m_Buffer = nullptr;
        return old;
    }

    void CCharBuffer::AssignPrecomposed(const char* utf8)
    {
        // The new text is made before the old one goes, so a text read from this buffer can be reassigned.
        char* composed = nullptr;
        if (!GUI::OSXGUIUtils::ToPrecomposedUTF8(utf8, &composed))
        {
            // Text that is not valid UTF-8 is kept as it came rather than lost.
            delete[] composed;
            const std::size_t size = std::strlen(utf8) + 1;
            composed = new char[size];
            std::memcpy(composed, utf8, size);
        }
        Free();
        m_Buffer = composed;
    }
} // namespace Pellam::Core
