#pragma once

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/ISkinCollectionItemFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <memory>
#include <vector>

namespace Pellam::Serialization
{
    class ISerialize;
}

namespace Pellam::AppEngine
{
    class IParsedTemplate;

    // One item of a collection of the model pass: a private model with the objects declared inside the
    // collection, also reachable in the model that holds the collection under the same ids while the item exists.
    class CSkinModelCollectionItem : public DataModel::ICollectionItem
    {
    public:
        // The parent is borrowed and must outlive the item.
        CSkinModelCollectionItem(ISkinModel* parent, const char* id);
        CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
        CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;
        ~CSkinModelCollectionItem() override;

        // The parent forgets the item's objects, then the item's model is disconnected. Running it twice is
        // harmless.
        void Disconnect() override;
        // <id>.<name> in the item's model; null when absent.
        Runtime::IDynamicObject* GetObject(const char* name) override;

        CSkinModel& GetOwnModel() { return m_model; }
        const char* GetId() const { return m_id.GetCString(); }

    private:
        ISkinModel* m_parent;
        CSkinModel m_model;
        Core::CCharString m_id;
    };

    // Builds model items by replaying the collection's recorded content, once per item, through a new parser and
    // model factory, with the paths of the parser that read the collection so that relative file names resolve
    // alike. The messages of items are not shown.
    class CSkinModelCollectionItemFactory : public ISkinCollectionItemFactory
    {
    public:
        // Takes the content; the state is written into the factory at once. The model is borrowed.
        CSkinModelCollectionItemFactory(ISkinModel* model, IParsedTemplate* content,
                                        const Serialization::ISerialize& publicState);
        CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
        CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;
        // Items are not deleted here: the collection removed them before.
        ~CSkinModelCollectionItemFactory() override;

        int GetCount() const override { return static_cast<int>(m_items.size()); }
        void BeginUpdate() override {}
        void Grow(int delta) override;
        bool CreateItem(int index, const char* id, const Containers::IConstNamedAttributes& variables) override;
        bool CreateTemplateItem(int index, const char* id, const Containers::IConstNamedAttributes& variables) override;
        DataModel::ICollectionItem* DetachItem(int index) override;
        DataModel::ICollectionItem* GetItem(int index) override;
        void Shrink(int delta) override;
        void EndUpdate(bool) override {}
        ISkinModel* GetModel() override { return m_model; }

    private:
        bool BuildItem(int index, const char* id, const Containers::IConstNamedAttributes& variables, bool asTemplate);

        std::vector<DataModel::ICollectionItem*> m_items;
        ISkinModel* m_model;
        std::unique_ptr<IParsedTemplate> m_content;
        Serialization::CMemDataObject m_snapshot;
    };
} // namespace Pellam::AppEngine
