// Popup menus and file-select menus: POPUP_MENU, MENU_ITEM, MENU_SEPARATOR and FILE_SELECT_MENU. Menu entries are
// queued with the bindings and made, in document order, once the whole document is built.

#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/IConstAppObjectsDictionary.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/ILightWidget.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/GUI/IWindow.h"
#include "Pellam/GUI/OSX/CDirectoryMenuBuilder.h"
#include "Pellam/GUI/OSX/CMenu.h"
#include "Pellam/GUI/OSX/OSXSystemServices.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CPopupMenuWidget.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"
#include "Pellam/System/IMessageLog.h"

#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    // ---- The popup menu widget

    CPopupMenuWidget::~CPopupMenuWidget()
    {
        // m_Deleted is non-null only while a Popup call is on the stack, and then points at a
        // local of that call. Writing through it is how the destructor tells the call that its
        // members are gone.
        if (m_Deleted != nullptr)
            *m_Deleted = true;
    }

    bool CPopupMenuWidget::CreateInLightWidget(GUI::ILightWidget& parent)
    {
        // Each of the three Create methods only remembers its parent and clears the other two, so
        // at most one pointer is set and a later call replaces an earlier one. No menu is shown
        // until Popup looks for a host.
        m_ParentLightWidget = &parent;
        m_ParentWidget = nullptr;
        m_ParentWindow = nullptr;
        return true;
    }

    bool CPopupMenuWidget::CreateInWidget(GUI::IWidget& parent)
    {
        m_ParentLightWidget = nullptr;
        m_ParentWidget = &parent;
        m_ParentWindow = nullptr;
        return true;
    }

    bool CPopupMenuWidget::CreateInWindow(GUI::IWindow& parent)
    {
        m_ParentLightWidget = nullptr;
        m_ParentWidget = nullptr;
        m_ParentWindow = &parent;
        return true;
    }

    void CPopupMenuWidget::Disconnect()
    {
        m_Menu.Disconnect(true);
    }

    // Shows the menu at the mouse position and holds m_Capture around it. The call must survive
    // the destruction of its own object, so after the menu returns it tests a local flag before it
    // touches any member.
    void CPopupMenuWidget::Popup()
    {
        // An action chosen in the menu may unload the skin, and this widget with it.
        bool deleted = false;
        // Popup can be entered again while an earlier call is still showing the menu. The earlier
        // call's flag is kept here so that it can be restored, or told about the deletion, when
        // this call ends.
        bool* const outer = m_Deleted;
        m_Deleted = &deleted;
        m_Capture.Capture();
        // The host is the parent widget, else the host widget of the light parent, else the
        // content widget of the window. If none gives a widget, no menu appears, but the capture
        // is still taken and released.
        GUI::IWidget* host = m_ParentWidget;
        if (host == nullptr && m_ParentLightWidget != nullptr)
            host = m_ParentLightWidget->GetHostWidget();
        if (host == nullptr && m_ParentWindow != nullptr)
            host = m_ParentWindow->GetContentWidget();
        if (host != nullptr)
            m_Menu.Popup(*host, GUI::OSXGUIUtils::GetMousePosition());
        // Once deleted is true, m_Deleted, m_Capture and the parents no longer exist. This branch
        // may use locals only, which is also why the capture is not released here.
        if (deleted)
        {
            // The destructor wrote only to the innermost flag, the one m_Deleted pointed at.
            // Passing the news outward lets each enclosing Popup call stop in the same way.
            if (outer != nullptr)
                *outer = true;
            return;
        }
        // For the outermost call this puts back null. Without it, a destructor that runs later
        // would write to a stack variable that no longer exists.
        m_Deleted = outer;
        m_Capture.Release();
    }

    // ---- Deferred menu entries

    namespace MenuElements
    {
        using Attributes = Containers::IConstNamedAttributes;

        std::string AttributeText(const Attributes& attributes, const char* name)
        {
            // A missing attribute and an empty one both give an empty string, so callers test
            // empty() and a std::string is never built from a null pointer.
            const char* value = attributes.GetValue(name);
            return value != nullptr ? value : "";
        }

        // The element's id followed by "." and the suffix when the exposure filter accepts it; empty otherwise.
        std::string AcceptedId(const Attributes& attributes, const char* suffix, ISkinModelExposure* filter)
        {
            // With id "files" and suffix "Popup" the result is "files.Popup" if the filter exposes
            // that name. A missing or empty id, or no filter, gives an empty string, which callers
            // take as "publish nothing".
            const char* id = attributes.GetValue("id");
            if (id == nullptr || id[0] == '\0' || filter == nullptr)
                return std::string();
            std::string full = std::string(id) + "." + suffix;
            return filter->IsExposed(full.c_str()) ? full : std::string();
        }

        // Keeps one item's check mark on while a read-only parameter is not 0. Owned by the skin model.
        class CMenuItemCheckListener : public Core::ICommand, public Core::IDisconnect
        {
        public:
            // The constructor only subscribes. It does not set the check mark for the current
            // value, so whoever creates the listener must do that, as CMenuItemConnect::Execute
            // does.
            CMenuItemCheckListener(DataModel::IConstCaptureParam& param, GUI::IMenu& menu, int index)
                : m_Param(&param), m_Menu(&menu), m_Index(index)
            {
                m_Param->GetValueChangedEvent().AddListener(*this);
            }
            // The event knows the listener by its address. A copy would not be registered, yet its
            // destructor would try to unregister it, so copying is ruled out.
            CMenuItemCheckListener(const CMenuItemCheckListener&) = delete;
            CMenuItemCheckListener& operator=(const CMenuItemCheckListener&) = delete;
            ~CMenuItemCheckListener() override { Disconnect(); }

            void Execute() override
            {
                // The mark follows an exact comparison with zero: 0.0 clears it, while 1.0, 0.25
                // and -1.0 all set it.
                if (m_Param != nullptr && m_Menu != nullptr)
                    m_Menu->SetItemChecked(m_Index, m_Param->GetValue() != 0.0);
            }
            void Disconnect() override
            {
                // May be called more than once. The first call unsubscribes and clears both
                // pointers, so the later one from the destructor does nothing, and an Execute that
                // still arrives is ignored.
                if (m_Param != nullptr)
                    m_Param->GetValueChangedEvent().RemoveListener(*this);
                m_Param = nullptr;
                m_Menu = nullptr;
            }

        private:
            DataModel::IConstCaptureParam* m_Param;
            GUI::IMenu* m_Menu;
            // The position returned when the item was added. It names the right item only as long
            // as nothing is inserted or removed before it in the menu.
            int m_Index;
        };
    } // namespace MenuElements

    // One queued entry of a popup menu: an item bound to an action, a plain item, a separator or a sub-menu that
    // the entries nested in it fill. Run with the bindings, in document order, so a sub-menu exists before its
    // entries run.
    class CSkinUIElementsHandler::CMenuItemConnect : public Core::TIReturnCommand<bool>
    {
    public:
        // The texts are copied because the entry runs later, when the element's attributes need no
        // longer exist. The menu, the parent and the factory are kept by address and must still be
        // there when Execute runs.
        CMenuItemConnect(GUI::CMenuBase* menu, CMenuItemConnect* parent, CSkinModelFactory& factory,
                         const Attributes& attributes, bool separator)
            : m_Name(MenuElements::AttributeText(attributes, "name")),
              m_ActionId(MenuElements::AttributeText(attributes, "action_id")),
              m_CheckedParamId(MenuElements::AttributeText(attributes, "checked_param_id")), m_Separator(separator),
              m_Menu(menu), m_Parent(parent), m_Factory(factory)
        {}
        CMenuItemConnect(const CMenuItemConnect&) = delete;
        CMenuItemConnect& operator=(const CMenuItemConnect&) = delete;
        ~CMenuItemConnect() override = default;

        // Its entries go into a sub-menu made when it runs.
        void MakeSubMenuHolder() { m_SubMenuHolder = true; }
        // Its sub-menu is the builder's menu, which the builder keeps until this entry runs and hands it on.
        void SetSubMenuBuilder(CDirectoryMenuBuilder& builder)
        {
            // Both members are set together because AddItem looks at m_Builder only inside its
            // sub-menu branch.
            m_SubMenuHolder = true;
            m_Builder = &builder;
        }

        bool Execute() override;

    private:
        // Adds this entry's item to the target; -1 when nothing was added. result says whether the entry was made
        // as written.
        int AddItem(GUI::CMenuBase& target, bool& result);

        std::string m_Name;
        std::string m_ActionId;
        std::string m_CheckedParamId;
        bool m_Separator;
        // Null when m_Parent is set: FindMenuEntryTarget hands out either a menu or a parent,
        // never both.
        GUI::CMenuBase* m_Menu;
        // Not owned. Its m_SubMenu is read when this entry runs rather than when it is created,
        // since the sub-menu does not exist before the parent has run.
        CMenuItemConnect* m_Parent;
        CSkinModelFactory& m_Factory;
        // Once made: the target menu owns it.
        GUI::CMenuBase* m_SubMenu = nullptr;
        bool m_SubMenuHolder = false;
        CDirectoryMenuBuilder* m_Builder = nullptr;
    };

    // The kinds are tested in a fixed order: sub-menu, action, separator, plain item. An item with
    // nested entries therefore ignores its action_id, and a separator that carries an action_id
    // becomes an action item.
    int CSkinUIElementsHandler::CMenuItemConnect::AddItem(GUI::CMenuBase& target, bool& result)
    {
        result = true;
        if (m_SubMenuHolder)
        {
            if (m_Builder != nullptr)
            {
                // Ownership moves from the builder to the target menu. If the target refuses the
                // sub-menu with a negative index, the builder is made owner again so that the menu
                // still has one; otherwise m_SubMenu records it for the nested entries.
                GUI::CMenuBase* subMenu = m_Builder->ReleaseMenu();
                const int index = subMenu != nullptr ? target.AddSubMenu(subMenu, 1) : -1;
                if (subMenu != nullptr && index < 0)
                    m_Builder->SetMenuOwned(true);
                else
                    m_SubMenu = subMenu;
                return index;
            }
            // A second run must not add another sub-menu or replace the one that nested entries
            // already use.
            if (m_SubMenu != nullptr)
                return -1;
            auto subMenu = std::make_unique<GUI::CMenu>(m_Name.c_str());
            // The unique_ptr keeps the new menu until the target has accepted it. On a negative
            // index the menu is destroyed here and m_SubMenu stays null, which makes the nested
            // entries skip themselves.
            const int index = target.AddSubMenu(subMenu.get(), 1);
            if (index >= 0)
                m_SubMenu = subMenu.release();
            return index;
        }
        if (!m_ActionId.empty())
        {
            const IConstAppObjectsDictionary* objects = m_Factory.GetObjectsDictionary();
            // The lookup happens when the entry runs, not when its element is read, so the action
            // may be declared later in the document than the menu item that uses it.
            auto* action = objects != nullptr
                               ? objects->GetObject<DataModel::Objects::IConstAction>(m_ActionId.c_str(), true)
                               : nullptr;
            // The item is built from the action itself, so the element's name attribute plays no
            // part here.
            if (action != nullptr)
                return target.AddItem(action, 0, nullptr);
            // A visible placeholder takes the item's place and its index is still returned, so a
            // check mark can be attached to it. The false result is what reports the failure.
            result = false;
            return target.AddItem("Action Not Found", nullptr);
        }
        if (m_Separator)
            return target.AddSeparator();
        return target.AddItem(m_Name.c_str(), nullptr);
    }

    // Picks the target, adds the item and then ties a check mark to it if one was asked for. The
    // returned value is false for an action that was not found and for a check mark that could not
    // be attached.
    bool CSkinUIElementsHandler::CMenuItemConnect::Execute()
    {
        GUI::CMenuBase* target = m_Parent != nullptr ? m_Parent->m_SubMenu : m_Menu;
        // The parent made no sub-menu, so there is nowhere to add this entry. It is skipped
        // without being counted as a failure.
        if (target == nullptr)
            return true;
        bool result = true;
        const int index = AddItem(*target, result);
        if (m_CheckedParamId.empty())
            return result;

        const IConstAppObjectsDictionary* objects = m_Factory.GetObjectsDictionary();
        auto* param = objects != nullptr
                          ? objects->GetObject<DataModel::IConstCaptureParam>(m_CheckedParamId.c_str(), true)
                          : nullptr;
        ISkinModel* model = m_Factory.GetTargetModel();
        // The item has already been added and stays in the menu without a check mark; only the
        // result tells that the binding failed.
        if (index == -1 || param == nullptr)
            return false;
        auto* listener = new MenuElements::CMenuItemCheckListener(*param, *target, index);
        // The listener reacts to changes only, so a parameter that is already on needs its mark
        // set here. For a value of 0 nothing is called.
        if (param->GetValue() != 0.0)
            target->SetItemChecked(index, true);
        // The model keeps the listener from here on. With no model nobody would, so it is deleted
        // at once, its destructor unsubscribes it, and the item keeps just its initial mark.
        if (model != nullptr)
            model->AddDisconnectable(listener, 1);
        else
            delete listener;
        return result;
    }

    // ---- Element handlers

    void CSkinUIElementsHandler::RegisterMenuHandlers()
    {
        // MENU_SEPARATOR and FILE_SELECT_MENU have no end handler because their start handlers
        // leave nothing open: neither sets m_PopupMenu nor pushes onto m_MenuItems.
        RegisterStart("POPUP_MENU", &CSkinUIElementsHandler::BeginPopupMenu);
        RegisterEnd("POPUP_MENU", &CSkinUIElementsHandler::EndPopupMenu);
        RegisterStart("MENU_ITEM", &CSkinUIElementsHandler::BeginMenuItem);
        RegisterEnd("MENU_ITEM", &CSkinUIElementsHandler::EndMenuItem);
        RegisterStart("MENU_SEPARATOR", &CSkinUIElementsHandler::BeginMenuSeparator);
        RegisterStart("FILE_SELECT_MENU", &CSkinUIElementsHandler::BeginFileSelectMenu);
    }

    namespace MenuElements
    {
        // A new popup menu widget, owned by the model, opened with the skin in the current container, its gestures
        // followed by the skin data, and its "<id>.Popup" action published.
        CPopupMenuWidget* MakePopupMenuWidget(CSkinUIElementsHandler& handler, const Attributes& attributes)
        {
            auto* widget = new CPopupMenuWidget();
            ISkinUI* skinUI = handler.GetSkinUI();
            ISkinModel* model = handler.GetModelFactory().GetTargetModel();
            if (model != nullptr)
                model->AddDisconnectable(widget, 1);
            handler.RegisterWindowOpening(*widget);
            if (skinUI != nullptr)
                skinUI->AddCapture(&widget->GetCapture());
            ISkinModelExposure* filter = handler.GetModelFactory().GetRequiredFilter();
            const std::string popupId = AcceptedId(attributes, "Popup", filter);
            // The action needs an accepted id and a model to hold it. Its command calls Popup
            // through a plain pointer, so the action must not be run once the widget is gone.
            if (!popupId.empty() && model != nullptr)
            {
                auto* action = new DataModel::Objects::CAction(
                    new Core::TCommand<CPopupMenuWidget>(widget, &CPopupMenuWidget::Popup), 1);
                action->GetWritableInfo().SetName(AttributeText(attributes, "name").c_str());
                model->AddAction(popupId.c_str(), static_cast<DataModel::Objects::IConstActionWrapper*>(action), filter,
                                 1);
            }
            if (model == nullptr)
                delete widget;
            return model != nullptr ? widget : nullptr;
        }

        void ExposeItemSelectedEvent(CSkinUIElementsHandler& handler, GUI::IMenu& menu, const Attributes& attributes)
        {
            // The model receives the address of the menu's own event, so the published id stands
            // for that very menu's selections.
            ISkinModel* model = handler.GetModelFactory().GetTargetModel();
            const std::string id = AcceptedId(attributes, "item_selected", handler.GetModelFactory().GetRequiredFilter());
            if (!id.empty() && model != nullptr)
                model->AddEvent(id.c_str(), &menu.GetItemSelectedEvent(), nullptr, 0);
        }
    } // namespace MenuElements

    bool CSkinUIElementsHandler::BeginPopupMenu(const Attributes& attributes)
    {
        using namespace MenuElements;
        // m_PopupMenu is set from the start of a POPUP_MENU to its end, so a non-null value here
        // means that this element is nested in another. Sub-menus are written as nested MENU_ITEM
        // elements instead.
        if (m_PopupMenu != nullptr)
        {
            if (m_Log != nullptr)
                m_Log->LogMessage(0, "Cannot instantiate a popup menu within another", 0);
            return false;
        }
        CPopupMenuWidget* widget = MakePopupMenuWidget(*this, attributes);
        if (widget == nullptr)
            return true;
        m_PopupMenu = &widget->GetMenu();
        ExposeItemSelectedEvent(*this, widget->GetMenu(), attributes);
        return true;
    }

    bool CSkinUIElementsHandler::EndPopupMenu()
    {
        m_PopupMenu = nullptr;
        return true;
    }

    // Decides where a menu entry goes. The innermost open MENU_ITEM wins over the open popup, and
    // on success exactly one of menu and parent is non-null. With neither open, the error is
    // logged and the caller creates nothing.
    bool CSkinUIElementsHandler::FindMenuEntryTarget(GUI::CMenuBase*& menu, CMenuItemConnect*& parent)
    {
        menu = m_PopupMenu;
        parent = GetCurrentMenuItem();
        if (menu == nullptr && parent == nullptr)
        {
            if (m_Log != nullptr)
                m_Log->LogMessage(0, "Cannot instantiate a menu item outside of a menu", 0);
            return false;
        }
        if (parent != nullptr)
        {
            // An item becomes a sub-menu only because something is nested in it. If "Sort"
            // contains "By name", reading the second marks the first; later "Sort" runs and
            // creates its menu, and "By name" then finds it in the parent's m_SubMenu.
            parent->MakeSubMenuHolder();
            menu = nullptr;
        }
        return true;
    }

    bool CSkinUIElementsHandler::BeginMenuItem(const Attributes& attributes)
    {
        GUI::CMenuBase* menu = nullptr;
        CMenuItemConnect* parent = nullptr;
        if (!FindMenuEntryTarget(menu, parent))
            return false;
        auto* entry = new CMenuItemConnect(menu, parent, m_ModelFactory, attributes, false);
        // Queued at the start of the element, not at its end, so that a parent comes before its
        // nested entries in the queue. The pointer pushed onto m_MenuItems serves only to find the
        // parent while the element is open.
        m_ModelFactory.AddLinkCommand(entry);
        m_MenuItems.push_back(entry);
        return true;
    }

    bool CSkinUIElementsHandler::EndMenuItem()
    {
        // The test keeps an end without a matching push from popping an empty list.
        if (!m_MenuItems.empty())
            m_MenuItems.pop_back();
        return true;
    }

    bool CSkinUIElementsHandler::BeginMenuSeparator(const Attributes& attributes)
    {
        GUI::CMenuBase* menu = nullptr;
        CMenuItemConnect* parent = nullptr;
        if (!FindMenuEntryTarget(menu, parent))
            return false;
        // The separator is not pushed onto m_MenuItems, so it can never become the parent of
        // another entry.
        m_ModelFactory.AddLinkCommand(new CMenuItemConnect(menu, parent, m_ModelFactory, attributes, true));
        return true;
    }

    bool CSkinUIElementsHandler::BeginFileSelectMenu(const Attributes& attributes)
    {
        using namespace MenuElements;
        ISkinModel* model = m_ModelFactory.GetTargetModel();
        if (model == nullptr)
            return true;
        GUI::CMenuBase* filled = nullptr;
        CMenuItemConnect* entry = nullptr;
        // Inside a menu the file list becomes a sub-menu with a queued entry of its own. Elsewhere
        // it gets its own popup widget, whose menu is filled directly and stays with that widget,
        // so entry remains null.
        if (m_PopupMenu != nullptr || !m_MenuItems.empty())
        {
            GUI::CMenuBase* menu = nullptr;
            CMenuItemConnect* parent = nullptr;
            // A popup or an item is open on this path, so the result needs no test. The call also
            // marks an open item as the holder of a sub-menu.
            FindMenuEntryTarget(menu, parent);
            entry = new CMenuItemConnect(menu, parent, m_ModelFactory, attributes, false);
            filled = new GUI::CMenu(AttributeText(attributes, "name").c_str());
        }
        else
        {
            CPopupMenuWidget* widget = MakePopupMenuWidget(*this, attributes);
            if (widget == nullptr)
                return true;
            filled = &widget->GetMenu();
        }

        auto* builder = new CDirectoryMenuBuilder(filled);
        if (entry != nullptr)
        {
            // The builder keeps the sub-menu until the entry runs: a document that fails first drops the entry
            // unrun, and the sub-menu goes with the builder.
            builder->SetMenuOwned(true);
            entry->SetSubMenuBuilder(*builder);
        }
        builder->Configure(attributes, m_Parser != nullptr ? m_Parser->GetRootFilePath() : nullptr);
        model->AddDisconnectable(builder, 1);
        if (entry != nullptr)
            m_ModelFactory.AddLinkCommand(entry);

        IAppObjectsDictionary* objects = m_ModelFactory.GetObjectsDictionary();
        using Builder = CDirectoryMenuBuilder;
        // These three connections are queued, so the objects they name may be declared later in
        // the document. An absent attribute queues nothing and the builder's setter is not called.
        if (const char* id = attributes.GetValue("file_path_string_id"))
            m_ModelFactory.AddLinkCommand(new TConnectCommand<Builder, DataModel::ICaptureString>(
                objects, builder, &Builder::SetFilePathString, id));
        if (const char* id = attributes.GetValue("file_name_string_id"))
            m_ModelFactory.AddLinkCommand(new TConnectCommand<Builder, DataModel::ICaptureString>(
                objects, builder, &Builder::SetFileNameString, id));
        if (const char* id = attributes.GetValue("root_path_index_param_id"))
            m_ModelFactory.AddLinkCommand(new TConnectCommand<Builder, DataModel::ICaptureParam>(
                objects, builder, &Builder::SetRootIndexParam, id));

        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        const std::string refreshId = AcceptedId(attributes, "Refresh", filter);
        if (!refreshId.empty())
        {
            auto* action = new DataModel::Objects::CAction(new Core::TCommand<Builder>(builder, &Builder::Rebuild), 1);
            action->GetWritableInfo().SetName("Refresh");
            model->AddAction(refreshId.c_str(), static_cast<DataModel::Objects::IConstActionWrapper*>(action), filter,
                             1);
        }
        const std::string selectionId = AcceptedId(attributes, "selected_file_index", filter);
        if (!selectionId.empty())
        {
            auto* selection = new DataModel::Objects::CCaptureParam();
            DataModel::Objects::CParamInfo& info = selection->GetWritableInfo();
            info.SetName("Selection");
            info.SetType(1);
            // Both limits and the value start at -1, outside the indexes that start at 0, so the
            // parameter names no file yet. It is given to the builder before the Rebuild below, so
            // the first scan already has it.
            info.SetMin(-1.0);
            info.SetMax(-1.0);
            info.SetDefault(-1.0);
            selection->SetValue(-1.0);
            builder->SetSelectionIndexParam(selection);
            model->AddParam(selectionId.c_str(), selection, filter, 1);
        }
        ExposeItemSelectedEvent(*this, *filled, attributes);
        // Scanning is the default: only an attribute that counts as false stops it. This scan runs
        // at once, ahead of the queued connections above; a skin that turns it off can fill the
        // menu through the Refresh action.
        if (!Containers::IsAttributeFalse(attributes, "scan_on_load"))
            builder->Rebuild();
        return true;
    }
} // namespace Pellam::AppEngine
