#pragma once

#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/TIReturnCommand.h"
#include "Pellam/DataModel/IDisconnect.h"

namespace Pellam::Core
{
    class ICommand;
    class IEventProvider;
} // namespace Pellam::Core

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::GUI
{
    class CLightWidget;
    class ISystemObjectDestroy;
} // namespace Pellam::GUI

namespace Pellam::Layout
{
    class ILayoutCell;
}

namespace Pellam::AppEngine
{
    class ISkinModel;

    // The widgets and child skins of one skin that wait for its native view: each entry is an open command or the
    // open list of a child skin. Executing the list opens what is pending; entries that fail stay pending and are
    // tried again next time. Interface thread.
    class ISkinWidgetOpenList : public Core::TIReturnCommand<bool>
    {
    public:
        // Opens every pending entry; false when the list is closed or an entry failed.
        bool Execute() override = 0;
        ~ISkinWidgetOpenList() override = default;
        // Appended, pending, owned.
        virtual void AddOpenCommand(Core::TIReturnCommand<bool>* command) = 0;
        // Appended, borrowed; opened at once when this list is open.
        virtual void AddChild(ISkinWidgetOpenList* child) = 0;
        // The first entry holding the child.
        virtual void RemoveChild(ISkinWidgetOpenList* child) = 0;
        // Every entry pending again, child lists too.
        virtual void Reset() = 0;
        virtual bool IsOpen() const = 0;
        // Also given to every child list.
        virtual void SetOpen(bool open) = 0;
    };

    // A row object a table keeps (its producer defines it): destroyed when the skin closes.
    class ISkinTableRow
    {
    public:
        virtual ~ISkinTableRow() = default;
    };

    // The bookkeeping of one loaded skin, which every element handler reaches: its model, what the handlers created
    // or registered (undone in a fixed order when the skin is deactivated, disconnected and closed), the count of
    // edit gestures in progress (its capture side), its open state and its open list. Interface thread.
    class ISkinUI : public virtual Core::ICapture, public virtual Core::IDisconnect
    {
    public:
        ~ISkinUI() override = default;

        // Owned copies of the paths; each registered font file is unregistered when the skin closes.
        virtual void AddFontFile(const char* path) = 0;
        // Owned; executed at deactivation and at close.
        virtual void AddCloseCommand(Core::ICommand* command) = 0;
        // Owned; the native object is destroyed at deactivation, the widget deleted at close.
        virtual void KeepSystemWidget(GUI::ISystemObjectDestroy* widget) = 0;
        // Owned; detached from its parent at Disconnect, deleted at close.
        virtual void AddLightWidget(GUI::CLightWidget* widget) = 0;
        // Owned; taken out of its parent at Disconnect, deleted at close.
        virtual void AddTopCell(Layout::ILayoutCell* cell) = 0;
        // Owned; destroyed at close.
        virtual void AddTopRow(ISkinTableRow* row) = 0;
        // Owned; executed and deleted at Disconnect.
        virtual void AddDisconnectCommand(Core::ICommand* command) = 0;
        // Borrowed; its capture and release count as edit gestures of the skin.
        virtual void AddCapture(Core::IConstCapture* capture) = 0;
        virtual void RemoveCapture(Core::IConstCapture* capture) = 0;
        virtual ISkinWidgetOpenList* GetWidgetOpenList() = 0;
        virtual void SetParentOpenList(ISkinWidgetOpenList* list) = 0;
        // Borrowed; executed when the skin is deactivated or closed.
        virtual void AddChildCloseCommand(Core::ICommand* command) = 0;
        virtual void RemoveChildCloseCommand(Core::ICommand* command) = 0;
        // The refresh priority: 0 default, 1 normal, 2 high.
        virtual int GetRedrawLevel() const = 0;
        virtual void SetRedrawLevel(int level) = 0;
        // The scale the skin is loaded at.
        virtual double GetScale() const = 0;
        virtual ISkinModel& GetSkinModel() = 0;
        virtual const ISkinModel& GetSkinModel() const = 0;
        // The invoker of the interface thread that hosts the skin.
        virtual System::IThreadInvoker* GetOwnThreadInvoker() const = 0;
        void Disconnect() override = 0;
        virtual bool IsLoaded() const = 0;
        virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
        virtual void SetOwnThreadInvoker(System::IThreadInvoker* invoker) = 0;
    };
} // namespace Pellam::AppEngine
