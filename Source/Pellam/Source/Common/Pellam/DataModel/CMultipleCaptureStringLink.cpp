#include "Pellam/DataModel/CMultipleCaptureStringLink.h"

namespace Pellam::DataModel::Objects
{
    void CMultipleCaptureStringLink::Update(IConstCaptureString*)
    {
        Core::CCharString text;
        bool first = true;
        for (const CItem& item : m_sources)
        {
            if (!first)
                text.Append(m_separator, false);
            first = false;
            // Appending a null or empty text adds nothing.
            text.Append(item.m_source->GetValue(), false);
        }
        ForEachDestination(nullptr, [&text](ICaptureString& destination) { destination.SetValue(text.GetCString()); });
    }

    void CMultipleCaptureStringLink::SetSeparator(const char* separator)
    {
        if (m_separator == separator)
            return;
        m_separator = separator;
        if (m_enabled && !m_triggerOnModify)
            Update(nullptr);
    }
} // namespace Pellam::DataModel::Objects
