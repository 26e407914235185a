#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Serialization/IObjectClipboard.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::System
{
    class IClipboard;
}

namespace Pellam::Serialization
{
    class CXmlDataObject;

    // Objects on a clipboard as XML documents: the root "ClipboardData" holds the object as the child "Data" and,
    // for typed copies, its class ID as the attribute "DataType". The item is the document's text followed by a
    // NUL, stored under "_QuenmarAudio_-[" context "]-" data type. A short-lived view: it owns nothing.
    class CObjectClipboard : public virtual IObjectClipboard
    {
    public:
        // The clipboard must outlive this object.
        explicit CObjectClipboard(System::IClipboard& clipboard);
        ~CObjectClipboard() override = default;
        CObjectClipboard(const CObjectClipboard&) = delete;
        CObjectClipboard& operator=(const CObjectClipboard&) = delete;

        // The context of every document written or read here ("ApplicativeContext"); borrowed; null for none.
        void SetContext(const Containers::IConstNamedAttributes* context);

        // Copying adds to what the clipboard holds; callers that want only their object there clear it first.
        bool Clear() override;
        bool Copy(const ITypeSerializable& object, const char* dataType, const char* context) override;
        bool Copy(const ISerialize& object, const char* dataType, const char* context) override;
        bool HasData(const char* dataType, const char* context) const override;
        bool CanPasteObject(const char* interfaceID, const char* context) const override;
        bool Paste(IDeSerialize& object, const char* dataType, const char* context) const override;
        void* PasteObject(const char* interfaceID, const char* context) const override;

        // The clipboard type name of items of that data type and context; a null part adds nothing.
        static void MakeClipboardDataType(const char* dataType, const char* context, Core::CCharString& out);

    private:
        bool CopyItem(const ISerialize& object, const char* typeName, const char* dataType, const char* context);
        // Parses the item of that clipboard type into document; false when there is no item or it does not parse.
        bool LoadItem(const char* type, CXmlDataObject& document) const;
        // The class ID the item of that clipboard type records as "DataType"; empty when none.
        Core::CCharString ReadItemDataType(const char* type) const;

        System::IClipboard* m_Clipboard;
        const Containers::IConstNamedAttributes* m_Context;
    };
} // namespace Pellam::Serialization
