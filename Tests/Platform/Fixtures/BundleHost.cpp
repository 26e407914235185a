// A host that links nothing of ours, as a real one: it loads the test bundles given on its command line, each of
// which must find the platform library by itself, and checks that they share one main run loop and one pasteboard.
// Exit codes: 0 shared, 2 usage, 3 a bundle did not load, 4 not shared.
#include "TestBundleAPI.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <dlfcn.h>

namespace BundleHost
{
    int Run(int count, char** paths)
    {
        if (count < 2)
        {
            std::fprintf(stderr, "usage: PlatformTestBundleHost bundle bundle...\n");
            return 2;
        }
        std::vector<const TestBundleAPI::CTable*> tables;
        for (int index = 0; index < count; ++index)
        {
            void* handle = dlopen(paths[index], RTLD_NOW | RTLD_LOCAL);
            void* entry = handle != nullptr ? dlsym(handle, TestBundleAPI::kGetTableName) : nullptr;
            if (entry == nullptr)
            {
                std::fprintf(stderr, "cannot load %s: %s\n", paths[index], dlerror());
                return 3;
            }
            tables.push_back(reinterpret_cast<TestBundleAPI::GetTableFunction>(entry)());
        }
        // The bundles stay loaded until the process ends, as hosts commonly keep them.
        for (const TestBundleAPI::CTable* table : tables)
        {
            if (table->m_GetMainRunLoop() == nullptr || table->m_GetMainRunLoop() != tables[0]->m_GetMainRunLoop())
            {
                std::fprintf(stderr, "bundle %s has a main run loop of its own\n", table->m_GetName());
                return 4;
            }
        }
        char text[32] = {};
        int note = 0;
        if (!tables[0]->m_Copy("shared", 5) || !tables[1]->m_Paste(text, sizeof(text), &note) ||
            std::strcmp(text, "shared") != 0 || note != 5)
        {
            std::fprintf(stderr, "bundle %s does not see the pasteboard of bundle %s\n", tables[1]->m_GetName(),
                         tables[0]->m_GetName());
            return 4;
        }
        return 0;
    }
} // namespace BundleHost

int main(int argc, char** argv)
{
    return BundleHost::Run(argc - 1, argv + 1);
}
