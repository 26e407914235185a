#pragma once

#include "Platform/ObjC/ObjCTypes.h"

namespace Pellam::GUI
{
    // A mouse cursor: one native cursor (an NSCursor) shared by every copy.
    class ICursor
    {
    public:
        // Not retained for the caller; nil for none.
        virtual Platform::ObjC::id GetNativeCursor() = 0;
        virtual Platform::ObjC::id GetNativeCursor() const = 0;
        // A new cursor owned by the caller that shares this one's native cursor.
        virtual ICursor* Clone() = 0;
        virtual ICursor* Clone() const = 0;
        virtual ~ICursor() = default;
    };
} // namespace Pellam::GUI
