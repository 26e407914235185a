#pragma once

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/SkinUI/CWidgetOpenList.h"
#include "Pellam/SkinUI/ISkinUI.h"

#include <vector>

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::System
{
    class ITimerProvider;
}

namespace Pellam::AppEngine
{
    // The per-skin data: the skin model, nine lists of what the element handlers created or registered, the count of
    // edit gestures in progress, the loaded flag and the open list. Deactivation (CloseHandlers), Disconnect and
    // Close undo the lists in a fixed order. A skin embedded in another one has the outer skin's data as parent: it
    // is loaded only while the parent is, and closes with it. Interface thread.
    class CGUISkinData : public virtual ISkinUI
    {
    public:
        // Timers, invoker and log are borrowed and go to the model; parent may be null.
        CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* invoker, ISkinUI* parent,
                     Core::IMessageLog* log);
        CGUISkinData(const CGUISkinData&) = delete;
        CGUISkinData& operator=(const CGUISkinData&) = delete;
        ~CGUISkinData() override;

        // ICapture: the count of captured controls; the events mark the first capture and the last release.
        // Disconnect ends a gesture still running.
        Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override { return m_CaptureCount > 0; }
        void Capture() override;
        void Release() override;
        // A section: changes made between the two calls (a mapping learnt from a hosted plug-in, say) reach the
        // skin's listeners as one edit gesture. It nests with the captures, on the same count and events.
        void EnterSection() { Capture(); }
        void LeaveSection() { Release(); }

        void AddFontFile(const char* path) override;
        void AddCloseCommand(Core::ICommand* command) override;
        void KeepSystemWidget(GUI::ISystemObjectDestroy* widget) override;
        void AddLightWidget(GUI::CLightWidget* widget) override;
        void AddTopCell(Layout::ILayoutCell* cell) override;
        void AddTopRow(ISkinTableRow* row) override;
        void AddDisconnectCommand(Core::ICommand* command) override;
        void AddCapture(Core::IConstCapture* capture) override;
        void RemoveCapture(Core::IConstCapture* capture) override;
        ISkinWidgetOpenList* GetWidgetOpenList() override { return &m_OpenList; }
        void SetParentOpenList(ISkinWidgetOpenList* list) override;
        void AddChildCloseCommand(Core::ICommand* command) override;
        void RemoveChildCloseCommand(Core::ICommand* command) override;
        int GetRedrawLevel() const override { return m_RefreshPriority; }
        void SetRedrawLevel(int level) override { m_RefreshPriority = level; }
        double GetScale() const override { return m_Scale; }
        ISkinModel& GetSkinModel() override { return m_Model; }
        const ISkinModel& GetSkinModel() const override { return m_Model; }
        System::IThreadInvoker* GetOwnThreadInvoker() const override { return m_ThreadInvoker; }
        void Disconnect() override;
        bool IsLoaded() const override;
        Core::IEventProvider& GetLoadedChangedEvent() override { return m_LoadedChangedEvent; }
        void SetOwnThreadInvoker(System::IThreadInvoker* invoker) override { m_ThreadInvoker = invoker; }

        // Written by the owner before a load.
        void SetScale(double scale) { m_Scale = scale; }
        CSkinModel& GetModel() { return m_Model; }
        CWidgetOpenList& GetOpenList() { return m_OpenList; }
        ISkinWidgetOpenList* GetParentOpenList() const { return m_ParentOpenList; }
        // The loaded flag; the event is raised when IsLoaded changes by it.
        void SetLoaded(bool loaded);
        // Deactivation: every close command executed, every system widget's native object destroyed, every child
        // close command executed, in this order.
        void RunCloseHandlers();
        // The close handlers, Disconnect, the model cleared, then everything the lists own deleted and every font
        // file unregistered.
        void Close();

        // What the lists hold, for the owner's checks.
        int GetCaptureCount() const { return m_CaptureCount; }
        std::size_t GetTopCellCount() const { return m_TopCells.size(); }
        std::size_t GetLightWidgetCount() const { return m_LightWidgets.size(); }
        std::size_t GetSystemWidgetCount() const { return m_SystemWidgets.size(); }
        std::size_t GetDisconnectCommandCount() const { return m_DisconnectCommands.size(); }
        std::size_t GetCloseCommandCount() const { return m_CloseCommands.size(); }
        std::size_t GetChildCloseCommandCount() const { return m_ChildCloseCommands.size(); }
        std::size_t GetCaptureListSize() const { return m_Captures.size(); }
        std::size_t GetFontFileCount() const { return m_FontFiles.size(); }
        std::size_t GetTopRowCount() const { return m_TopRows.size(); }

    private:
        void OnParentLoadedChanged();
        void OnCaptureListener() { Capture(); }
        void OnReleaseListener() { Release(); }
        void SetLoadedFlag(bool loaded);

        // First: destroyed last, after everything that may still refer to its objects.
        CSkinModel m_Model;
        int m_RefreshPriority = 0;
        double m_Scale = 1.0;
        Core::TCommand<CGUISkinData> m_ParentLoadedForwarder{this, &CGUISkinData::OnParentLoadedChanged};
        std::vector<Core::CCharString> m_FontFiles;
        std::vector<Core::ICommand*> m_CloseCommands;
        std::vector<GUI::ISystemObjectDestroy*> m_SystemWidgets;
        std::vector<GUI::CLightWidget*> m_LightWidgets;
        std::vector<Layout::ILayoutCell*> m_TopCells;
        std::vector<ISkinTableRow*> m_TopRows;
        std::vector<Core::IConstCapture*> m_Captures;
        std::vector<Core::ICommand*> m_ChildCloseCommands;
        std::vector<Core::ICommand*> m_DisconnectCommands;
        System::IThreadInvoker* m_ThreadInvoker = nullptr;
        CWidgetOpenList m_OpenList;
        ISkinWidgetOpenList* m_ParentOpenList = nullptr;
        int m_CaptureCount = 0;
        Core::CEventProvider m_CaptureEvent;
        Core::CEventProvider m_ReleaseEvent;
        Core::TCommand<CGUISkinData> m_CaptureListener{this, &CGUISkinData::OnCaptureListener};
        Core::TCommand<CGUISkinData> m_ReleaseListener{this, &CGUISkinData::OnReleaseListener};
        Core::TCommand<CGUISkinData> m_ParentCloseListener{this, &CGUISkinData::RunCloseHandlers};
        ISkinUI* m_Parent = nullptr;
        bool m_Loaded = false;
        Core::CEventProvider m_LoadedChangedEvent;
    };
} // namespace Pellam::AppEngine
