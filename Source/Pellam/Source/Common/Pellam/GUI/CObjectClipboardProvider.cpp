#include "Pellam/GUI/CObjectClipboardProvider.h"

#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/Serialization/CObjectClipboard.h"

namespace Pellam::GUI
{
    namespace
    {
        const char* WrittenPart(const Core::CCharString& text)
        {
            return text.GetLength() == 0 ? nullptr : text.GetCString();
        }
    } // namespace

    CObjectClipboardProvider::CObjectClipboardProvider(const Serialization::ISerialize& object, const char* type,
                                                       const char* context)
        : m_Type(type), m_Context(context), m_Object(&object)
    {
        Serialization::CObjectClipboard::MakeClipboardDataType(m_Type.GetCString(), m_Context.GetCString(),
                                                               m_ClipboardDataType);
    }

    Containers::IConstValueIterator<const char*>* CObjectClipboardProvider::CreateSupportedTypesIterator() const
    {
        return new CTypeNamesIterator({m_ClipboardDataType});
    }

    bool CObjectClipboardProvider::WriteData(System::IClipboard& clipboard, const char*)
    {
        Serialization::CObjectClipboard objectClipboard(clipboard);
        return objectClipboard.Copy(*m_Object, WrittenPart(m_Type), WrittenPart(m_Context));
    }
} // namespace Pellam::GUI
