#include "Pellam/System/CClipboard.h"

#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/System/PasteboardTypes.h"

#include "Platform/AppKit/NSPasteboard.h"

#include <climits>
#include <memory>

namespace Pellam::System
{
    namespace AppKit = Pellam::Platform::AppKit;
    using Pellam::GUI::OSXGUIUtils::CAutoreleasePool;

    namespace
    {
        struct CRelease
        {
            void operator()(const AppKit::NSObject* object) const { AppKit::NSRelease(object); }
        };

        // A reference handed to us by the system, released when the holder goes.
        template <class T> using TOwned = std::unique_ptr<T, CRelease>;
    } // namespace

    CClipboard::CClipboard(NSPasteboard* pasteboard)
        : m_Pasteboard(AppKit::NSRetain(pasteboard != nullptr ? pasteboard : NSPasteboard::generalPasteboard()))
    {}

    CClipboard::~CClipboard()
    {
        AppKit::NSRelease(m_Pasteboard);
    }

    IClipboard& CClipboard::GetGeneralClipboard()
    {
        static CClipboard clipboard(nullptr);
        return clipboard;
    }

    NSPasteboard* CClipboard::GetPasteboard() const
    {
        return AppKit::NSObjectCast<NSPasteboard>(static_cast<AppKit::NSObject*>(m_Pasteboard));
    }

    bool CClipboard::Clear()
    {
        NSPasteboard* pasteboard = GetPasteboard();
        if (pasteboard == nullptr)
            return false;
        const TOwned<AppKit::NSArray> noTypes(AppKit::NSArray::Create({}));
        pasteboard->declareTypes(noTypes.get());
        return true;
    }

    bool CClipboard::SetData(const void* data, int size, const char* type)
    {
        NSPasteboard* pasteboard = GetPasteboard();
        if (pasteboard == nullptr || type == nullptr || size < 0 || (data == nullptr && size > 0))
            return false;
        TOwned<NSString> pasteboardType;
        {
            [[maybe_unused]] const CAutoreleasePool pool;
            pasteboardType.reset(DeclarePasteboardType(pasteboard, type));
        }
        const TOwned<AppKit::NSData> bytes(AppKit::NSData::Create(data, static_cast<std::size_t>(size)));
        return pasteboardType != nullptr && bytes != nullptr && pasteboard->setData(bytes.get(), pasteboardType.get());
    }

    bool CClipboard::HasType(const char* type) const
    {
        [[maybe_unused]] const CAutoreleasePool pool;
        NSPasteboard* pasteboard = GetPasteboard();
        if (pasteboard == nullptr || type == nullptr)
            return false;
        const TOwned<NSString> pasteboardType(MakePasteboardType(type));
        const TOwned<AppKit::NSArray> wanted(AppKit::NSArray::Create({pasteboardType.get()}));
        return TOwned<NSString>(pasteboard->availableTypeFromArray(wanted.get())) != nullptr;
    }

    int CClipboard::GetChangeCount() const
    {
        NSPasteboard* pasteboard = GetPasteboard();
        if (pasteboard == nullptr)
            return -1;
        // The counter only needs to differ between states; its low bits do.
        return static_cast<int>(pasteboard->changeCount());
    }

    Core::IConstBuffer* CClipboard::GetData(const char* type) const
    {
        NSPasteboard* pasteboard = GetPasteboard();
        if (pasteboard == nullptr || type == nullptr)
            return nullptr;
        const TOwned<NSString> pasteboardType(MakePasteboardType(type));
        const TOwned<AppKit::NSData> data(pasteboard->dataForType(pasteboardType.get()));
        return data != nullptr ? new CNSDataBuffer(data.get()) : nullptr;
    }

    Containers::IConstValueIterator<const char*>* CClipboard::CreateTypesIterator() const
    {
        NSPasteboard* pasteboard = GetPasteboard();
        if (pasteboard == nullptr)
            return nullptr;
        const TOwned<AppKit::NSArray> types(pasteboard->types());
        return new COSXClipboardFormatsIter(types.get());
    }

    CNSDataBuffer::CNSDataBuffer(AppKit::NSData* data) : m_Data(AppKit::NSRetain(data)) {}

    CNSDataBuffer::~CNSDataBuffer()
    {
        AppKit::NSRelease(m_Data);
    }

    const void* CNSDataBuffer::GetData() const
    {
        return m_Data != nullptr ? m_Data->bytes() : nullptr;
    }

    int CNSDataBuffer::GetSize() const
    {
        if (m_Data == nullptr)
            return 0;
        return m_Data->length() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(m_Data->length());
    }

    COSXClipboardFormatsIter::COSXClipboardFormatsIter(AppKit::NSArray* types)
        : m_Types(AppKit::NSRetain(types)), m_Index(-1)
    {}

    COSXClipboardFormatsIter::~COSXClipboardFormatsIter()
    {
        AppKit::NSRelease(m_Types);
    }

    bool COSXClipboardFormatsIter::IsAtEnd() const
    {
        return m_Index == -1;
    }

    void COSXClipboardFormatsIter::MoveToEnd()
    {
        m_Index = -1;
    }

    void COSXClipboardFormatsIter::MoveToFirst()
    {
        TakeEntry(0);
    }

    void COSXClipboardFormatsIter::MoveToNext()
    {
        if (m_Index != -1)
            TakeEntry(m_Index + 1);
    }

    const char* COSXClipboardFormatsIter::GetValue() const
    {
        return m_Value.GetCString();
    }

    void COSXClipboardFormatsIter::TakeEntry(int index)
    {
        const std::size_t count = m_Types != nullptr ? m_Types->count() : 0;
        if (index < 0 || static_cast<std::size_t>(index) >= count)
        {
            m_Index = -1;
            m_Value.Set("", false);
            return;
        }
        m_Index = index;
        const AppKit::NSString* name = AppKit::NSObjectCast<AppKit::NSString>(m_Types->objectAtIndex(m_Index));
        m_Value.Set(name != nullptr ? name->UTF8String() : "", false);
    }
} // namespace Pellam::System
