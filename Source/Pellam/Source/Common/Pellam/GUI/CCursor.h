#pragma once

#include "Pellam/GUI/ICursor.h"

namespace Pellam::GUI
{
    // A cursor is a share of one record that holds the native cursor with one retain. Copies (Clone) share the
    // record; the last share given back releases the native cursor. Shares are counted atomically, so copies may
    // be destroyed on any thread; everything else belongs to the interface thread.
    class CCursor : public virtual ICursor
    {
    public:
        struct CSharedCursor;

        // Takes over one retain of the native cursor (nil: a cursor of none).
        explicit CCursor(Platform::ObjC::id nativeCursor);
        // Takes a share of the record (null: no record).
        explicit CCursor(CSharedCursor* record);
        ~CCursor() override;

        CCursor(const CCursor&) = delete;
        CCursor& operator=(const CCursor&) = delete;

        Platform::ObjC::id GetNativeCursor() override;
        Platform::ObjC::id GetNativeCursor() const override;
        ICursor* Clone() override;
        ICursor* Clone() const override;

        // Gives this copy's share back and holds a new record of its own over the native cursor, taking over one
        // retain of it; other copies keep the old one.
        virtual void SetNativeCursor(Platform::ObjC::id nativeCursor);

    protected:
        void GiveShareBack();

        CSharedCursor* m_Record;
    };

    // A cursor that can hand its native cursor over.
    class CCursorAdapter : public CCursor
    {
    public:
        explicit CCursorAdapter(Platform::ObjC::id nativeCursor) : CCursor(nativeCursor) {}

        // The native cursor with its retain, which now belongs to the caller: the record forgets it (copies that
        // share the record hold none from then on) and this adapter holds no record. Nil without a record.
        virtual Platform::ObjC::id DetachNativeCursor();
    };

    // A new cursor owned by the caller on the system cursor of a kind (0 arrow, 1 pointing hand, 2 crosshair,
    // 4 resize up, 5 and 6 resize left-right, 7 resize up-down, 10 not allowed, 12 text beam, 13 open hand; the
    // arrow for 3, 8, 9, 11 and any other kind); null when the system gives none.
    ICursor* CreateSystemCursor(int kind);

    // A new cursor owned by the caller made from the file; null when the system makes none, which on this
    // platform it never does.
    ICursor* CreateCursorFromFile(const char* fileName);
} // namespace Pellam::GUI
