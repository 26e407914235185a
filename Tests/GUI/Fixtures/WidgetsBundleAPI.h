#pragma once

// What a host sees of the widgets test bundle: one exported function that hands out this table. Plain C types only:
// views and widgets travel as void*.
namespace WidgetsBundleAPI
{
    struct CTable
    {
        // The bundle's one letter, "A" or "B".
        const char* (*m_GetName)();
        // A new native widget of the bundle in the parent view at a top-left rectangle; it counts its left clicks.
        // Null when it could not be made.
        void* (*m_CreateWidget)(void* parentView, int x, int y, int width, int height);
        void* (*m_GetView)(void* widget);
        int (*m_GetClickCount)(void* widget);
        void (*m_DeleteWidget)(void* widget);
        // Adopts a foreign view with the bundle's adapter, which the bundle takes away as it unloads.
        bool (*m_Adopt)(void* view);
    };

    using GetTableFunction = const CTable* (*)();
    inline constexpr const char* kGetTableName = "GUIWidgetsBundleGetTable";
} // namespace WidgetsBundleAPI
