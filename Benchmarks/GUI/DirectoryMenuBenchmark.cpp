// Filling a menu from a folder tree beside a bare recursive listing of the same tree, so the pair reads as the
// ratio of what the menu's items, actions and entries cost over reading the folders.

#include "Pellam/GUI/OSX/CDirectoryMenuBuilder.h"
#include "Pellam/GUI/OSX/CPopupMenu.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/System/CSortedDirectoryWalker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace DirectoryMenuBenchmark
{
    using namespace Pellam;

    constexpr int kFolders = 100;
    constexpr int kFilesPerFolder = 50;

    // 5,000 files in 100 folders, made once for the program and removed at its end.
    class CTree
    {
    public:
        CTree()
        {
            char pattern[] = "/tmp/DirectoryMenuBenchmarkXXXXXX";
            if (::mkdtemp(pattern) == nullptr)
                std::abort();
            m_Root = pattern;
            for (int folder = 0; folder < kFolders; ++folder)
            {
                const std::string path = m_Root + "/Folder " + std::to_string(folder);
                std::filesystem::create_directory(path);
                for (int file = 0; file < kFilesPerFolder; ++file)
                    std::fclose(std::fopen((path + "/Preset " + std::to_string(file) + ".preset").c_str(), "w"));
            }
        }
        ~CTree() { std::filesystem::remove_all(m_Root); }

        const std::string& GetRoot() const { return m_Root; }

    private:
        std::string m_Root;
    };

    const CTree& Tree()
    {
        static const CTree tree;
        return tree;
    }

    void BM_Rebuild(benchmark::State& state)
    {
        const GUI::OSXGUIUtils::CAutoreleasePool pool;
        GUI::CPopupMenu menu;
        AppEngine::CDirectoryMenuBuilder builder(&menu);
        Containers::CNamedAttributes attributes;
        attributes.SetValue("directories", Tree().GetRoot().c_str());
        attributes.SetValue("file_types", "*.preset");
        builder.Configure(attributes);
        for (auto _ : state)
        {
            builder.Rebuild();
            benchmark::DoNotOptimize(builder.GetEntryCount());
        }
        state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
    }
    BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

    void Walk(const Core::CCharString& folder, std::vector<Core::CCharString>& names)
    {
        System::CSortedDirectoryWalker walker(folder, 1);
        for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
        {
            const char* name = walker.GetValue();
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            Core::CCharString path(folder);
            path.Append("/", false);
            path.Append(name, false);
            if (walker.IsDirectory())
                Walk(path, names);
            else
                names.push_back(path);
        }
    }

    // The baseline: the same folders read and sorted, the files' paths kept.
    void BM_BareRecursiveListing(benchmark::State& state)
    {
        const Core::CCharString root(Tree().GetRoot().c_str());
        for (auto _ : state)
        {
            std::vector<Core::CCharString> names;
            Walk(root, names);
            benchmark::DoNotOptimize(names.data());
        }
        state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
    }
    BENCHMARK(BM_BareRecursiveListing)->Unit(benchmark::kMillisecond);
} // namespace DirectoryMenuBenchmark
