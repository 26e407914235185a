/*
 * Shares one native cursor between CCursor objects through a counted record and releases it when
 * the last share goes. The creating cursor holds the first share and Clone adds one through the
 * record constructor. The destructor, SetNativeCursor and DetachNativeCursor each give one back
 * through GiveShareBack. The create functions wrap a native cursor from the system in a new
 * CCursor, or return null when there is none.
 */
#include "Pellam/GUI/CCursor.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Platform/AppKit/NSObject.h"

#include <atomic>
#include <cstdint>

namespace Pellam::GUI
{
    struct CCursor::CSharedCursor
    {
        explicit CSharedCursor(Platform::ObjC::id nativeCursor) : m_NativeCursor(nativeCursor) {}

        // The native cursor is released with the record.
        bool m_Owned = true;
        // Notified each time a copy takes a share.
        Core::CEventProvider m_ChangeEvent;
        Platform::ObjC::id m_NativeCursor;
        std::atomic<std::int32_t> m_ShareCount{1};
    };

    CCursor::CCursor(Platform::ObjC::id nativeCursor) : m_Record(new CSharedCursor(nativeCursor)) {}

    CCursor::CCursor(CSharedCursor* record) : m_Record(record)
    {
        if (m_Record == nullptr)
            return;
        // Relaxed is enough: the cursor being cloned keeps its own share, so the count can't reach
        // zero meanwhile.
        m_Record->m_ShareCount.fetch_add(1, std::memory_order_relaxed);
        m_Record->m_ChangeEvent.Notify();
    }

    CCursor::~CCursor()
    {
        GiveShareBack();
    }

    void CCursor::GiveShareBack()
    {
        // The member is cleared first, so a second call finds no record and can't take a share
        // twice.
        CSharedCursor* record = m_Record;
        m_Record = nullptr;
        if (record == nullptr)
            return;
        // The last share: every other copy's changes are visible here.
        if (record->m_ShareCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        if (record->m_Owned && record->m_NativeCursor != nullptr)
            Platform::AppKit::NSRelease(record->m_NativeCursor);
        delete record;
    }

    Platform::ObjC::id CCursor::GetNativeCursor()
    {
        return m_Record != nullptr ? m_Record->m_NativeCursor : nullptr;
    }

    Platform::ObjC::id CCursor::GetNativeCursor() const
    {
        return m_Record != nullptr ? m_Record->m_NativeCursor : nullptr;
    }

    ICursor* CCursor::Clone()
    {
        // With a record the copy shares it (count 1 becomes 2); without one the copy gets a new
        // record holding nil.
        return m_Record != nullptr ? new CCursor(m_Record) : new CCursor(Platform::ObjC::id{nullptr});
    }

    ICursor* CCursor::Clone() const
    {
        return m_Record != nullptr ? new CCursor(m_Record) : new CCursor(Platform::ObjC::id{nullptr});
    }

    void CCursor::SetNativeCursor(Platform::ObjC::id nativeCursor)
    {
        // The old share goes first, which may release the old native cursor, so the argument needs
        // a retain of its own even when it is the cursor held now.
        GiveShareBack();
        m_Record = new CSharedCursor(nativeCursor);
    }

    Platform::ObjC::id CCursorAdapter::DetachNativeCursor()
    {
        if (m_Record == nullptr)
            return nullptr;
        const Platform::ObjC::id nativeCursor = m_Record->m_NativeCursor;
        // Must come before the share is given back: the last share would otherwise release the
        // cursor being returned.
        m_Record->m_NativeCursor = nullptr;
        GiveShareBack();
        return nativeCursor;
    }

    ICursor* CreateSystemCursor(int kind)
    {
        const Platform::ObjC::id nativeCursor = OSXGUIUtils::CreateSystemCursor(kind);
        return nativeCursor != nullptr ? new CCursor(nativeCursor) : nullptr;
    }

    ICursor* CreateCursorFromFile(const char* fileName)
    {
        const Platform::ObjC::id nativeCursor = OSXGUIUtils::CreateNativeCursorFromFile(fileName);
        return nativeCursor != nullptr ? new CCursor(nativeCursor) : nullptr;
    }
} // namespace Pellam::GUI

namespace Pellam::GUI::OSXGUIUtils
{
    Platform::ObjC::id CreateNativeCursorFromFile(const char*)
    {
        return nullptr;
    }
} // namespace Pellam::GUI::OSXGUIUtils
