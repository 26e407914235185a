#include "Pellam/AppEngine/CStringLength.h"

#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

#include <climits>
#include <cstring>

namespace Pellam::AppEngine
{
    int CStringLength::GetLength() const
    {
        const char* text = m_String != nullptr ? m_String->GetValue() : nullptr;
        if (text == nullptr)
            return 0;
        const std::size_t length = std::strlen(text);
        return length < static_cast<std::size_t>(INT_MAX) ? static_cast<int>(length) : INT_MAX;
    }
} // namespace Pellam::AppEngine
