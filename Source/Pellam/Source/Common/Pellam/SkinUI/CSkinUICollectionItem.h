#pragma once

#include "Pellam/AppEngine/ISkinCollectionItemFactory.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/System/CMemMessageLog.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellam::Serialization
{
    class ISerialize;
}

namespace Pellam::GUI
{
    class IResourcesManager;
}

namespace Pellam::AppEngine
{
    class ICustomWidgetFactory;
    class IParsedTemplate;

    // One item of a collection met in the interface pass: a skin data of its own (model and widgets) that belongs
    // to the skin data holding the collection. The item's edit gestures count as the parent's (its skin data is
    // one of the parent's captures); its objects are also reachable in the parent's model under the same ids while
    // it is connected. Interface thread.
    class CSkinUICollectionItem : public DataModel::ICollectionItem
    {
    public:
        // The parent is borrowed and must outlive the item.
        CSkinUICollectionItem(ISkinUI* parent, const char* id);
        CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
        CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;
        ~CSkinUICollectionItem() override;

        // The parent stops counting the item's gestures and forgets its objects, then the item's skin data is
        // closed, which deletes its widgets and cells. Running it twice is harmless.
        void Disconnect() override;
        // <id>.<name> in the item's model; null when absent.
        Runtime::IDynamicObject* GetObject(const char* name) override;

        CGUISkinData& GetSkinData() { return m_Data; }
        ISkinModel& GetSkinModel() { return m_Data.GetSkinModel(); }

    private:
        CGUISkinData m_Data;
        ISkinUI* m_Parent;
        bool m_Disconnected = false;
    };

    // Builds the interface items of a collection by replaying its recorded content, once per item, through a new
    // parser and element handler that start where the previous item ended (the first one where the collection
    // element stands). Between BeginUpdate and EndUpdate the layout of the enclosing cell waits, so that a count
    // change lays it out once; items that logged errors (or, for the template item, warnings) are reported together,
    // once per update. The custom widget factories handed to it are borrowed and must outlive its items.
    class CSkinUICollectionItemFactory : public ISkinCollectionItemFactory
    {
    public:
        struct CCustomWidget
        {
            std::string m_ElementName;
            const ICustomWidgetFactory* m_Factory;
        };

        // The skin data and resources are borrowed; the content is taken; the parser state is written into the
        // factory at once.
        CSkinUICollectionItemFactory(ISkinUI* parent, IParsedTemplate* content, GUI::IResourcesManager* resources,
                                     const CSkinUIElementsHandler::CHandlerState& state,
                                     const Serialization::ISerialize& publicState);
        CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
        CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;
        // Items are not deleted here: the collection removed them before.
        ~CSkinUICollectionItemFactory() override;

        // The custom widget elements the items know.
        void SetCustomWidgets(std::vector<CCustomWidget> widgets) { m_CustomWidgets = std::move(widgets); }

        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        void BeginUpdate() override;
        void Grow(int delta) override;
        bool CreateItem(int index, const char* id, const Containers::IConstNamedAttributes& variables) override;
        bool CreateTemplateItem(int index, const char* id, const Containers::IConstNamedAttributes& variables) override;
        DataModel::ICollectionItem* DetachItem(int index) override;
        DataModel::ICollectionItem* GetItem(int index) override;
        void Shrink(int delta) override;
        void EndUpdate(bool relayout) override;
        ISkinModel* GetModel() override;

        // Where item i starts; for checks.
        const std::vector<CSkinUIElementsHandler::CHandlerState>& GetHandlerStates() const { return m_States; }

    private:
        bool BuildItem(int index, const char* id, const Containers::IConstNamedAttributes& variables, bool asTemplate);
        // The messages of a failing item, kept for the report of the update (or shown at once outside one).
        void KeepForReport(const char* id, const CoreUtilities::CMemMessageLog& log, bool asTemplate);
        void ShowReport();

        ISkinUI* m_Parent;
        std::unique_ptr<IParsedTemplate> m_Content;
        GUI::IResourcesManager* m_Resources;
        Serialization::CMemDataObject m_Snapshot;
        bool m_SavedLayoutEnabled = false;
        int m_UpdateDepth = 0;
        std::vector<CSkinUIElementsHandler::CHandlerState> m_States;
        std::vector<CSkinUICollectionItem*> m_Items;
        std::vector<CCustomWidget> m_CustomWidgets;
        CoreUtilities::CMemMessageLog m_Report;
    };
} // namespace Pellam::AppEngine
