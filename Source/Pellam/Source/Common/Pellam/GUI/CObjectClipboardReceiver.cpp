#include "Pellam/GUI/CObjectClipboardReceiver.h"

#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/Serialization/CObjectClipboard.h"
#include "Pellam/System/IClipboard.h"

namespace Pellam::GUI
{
    namespace
    {
        const char* ReadPart(const Core::CCharString& text)
        {
            return text.GetLength() == 0 ? nullptr : text.GetCString();
        }
    } // namespace

    CObjectClipboardReceiver::CObjectClipboardReceiver(Serialization::IDeSerialize& object, const char* type,
                                                       const char* context)
        : m_Type(type), m_Context(context), m_Object(&object)
    {
        Serialization::CObjectClipboard::MakeClipboardDataType(m_Type.GetCString(), m_Context.GetCString(),
                                                               m_ClipboardDataType);
    }

    Containers::IConstValueIterator<const char*>* CObjectClipboardReceiver::CreateSupportedTypesIterator() const
    {
        return new CTypeNamesIterator({m_ClipboardDataType});
    }

    bool CObjectClipboardReceiver::CanRead(const System::IClipboard& clipboard) const
    {
        return clipboard.HasType(m_ClipboardDataType.GetCString());
    }

    bool CObjectClipboardReceiver::ReadData(const System::IClipboard& clipboard)
    {
        // The object clipboard takes a writable clipboard for copies as well; a paste only reads it.
        Serialization::CObjectClipboard objectClipboard(const_cast<System::IClipboard&>(clipboard));
        return objectClipboard.Paste(*m_Object, ReadPart(m_Type), ReadPart(m_Context));
    }
} // namespace Pellam::GUI
