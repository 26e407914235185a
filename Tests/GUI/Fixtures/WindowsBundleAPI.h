#pragma once

// What a host sees of the windows test bundle: one exported function that hands out this table. Plain C types only:
// windows travel as void*.
namespace WindowsBundleAPI
{
    struct CTable
    {
        // The bundle's one letter, "A" or "B".
        const char* (*m_GetName)();
        // A new frame window of the bundle, shown, at a top-left screen position; it takes every key and counts the
        // presses. Null when it could not be made.
        void* (*m_CreateWindow)(int x, int y);
        void* (*m_GetNativeWindow)(void* window);
        int (*m_GetKeyCount)(void* window);
        void (*m_DeleteWindow)(void* window);
        // Adopts a foreign window with the bundle's adapter, which the bundle takes away as it unloads.
        bool (*m_Adopt)(void* nativeWindow);
        // The width the bundle's framework window of a native window answers; -1 when it has none.
        int (*m_GetWidth)(void* nativeWindow);
    };

    using GetTableFunction = const CTable* (*)();
    inline constexpr const char* kGetTableName = "GUIWindowsBundleGetTable";
} // namespace WindowsBundleAPI
