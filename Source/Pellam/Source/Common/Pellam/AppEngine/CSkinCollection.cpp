/*
 * Keeps the items of a skin collection in step with a wanted count. The count is stored in m_Count
 * first, then UpdateItems compares it with the positions held by the item factory and builds or
 * removes the difference. CSkinCollection gets its count from SetCount, while
 * CForEachSkinCollection computes it from its sources and follows their events. Without a factory
 * the count is only stored, and SetItemFactory builds the items later. Position 0 of the factory
 * also serves for the template item, which PreCompile builds and DestroyTemplate removes.
 */
#include "Pellam/AppEngine/CSkinCollection.h"

#include "Pellam/AppEngine/ISkinCollectionItemFactory.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <algorithm>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        // id[index]; a negative index gives id[].
        std::string SkinCollectionItemId(const char* id, int index)
        {
            std::string text(id != nullptr ? id : "");
            text += '[';
            if (index >= 0)
                text += std::to_string(index);
            text += ']';
            return text;
        }

        // For example "item" and "_index" give item_index, the variable that UpdateItems fills
        // with the item's index.
        std::string SkinCollectionVariable(const char* itemName, const char* ending)
        {
            return std::string(itemName != nullptr ? itemName : "") + ending;
        }
    } // namespace

    CSkinCollectionBase::CSkinCollectionBase(const char* id) : m_Id(id), m_ItemName("item") {}

    CSkinCollectionBase::~CSkinCollectionBase()
    {
        // A count of 0 makes UpdateItems remove the items while the factory still exists. The
        // derived part of the object is already gone here, so overrides of the virtual methods are
        // no longer reached.
        m_Count = 0;
        UpdateItems();
        delete m_ItemFactory;
        m_ItemFactory = nullptr;
    }

    DataModel::ICollectionItem* CSkinCollectionBase::GetItem(int index)
    {
        if (m_ItemFactory == nullptr || index < 0 || index >= m_ItemFactory->GetCount())
            return nullptr;
        return m_ItemFactory->GetItem(index);
    }

    void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
    {
        // Handing over the present factory again must end here, since the code below would delete
        // it and then store the dangling pointer.
        if (factory == m_ItemFactory)
            return;
        if (m_ItemFactory != nullptr)
        {
            // The old factory's items go with it, as when the collection itself goes.
            const int wanted = m_Count;
            // The count is 0 only while the old items are removed, then the wanted one returns for
            // the new factory. With 3 items and an empty new factory, the listeners hear 0 and
            // then 3.
            m_Count = 0;
            UpdateItems();
            m_Count = wanted;
            delete m_ItemFactory;
        }
        m_ItemFactory = factory;
        UpdateItems();
    }

    bool CSkinCollectionBase::BeginFactoryUpdate()
    {
        if (m_Updating || m_ItemFactory == nullptr)
            return false;
        m_Updating = true;
        m_ItemFactory->BeginUpdate();
        return true;
    }

    void CSkinCollectionBase::EndFactoryUpdate(bool relayout)
    {
        if (m_ItemFactory != nullptr)
            m_ItemFactory->EndUpdate(relayout);
        m_Updating = false;
    }

    void CSkinCollectionBase::DisconnectItems(int first, int end)
    {
        // A negative first is raised to 0, and a first at or beyond end does nothing. The factory
        // must exist, as it is not checked here.
        for (int i = std::max(first, 0); i < end; ++i)
        {
            if (DataModel::ICollectionItem* item = m_ItemFactory->GetItem(i))
                item->Disconnect();
        }
    }

    // Going from 5 to 3 announces 3, disconnects items 3 and 4, deletes them and reports the
    // change. Going from 3 to 5 builds items 3 and 4. Grow and Shrink receive the same signed
    // difference, before and after the work on the items.
    void CSkinCollectionBase::UpdateItems()
    {
        if (m_ItemFactory == nullptr)
            return;
        const int oldCount = m_ItemFactory->GetCount();
        const int newCount = std::max(m_Count, 0);
        // Equal counts raise no event.
        if (oldCount == newCount)
            return;
        m_CountChangingEvent.Notify(newCount);
        BeginFactoryUpdate();
        m_ItemFactory->Grow(newCount - oldCount);
        if (newCount > oldCount)
        {
            const std::string idName = SkinCollectionVariable(m_ItemName.GetCString(), "_id");
            const std::string indexName = SkinCollectionVariable(m_ItemName.GetCString(), "_index");
            for (int i = oldCount; i < newCount; ++i)
            {
                // For a collection "list" with the item name "item", position 3 gets item_id =
                // list[3] and item_index = 3.
                const std::string itemId = SkinCollectionItemId(m_Id.GetCString(), i);
                Containers::CNamedAttributes variables;
                variables.SetValue(idName.c_str(), itemId.c_str());
                variables.SetValue(indexName.c_str(), std::to_string(i).c_str());
                AddItemVariables(variables, i);
                m_ItemFactory->CreateItem(i, itemId.c_str(), variables);
            }
        }
        else
        {
            // Every removed item is disconnected before the first one is deleted.
            DisconnectItems(newCount, oldCount);
            for (int i = newCount; i < oldCount; ++i)
                delete m_ItemFactory->DetachItem(i);
        }
        m_ItemFactory->Shrink(newCount - oldCount);
        EndFactoryUpdate(true);
        m_ChangedEvent.Notify();
    }

    bool CSkinCollectionBase::PreCompile()
    {
        if (m_PreCompiled)
            return true;
        // Set before the sources are compiled, so that a call coming back here through them ends
        // at once.
        m_PreCompiled = true;
        const bool sources = PreCompileSources();
        if (m_ItemFactory == nullptr)
            return sources;
        // The template takes position 0 but carries the index -1. It is built straight in the
        // factory, so m_Count and the two events are not involved.
        const std::string templateId = SkinCollectionItemId(m_Id.GetCString(), -1);
        Containers::CNamedAttributes variables;
        variables.SetValue(SkinCollectionVariable(m_ItemName.GetCString(), "_id").c_str(), templateId.c_str());
        variables.SetValue(SkinCollectionVariable(m_ItemName.GetCString(), "_index").c_str(), "-1");
        AddItemVariables(variables, -1);
        m_ItemFactory->BeginUpdate();
        m_ItemFactory->Grow(1);
        const bool built = m_ItemFactory->CreateTemplateItem(0, templateId.c_str(), variables);
        m_ItemFactory->Shrink(1);
        m_ItemFactory->EndUpdate(false);
        return sources && built;
    }

    void CSkinCollectionBase::DisconnectTemplate()
    {
        // Without m_PreCompiled, position 0 may hold a real item, which is left alone.
        if (!m_PreCompiled || m_ItemFactory == nullptr || m_ItemFactory->GetCount() < 1)
            return;
        if (DataModel::ICollectionItem* item = m_ItemFactory->GetItem(0))
            item->Disconnect();
    }

    void CSkinCollectionBase::DestroyTemplate()
    {
        if (m_PreCompiled && m_ItemFactory != nullptr && m_ItemFactory->GetCount() >= 1)
        {
            m_ItemFactory->BeginUpdate();
            m_ItemFactory->Grow(-1);
            delete m_ItemFactory->DetachItem(0);
            m_ItemFactory->Shrink(-1);
            m_ItemFactory->EndUpdate(true);
        }
        // Cleared even when there was no template to remove, so that PreCompile can build one
        // again.
        m_PreCompiled = false;
    }

    void CSkinCollectionBase::Disconnect()
    {
        if (m_ItemFactory == nullptr)
            return;
        BeginFactoryUpdate();
        DisconnectItems(0, m_ItemFactory->GetCount());
        EndFactoryUpdate(true);
    }

    void CSkinCollectionBase::AddItemVariables(Containers::INamedAttributes&, int) {}

    // ---- COLLECTION

    void CSkinCollection::SetCount(int count)
    {
        // A count from a preset or a host chunk is data: a negative one or one of billions must not start the
        // removal loop below 0 or billions of item parses.
        int bounded = std::clamp(std::max(count, 0), m_MinCount, m_MaxCount);
        // The ceiling comes after the bounds and so wins over the minimum too. With bounds 2 to 8
        // and a ceiling of 5, a count of 10 becomes 8 and then 5.
        bounded = std::min(bounded, m_CountCeiling);
        m_Count = bounded;
        UpdateItems();
    }

    void CSkinCollection::SetCountBounds(int minCount, int maxCount)
    {
        m_MinCount = std::max(minCount, 0);
        // std::clamp in SetCount needs a minimum that does not exceed the maximum, so (4, 2) is
        // stored as 4 and 4. The present count is not bounded anew until the next SetCount.
        m_MaxCount = std::max(maxCount, m_MinCount);
    }

    void CSkinCollection::SetCountCeiling(int ceiling)
    {
        m_CountCeiling = std::max(ceiling, 0);
    }

    // ---- FOREACH

    CForEachSkinCollection::CForEachSkinCollection(const char* id)
        : CSkinCollectionBase(id), m_CountChangingListener(this, &CForEachSkinCollection::OnSourceCountChanging),
          m_ChangedListener(this, &CForEachSkinCollection::OnSourceChanged)
    {}

    CForEachSkinCollection::~CForEachSkinCollection()
    {
        // The listeners are members of this class, so they must leave the sources before they are
        // destroyed.
        Disconnect();
    }

    void CForEachSkinCollection::AddCollection(const char* name, DataModel::IConstCollection* source)
    {
        m_Sources.push_back({Core::CCharString(name), source});
        if (source != nullptr)
        {
            source->GetChangedEvent().AddListener(m_ChangedListener);
            source->GetCountChangingEvent().AddListener(m_CountChangingListener);
        }
        m_Count = ComputeCount();
        UpdateItems();
    }

    int CForEachSkinCollection::ComputeCount() const
    {
        // Tells "no source yet" from a count of 0, as the initial 0 would otherwise win every
        // comparison. Sources of 5, null and 3 give 3.
        bool any = false;
        int smallest = 0;
        for (const CSource& source : m_Sources)
        {
            if (source.m_Source == nullptr)
                continue;
            const int count = source.m_Source->GetCount();
            smallest = any ? std::min(smallest, count) : count;
            any = true;
        }
        return std::max(smallest, 0);
    }

    void CForEachSkinCollection::OnSourceCountChanging(int newSourceCount)
    {
        if (m_ItemFactory == nullptr)
            return;
        const int count = GetCount();
        const bool opened = BeginFactoryUpdate();
        // With 5 items and a source going to 3, items 3 and 4 are disconnected now and deleted
        // later, when OnSourceChanged reaches UpdateItems. A growing source gives an empty range.
        DisconnectItems(newSourceCount, std::min(count, m_ItemFactory->GetCount()));
        if (opened)
            EndFactoryUpdate(false);
    }

    void CForEachSkinCollection::OnSourceChanged()
    {
        m_Count = ComputeCount();
        UpdateItems();
    }

    void CForEachSkinCollection::AddItemVariables(Containers::INamedAttributes& variables, int index)
    {
        const std::string ending = std::string("_") + GetItemName() + "_id";
        for (const CSource& source : m_Sources)
        {
            // A source "a" and the item name "item" give a_item_id = a[2] for index 2.
            const std::string name = std::string(source.m_Name.GetCString()) + ending;
            variables.SetValue(name.c_str(), SkinCollectionItemId(source.m_Name.GetCString(), index).c_str());
        }
    }

    bool CForEachSkinCollection::PreCompileSources()
    {
        bool ok = true;
        for (const CSource& source : m_Sources)
        {
            if (source.m_Source != nullptr)
                ok = source.m_Source->PreCompile() && ok;
        }
        return ok;
    }

    void CForEachSkinCollection::Disconnect()
    {
        CSkinCollectionBase::Disconnect();
        for (const CSource& source : m_Sources)
        {
            if (source.m_Source != nullptr)
            {
                source.m_Source->GetChangedEvent().RemoveListener(m_ChangedListener);
                source.m_Source->GetCountChangingEvent().RemoveListener(m_CountChangingListener);
            }
        }
        // With the list empty, a second call, such as the one from the destructor, does not touch
        // the borrowed sources again.
        m_Sources.clear();
    }
} // namespace Pellam::AppEngine
