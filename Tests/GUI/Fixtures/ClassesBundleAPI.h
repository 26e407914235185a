#pragma once

// What a host sees of the classes test bundle: one exported function that hands out this table. Plain C types only:
// objects and classes travel as void*.
namespace ClassesBundleAPI
{
    struct CTable
    {
        // The bundle's one letter, "A" or "B".
        const char* (*m_GetName)();
        // The bundle's data-provider class, made on first use: "ObjCDataProviderClass" and the bundle's suffix.
        void* (*m_GetDataProviderClass)();
        // The class of that name in the bundle's own registry; null when it holds none.
        void* (*m_FindInRegistry)(const char* name);
        // A new instance of the data-provider class, one reference for the caller; it answers "providerTag" with
        // the bundle's letter.
        void* (*m_CreateProvider)();
        // Adopts a foreign object: re-classes it to the bundle's adapter class derived from its class, which
        // answers "who" with the bundle's letter, and keeps an adapter that gives the class back at unload.
        bool (*m_Adopt)(void* object);
    };

    using GetTableFunction = const CTable* (*)();
    inline constexpr const char* kGetTableName = "GUIClassesBundleGetTable";
} // namespace ClassesBundleAPI
