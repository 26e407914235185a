#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/IClipboardDataProvider.h"

namespace Pellam::Serialization
{
    class ISerialize;
}

namespace Pellam::GUI
{
    // Offers a framework object as its XML document on the object clipboard, under the clipboard type made from an
    // applicative type name and a context, so that a receiver of the same type and context in this or another
    // plug-in instance can load it. The object is borrowed. Interface thread.
    class CObjectClipboardProvider : public virtual IClipboardDataProvider
    {
    public:
        // Empty type or context texts stand for none.
        CObjectClipboardProvider(const Serialization::ISerialize& object, const char* type, const char* context);
        CObjectClipboardProvider(const CObjectClipboardProvider&) = delete;
        CObjectClipboardProvider& operator=(const CObjectClipboardProvider&) = delete;
        ~CObjectClipboardProvider() override = default;

        const char* GetClipboardDataType() const { return m_ClipboardDataType.GetCString(); }

        // Exactly the clipboard data type.
        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override;
        bool WriteData(System::IClipboard& clipboard, const char* type) override;

    private:
        Core::CCharString m_Type;
        Core::CCharString m_Context;
        Core::CCharString m_ClipboardDataType;
        const Serialization::ISerialize* m_Object;
    };
} // namespace Pellam::GUI
