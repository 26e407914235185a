#include "Pellam/Serialization/CObjectClipboard.h"

#include "Pellam/Core/IConstBuffer.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/ITypeSerializable.h"
#include "Pellam/System/IClipboard.h"

#include <climits>
#include <cstring>
#include <memory>

namespace Pellam::Serialization
{
    namespace
    {
        constexpr const char* kPrefix = "_QuenmarAudio_-[";
        constexpr const char* kContextEnd = "]-";

        using CTypesIterator = Containers::IConstValueIterator<const char*>;

        // The data-type part of a clipboard type name made for context (any context when null); null when the
        // name is not one of ours or belongs to another context. Points into name.
        const char* GetDataTypePart(const char* name, const char* context)
        {
            const std::size_t prefixLength = std::strlen(kPrefix);
            if (name == nullptr || std::strncmp(name, kPrefix, prefixLength) != 0)
                return nullptr;
            const char* contextEnd = std::strstr(name, kContextEnd);
            if (contextEnd == nullptr)
                return nullptr;
            if (context != nullptr)
            {
                const std::size_t contextLength = static_cast<std::size_t>(contextEnd - (name + prefixLength));
                if (std::strlen(context) != contextLength ||
                    std::strncmp(name + prefixLength, context, contextLength) != 0)
                    return nullptr;
            }
            return contextEnd + std::strlen(kContextEnd);
        }

        bool IsRegisteredFor(const char* classID, const char* interfaceID)
        {
            return Runtime::IsObjectFactoryRegistered(classID, interfaceID);
        }

        bool Matches(const char* name, const char* dataType, const char* context)
        {
            const char* part = GetDataTypePart(name, context);
            if (part == nullptr)
                return false;
            return dataType == nullptr || std::strcmp(part, dataType) == 0 || IsRegisteredFor(part, dataType);
        }

        // Walks the clipboard's type names until visit(name) answers true; false when none did or there are none.
        template <class Visitor> bool VisitTypes(const System::IClipboard& clipboard, Visitor&& visit)
        {
            const std::unique_ptr<CTypesIterator> types(clipboard.CreateTypesIterator());
            if (types == nullptr)
                return false;
            for (types->MoveToFirst(); !types->IsAtEnd(); types->MoveToNext())
            {
                if (visit(types->GetValue()))
                    return true;
            }
            return false;
        }
    } // namespace

    CObjectClipboard::CObjectClipboard(System::IClipboard& clipboard) : m_Clipboard(&clipboard), m_Context(nullptr) {}

    void CObjectClipboard::SetContext(const Containers::IConstNamedAttributes* context)
    {
        m_Context = context;
    }

    bool CObjectClipboard::Clear()
    {
        return m_Clipboard->Clear();
    }

    bool CObjectClipboard::Copy(const ITypeSerializable& object, const char* dataType, const char* context)
    {
        return CopyItem(object, object.GetTypeName(), dataType, context);
    }

    bool CObjectClipboard::Copy(const ISerialize& object, const char* dataType, const char* context)
    {
        return CopyItem(object, nullptr, dataType, context);
    }

    bool CObjectClipboard::CopyItem(const ISerialize& object, const char* typeName, const char* dataType,
                                    const char* context)
    {
        Core::CCharString type;
        MakeClipboardDataType(dataType != nullptr ? dataType : typeName, context, type);

        CXmlDataObject document("ClipboardData", CXmlBaseDataObject::AttributesLayout);
        document.SetContext(m_Context);
        if (typeName != nullptr && !document.WriteString("DataType", typeName))
            return false;
        if (!document.WriteObject("Data", object))
            return false;
        char* printed = nullptr;
        if (!document.SaveToString(printed) || printed == nullptr)
        {
            delete[] printed;
            return false;
        }
        const std::unique_ptr<char[]> text(printed);
        const std::size_t length = std::strlen(text.get());
        if (length >= static_cast<std::size_t>(INT_MAX))
            return false;
        // The NUL goes too, so that readers of the item find the text's end.
        return m_Clipboard->SetData(text.get(), static_cast<int>(length) + 1, type.GetCString());
    }

    bool CObjectClipboard::HasData(const char* dataType, const char* context) const
    {
        return VisitTypes(*m_Clipboard, [&](const char* name) { return Matches(name, dataType, context); });
    }

    bool CObjectClipboard::CanPasteObject(const char* interfaceID, const char* context) const
    {
        if (interfaceID == nullptr)
            return false;
        bool canPaste = false;
        VisitTypes(*m_Clipboard, [&](const char* name) {
            const char* part = GetDataTypePart(name, context);
            if (part == nullptr)
                return false;
            if (IsRegisteredFor(part, interfaceID))
            {
                canPaste = true;
                return true;
            }
            if (std::strcmp(part, interfaceID) != 0)
                return false;
            // Copied under the interface itself: only the recorded class tells.
            const Core::CCharString classID = ReadItemDataType(name);
            canPaste = classID.GetLength() > 0 && IsRegisteredFor(classID.GetCString(), interfaceID);
            return true;
        });
        return canPaste;
    }

    bool CObjectClipboard::Paste(IDeSerialize& object, const char* dataType, const char* context) const
    {
        bool pasted = false;
        VisitTypes(*m_Clipboard, [&](const char* name) {
            if (!Matches(name, dataType, context))
                return false;
            CXmlDataObject document("Root", CXmlBaseDataObject::AttributesLayout);
            pasted = LoadItem(name, document) && document.ReadObject("Data", object);
            return true;
        });
        return pasted;
    }

    void* CObjectClipboard::PasteObject(const char* interfaceID, const char* context) const
    {
        if (interfaceID == nullptr)
            return nullptr;
        void* object = nullptr;
        VisitTypes(*m_Clipboard, [&](const char* name) {
            const char* part = GetDataTypePart(name, context);
            if (part == nullptr || (std::strcmp(part, interfaceID) != 0 && !IsRegisteredFor(part, interfaceID)))
                return false;
            const Core::CCharString classID = ReadItemDataType(name);
            if (classID.GetLength() > 0)
                object = Runtime::CreateObject(classID.GetCString(), interfaceID);
            return true;
        });
        return object;
    }

    void CObjectClipboard::MakeClipboardDataType(const char* dataType, const char* context, Core::CCharString& out)
    {
        out.Set(kPrefix, false);
        if (context != nullptr)
            out.Append(context, false);
        out.Append(kContextEnd, false);
        if (dataType != nullptr)
            out.Append(dataType, false);
    }

    bool CObjectClipboard::LoadItem(const char* type, CXmlDataObject& document) const
    {
        const std::unique_ptr<Core::IConstBuffer> buffer(m_Clipboard->GetData(type));
        if (buffer == nullptr || buffer->GetData() == nullptr || buffer->GetSize() <= 0)
            return false;
        // Items written here end with a NUL, but items from elsewhere need not: the text ends at the first NUL
        // or at the end of the item, whichever comes first.
        const char* text = static_cast<const char*>(buffer->GetData());
        const std::size_t size = static_cast<std::size_t>(buffer->GetSize());
        const void* nul = std::memchr(text, '\0', size);
        const std::size_t length =
            nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
        document.SetContext(m_Context);
        return document.LoadFromString(text, static_cast<int>(length));
    }

    Core::CCharString CObjectClipboard::ReadItemDataType(const char* type) const
    {
        CXmlDataObject document("Root", CXmlBaseDataObject::AttributesLayout);
        char* classID = nullptr;
        if (!LoadItem(type, document) || !document.ReadString("DataType", classID) || classID == nullptr)
        {
            delete[] classID;
            return Core::CCharString();
        }
        return Core::CCharString(classID, true);
    }
} // namespace Pellam::Serialization
