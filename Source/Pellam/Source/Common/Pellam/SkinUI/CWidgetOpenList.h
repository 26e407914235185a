#pragma once

#include "Pellam/SkinUI/ISkinUI.h"

#include <memory>
#include <vector>

namespace Pellam::AppEngine
{
    // The open list of one skin: open commands (owned) and child skins' lists (borrowed), in order, each with its
    // opened flag, and the list's own open flag (true at construction). Interface thread.
    class CWidgetOpenList : public ISkinWidgetOpenList
    {
    public:
        CWidgetOpenList() = default;
        CWidgetOpenList(const CWidgetOpenList&) = delete;
        CWidgetOpenList& operator=(const CWidgetOpenList&) = delete;
        ~CWidgetOpenList() override;

        bool Execute() override;
        void AddOpenCommand(Core::TIReturnCommand<bool>* command) override;
        void AddChild(ISkinWidgetOpenList* child) override;
        void RemoveChild(ISkinWidgetOpenList* child) override;
        void Reset() override;
        bool IsOpen() const override { return m_Open; }
        void SetOpen(bool open) override;

        // Opens the first pending entry only: its result; true when nothing is pending, false while closed.
        bool OpenNext();
        // Deletes every owned command and empties the list.
        void Clear();
        // Child lists are borrowed: every child entry.
        std::vector<ISkinWidgetOpenList*> GetChildren() const;
        int GetCount() const { return static_cast<int>(m_Entries.size()); }
        int GetPendingCount() const;

    private:
        struct CEntry
        {
            std::unique_ptr<Core::TIReturnCommand<bool>> m_Command;
            ISkinWidgetOpenList* m_Child = nullptr;
            bool m_Opened = false;
        };
        static bool Open(CEntry& entry);

        // Entries are held by pointer: an open command may add to the list while it runs.
        std::vector<std::unique_ptr<CEntry>> m_Entries;
        bool m_Open = true;
    };
} // namespace Pellam::AppEngine
