#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/IClipboardDataReceiver.h"

namespace Pellam::Serialization
{
    class IDeSerialize;
}

namespace Pellam::GUI
{
    // Loads a framework object from the XML document a CObjectClipboardProvider of the same applicative type and
    // context wrote. The object is borrowed; it is left as it was when the document cannot be read. Interface
    // thread.
    class CObjectClipboardReceiver : public virtual IClipboardDataReceiver
    {
    public:
        // Empty type or context texts stand for none.
        CObjectClipboardReceiver(Serialization::IDeSerialize& object, const char* type, const char* context);
        CObjectClipboardReceiver(const CObjectClipboardReceiver&) = delete;
        CObjectClipboardReceiver& operator=(const CObjectClipboardReceiver&) = delete;
        ~CObjectClipboardReceiver() override = default;

        const char* GetClipboardDataType() const { return m_ClipboardDataType.GetCString(); }

        // Exactly the clipboard data type.
        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override;
        bool CanRead(const System::IClipboard& clipboard) const override;
        bool ReadData(const System::IClipboard& clipboard) override;

    private:
        Core::CCharString m_Type;
        Core::CCharString m_Context;
        Core::CCharString m_ClipboardDataType;
        Serialization::IDeSerialize* m_Object;
    };
} // namespace Pellam::GUI
