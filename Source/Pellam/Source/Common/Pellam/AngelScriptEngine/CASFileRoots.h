#pragma once

#include "Pellam/Core/CCharString.h"

#include <angelscript.h>

#include <memory>
#include <string>
#include <vector>

BEGIN_AS_NAMESPACE
class CScriptFile;
END_AS_NAMESPACE

namespace Pellam::AngelScriptEngine
{
    class CASRootedFileSystem;

    // The folders that scripts may reach through the file and file system types and the builder's #include.
    // Scripts of skins are outside input: a path is made absolute, normalised and, for the part of it that exists,
    // resolved through its links, and the result must lie inside one of the roots. A path that does not passes
    // for a missing one.
    class CASFileRoots : public std::enable_shared_from_this<CASFileRoots>
    {
    public:
        // Relative or empty roots are dropped: there is nothing safe to resolve them against.
        void SetRoots(const std::vector<Pellam::Core::CCharString>& roots);
        // The first root as given (normalised), or "" without roots.
        const char* GetFirstRoot() const;

        // The path, made absolute against basePath when relative (refused without a base), with its links
        // resolved: every folder above its last component, and the last component too when that is a link. True
        // when the result lies inside a root; the root folder itself counts only with allowRoot. A link that
        // cannot be resolved (dangling, a cycle) is refused, since writing through it could create its target.
        bool Resolve(const char* path, const char* basePath, bool allowRoot, std::string& resolved) const;

        // The file add-on's type "file" with the add-on's declarations, its open going through Resolve against
        // the first root. The roots must outlive the engine's use of it.
        void RegisterFileType(AngelScript::asIScriptEngine* engine);
        // The type "filesystem" of the file system add-on, over CASRootedFileSystem; the array and date and time
        // types must be registered first.
        void RegisterFileSystemType(AngelScript::asIScriptEngine* engine);

        // The file of a builder's #include: relative to the including file's folder (or the first root for a
        // section that is not a file), resolved and checked. shown is the path as the script names it, absolute,
        // for a refusal's message.
        bool ResolveInclude(const char* include, const char* from, std::string& resolved, std::string& shown) const;

    private:
        int OpenFile(const std::string& path, const std::string& mode, AngelScript::CScriptFile* file);
        CASRootedFileSystem* CreateFileSystem();
        // The path (resolved) is a root's real path, with allowRoot, or lies below one.
        bool LiesInRoot(const std::string& path, bool allowRoot) const;

        std::vector<Pellam::Core::CCharString> m_Roots;
    };
} // namespace Pellam::AngelScriptEngine
