#pragma once

#include "Pellam/Containers/IFolder.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"

namespace Pellam::Containers
{
    // A folder of a tree held by value: its name, its sub-folders (owned) and its items, both in the order they
    // were added. Items of type T are shown as I. Copies are deep: the storage of a growing collection of folders
    // copies each one.
    template <class T, class I = T> class Folder : public virtual IFolder<I>
    {
    public:
        using SubFolders = CoreUtilities::TDynamicCollection<Folder, IFolder<I>, IVector<IFolder<I>>>;
        using Items = CoreUtilities::TDynamicCollection<T, I, IVector<I>>;

        // Null is the empty name.
        explicit Folder(const char* name = nullptr) : m_Name(name) {}

        Folder(const Folder& other) : IFolder<I>(), m_Name(other.m_Name) { CopyContents(other); }

        // Through a copy: other may lie inside this folder's own tree, which the assignment frees.
        Folder& operator=(const Folder& other)
        {
            if (&other != this)
            {
                const Folder copy(other);
                m_Name = copy.m_Name;
                CopyContents(copy);
            }
            return *this;
        }

        ~Folder() override = default;

        const char* GetName() const override { return m_Name.GetCString(); }
        IVector<I>& GetItems() override { return m_Items; }
        IVector<IFolder<I>>& GetSubFolders() override { return m_SubFolders; }

        void SetName(const char* name) { m_Name = name; }

        // A new empty sub-folder at the end.
        Folder& AddSubFolder(const char* name)
        {
            const int count = m_SubFolders.m_Elements.GetCount();
            m_SubFolders.m_Elements.SetCount(count + 1, false);
            Folder& folder = m_SubFolders.m_Elements[count];
            folder.SetName(name);
            folder.Clear();
            return folder;
        }

        void AddItem(const T& item)
        {
            const int count = m_Items.m_Elements.GetCount();
            m_Items.m_Elements.SetCount(count + 1, false);
            m_Items.m_Elements[count] = item;
        }

        // Empties the sub-folders and the items; the name stays.
        void Clear()
        {
            m_SubFolders.m_Elements.SetCount(0, true);
            m_Items.m_Elements.SetCount(0, true);
        }

        SubFolders m_SubFolders;
        Items m_Items;

    private:
        void CopyContents(const Folder& other)
        {
            const int folders = other.m_SubFolders.m_Elements.GetCount();
            m_SubFolders.m_Elements.SetCount(folders, true);
            for (int i = 0; i < folders; ++i)
                m_SubFolders.m_Elements[i] = other.m_SubFolders.m_Elements[i];
            const int items = other.m_Items.m_Elements.GetCount();
            m_Items.m_Elements.SetCount(items, true);
            for (int i = 0; i < items; ++i)
                m_Items.m_Elements[i] = other.m_Items.m_Elements[i];
        }

        Core::CCharString m_Name;
    };
} // namespace Pellam::Containers
