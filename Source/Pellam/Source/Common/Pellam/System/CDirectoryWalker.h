#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CCharString.h"

#include <dirent.h>

namespace Pellam::System
{
    // The entries of one folder, by name, in the order the system lists them ("." and ".." included). The folder
    // stays open from MoveToFirst until the walk reaches its end.
    class CDirectoryWalker : public Pellam::Containers::IConstValueIterator<const char*>
    {
    public:
        explicit CDirectoryWalker(const char* folderPath);
        // Copies the folder only; the copy is not walking.
        CDirectoryWalker(const CDirectoryWalker& other);
        CDirectoryWalker& operator=(const CDirectoryWalker&) = delete;
        ~CDirectoryWalker() override;

        bool IsAtEnd() const override;
        void MoveToEnd() override;
        // A folder that cannot be opened gives an empty walk.
        void MoveToFirst() override;
        void MoveToNext() override;
        // The current entry's name; null at the end.
        const char* GetValue() const override;
        // A folder as listed; a link is not one, whatever it points to.
        virtual bool IsDirectory() const;

    private:
        void ReadEntry();

        Pellam::Core::CCharString m_FolderPath;
        DIR* m_Directory = nullptr;
        dirent* m_Entry = nullptr;
    };
} // namespace Pellam::System
