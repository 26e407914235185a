#pragma once

#include <angelscript.h>
#include <angelscript/datetime.h>

#include <memory>
#include <string>

BEGIN_AS_NAMESPACE
class CScriptArray;
class CScriptFileSystem;
END_AS_NAMESPACE

namespace Pellam::AngelScriptEngine
{
    class CASFileRoots;

    // The script type "filesystem": the file system add-on's object, kept inside the file roots. Its current path
    // starts at the first root; every path argument goes through CASFileRoots::Resolve against it and reaches the
    // add-on absolute, and a refused path fails as a missing one does in the add-on. Removing, deleting or moving
    // a root folder itself is refused. Reference counted by scripts; single-threaded like its engine.
    class CASRootedFileSystem
    {
    public:
        explicit CASRootedFileSystem(std::shared_ptr<const CASFileRoots> roots);
        CASRootedFileSystem(const CASRootedFileSystem&) = delete;
        CASRootedFileSystem& operator=(const CASRootedFileSystem&) = delete;

        void AddRef() const;
        void Release() const;

        bool ChangeCurrentPath(const std::string& path);
        std::string GetCurrentPath() const;
        bool IsDir(const std::string& path) const;
        bool IsLink(const std::string& path) const;
        AngelScript::asINT64 GetSize(const std::string& path) const;
        AngelScript::CScriptArray* GetFiles() const;
        AngelScript::CScriptArray* GetDirs() const;
        int MakeDir(const std::string& path);
        int RemoveDir(const std::string& path);
        int DeleteFile(const std::string& path);
        int CopyFile(const std::string& source, const std::string& target);
        int Move(const std::string& source, const std::string& target);
        AngelScript::CDateTime GetCreateDateTime(const std::string& path) const;
        AngelScript::CDateTime GetModifyDateTime(const std::string& path) const;

    private:
        ~CASRootedFileSystem();

        bool Resolve(const std::string& path, bool allowRoot, std::string& resolved) const;
        // The add-on's object with its current path set to ours, or null when ours is no longer inside a root.
        AngelScript::CScriptFileSystem* AtCurrentPath() const;

        std::shared_ptr<const CASFileRoots> m_pRoots;
        AngelScript::CScriptFileSystem* m_pFileSystem;
        // Absolute and resolved, inside a root; empty without roots.
        std::string m_CurrentPath;
        mutable int m_RefCount;
    };
} // namespace Pellam::AngelScriptEngine
