#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

// A test bundle loaded into this process as a host loads a plug-in, and the table of functions it exports under
// getTableName; unloaded with the object, or earlier by Unload.
namespace LoadedBundle
{
    template <class Table> class TLoadedBundle
    {
    public:
        TLoadedBundle(const char* path, const char* getTableName)
        {
            m_Handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
            EXPECT_NE(m_Handle, nullptr) << dlerror();
            if (m_Handle == nullptr)
                return;
            using GetTableFunction = const Table* (*)();
            const auto getTable = reinterpret_cast<GetTableFunction>(dlsym(m_Handle, getTableName));
            EXPECT_NE(getTable, nullptr) << getTableName;
            m_Table = getTable != nullptr ? getTable() : nullptr;
        }
        ~TLoadedBundle() { Unload(); }
        TLoadedBundle(const TLoadedBundle&) = delete;
        TLoadedBundle& operator=(const TLoadedBundle&) = delete;

        void Unload()
        {
            if (m_Handle != nullptr)
            {
                EXPECT_EQ(dlclose(m_Handle), 0) << dlerror();
            }
            m_Handle = nullptr;
            m_Table = nullptr;
        }

        bool IsLoaded() const { return m_Table != nullptr; }
        const Table* operator->() const { return m_Table; }
        void* GetHandle() const { return m_Handle; }

    private:
        void* m_Handle = nullptr;
        const Table* m_Table = nullptr;
    };
} // namespace LoadedBundle
