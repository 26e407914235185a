#pragma once

namespace Pellam::System
{
    // Which loaded module (the main executable, or a library or bundle loaded into it) holds an address: its load
    // address and its file path. A plain value, copied whole.
    class CModuleInfo
    {
    public:
        // The module holding address. When none does (a null address included), the main executable's path with
        // address itself as the base address.
        explicit CModuleInfo(const void* address);
        // The main executable, with a null base address.
        CModuleInfo();
        CModuleInfo(const CModuleInfo& other);
        CModuleInfo& operator=(const CModuleInfo& other);
        ~CModuleInfo();

        // The same as the default constructor.
        static CModuleInfo GetProcessModule();
        // The module holding address; for null, the module holding this framework's own code.
        static CModuleInfo GetModuleOf(const void* address);

        const void* GetBaseAddress() const { return m_BaseAddress; }
        // The empty text when there is no path.
        const char* GetPath() const;
        // The part of the path after its last "/" (empty when the path ends with one), pointing into the path.
        const char* GetFileName() const;

    private:
        const void* m_BaseAddress = nullptr;
        char* m_Path = nullptr;
    };
} // namespace Pellam::System
