/*
 * Forwards reads to a borrowed string and relays its value changes. SetSource does the switching:
 * it keeps the old text, moves the relay listener and compares the two texts.
 */
#include "Pellam/DataModel/CBaseStringViewer.h"

#include "Pellam/DataModel/IConstStringInfo.h"

#include <cstring>
#include <string>

namespace Pellam::DataModel::Controls
{
    CBaseStringViewer::CBaseStringViewer(IConstCaptureString* source)
    {
        SetSource(source);
    }

    CBaseStringViewer::~CBaseStringViewer()
    {
        SetSource(nullptr);
    }

    const char* CBaseStringViewer::GetValue() const
    {
        return m_Source != nullptr ? m_Source->GetValue() : nullptr;
    }

    const Objects::IConstStringInfo& CBaseStringViewer::GetInfo() const
    {
        // The pointer leads to a non-const object even in this const method, so the cast is needed
        // to pick the const overload.
        if (m_Source != nullptr)
            return static_cast<const IConstCaptureString*>(m_Source)->GetInfo();
        return m_OwnInfo;
    }

    const Objects::IConstStringInfo& CBaseStringViewer::GetInfo()
    {
        if (m_Source != nullptr)
            return m_Source->GetInfo();
        return m_OwnInfo;
    }

    void CBaseStringViewer::SetSource(IConstCaptureString* source)
    {
        std::string oldText;
        if (m_Source != nullptr)
        {
            m_Source->GetValueChangedEvent().RemoveListener(m_RelayCommand);
            const char* text = m_Source->GetValue();
            oldText = text != nullptr ? text : "";
        }
        m_Source = source;
        // Without a new string the method ends before the comparison, so the destructor's call
        // notifies nobody.
        if (m_Source == nullptr)
            return;
        m_Source->GetValueChangedEvent().AddListener(m_RelayCommand);
        const char* text = m_Source->GetValue();
        // Null counts as empty text: going from no string to an empty one is silent, from "a" to
        // "b" notifies.
        if (oldText != (text != nullptr ? text : ""))
            m_ValueChangedEvent.Notify();
    }
} // namespace Pellam::DataModel::Controls
