// Writes the folder name of every module of the built-in catalogue, one a line, in catalogue order: the install step
// puts the module skin into each module's data folder ("Resources/Components/<name>/Skins/"). Run by the build:
// SkinModuleNames <output file>.

#include "Pellam/Audio/DSP/Filters/BuiltInModuleCatalogue.h"
#include "Pellam/Audio/Plugin/PluginFolders.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    namespace Plugin = Pellam::Audio::Plugin;
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SkinModuleNames <output file>\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    for (const Plugin::CBuiltInModuleRow& row : Plugin::kBuiltInModuleRows)
        out << Plugin::Detail::MakeSafePathComponent(row.pluginName).GetCString() << '\n';
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "SkinModuleNames: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
