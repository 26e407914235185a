#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TArgCommand.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/ICollection.h"

#include <climits>
#include <list>

namespace Pellam::Containers
{
    class INamedAttributes;
}

namespace Pellam::AppEngine
{
    class ISkinCollectionItemFactory;

    // A skin's dynamic list of identical parts: whenever the wanted count differs from the items the factory
    // holds, the missing items are built (item i has the identifier id[i]) or the surplus ones disconnected and
    // then deleted. Listeners of the count-changing event run before anything changes, those of the changed
    // event after. Interface thread only.
    class CSkinCollectionBase : public virtual DataModel::IConstCollection
    {
    public:
        explicit CSkinCollectionBase(const char* id);
        CSkinCollectionBase(const CSkinCollectionBase&) = delete;
        CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
        // Removes every item (with the events), then the factory.
        ~CSkinCollectionBase() override;

        // The wanted count, not the factory's positions.
        int GetCount() const override { return m_Count; }
        Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_CountChangingEvent; }
        Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }
        // Null without a factory or outside its positions.
        DataModel::ICollectionItem* GetItem(int index) override;
        // Builds the template item (id[]) once; true the next times.
        bool PreCompile() override;
        void Disconnect() override;
        // Adds the variables of the item at index (-1: the template).
        virtual void AddItemVariables(Containers::INamedAttributes& variables, int index);
        virtual bool PreCompileSources() { return true; }

        void DisconnectTemplate();
        void DestroyTemplate();

        const char* GetId() const { return m_Id.GetCString(); }
        void SetItemName(const char* name) { m_ItemName = name; }
        const char* GetItemName() const { return m_ItemName.GetCString(); }
        // Takes the factory and builds the items of the count already set. A factory handed earlier is deleted
        // with its items.
        void SetItemFactory(ISkinCollectionItemFactory* factory);

    protected:
        void UpdateItems();
        // Opens an update on the factory unless one is open; answers whether this call opened it.
        bool BeginFactoryUpdate();
        void EndFactoryUpdate(bool relayout);
        void DisconnectItems(int first, int end);

        int m_Count = 0;
        Core::CCharString m_Id;
        Core::CCharString m_ItemName;
        ISkinCollectionItemFactory* m_ItemFactory = nullptr;
        bool m_PreCompiled = false;
        Core::TArgEventProvider<int> m_CountChangingEvent;
        Core::CEventProvider m_ChangedEvent;
        bool m_Updating = false;
    };

    // The COLLECTION element: its count is set by the skin, a linked parameter, a script or a saved state.
    class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
    {
    public:
        // The most items a collection builds unless its owner allows more: every item is a full parse.
        static constexpr int kDefaultCountCeiling = 65536;

        explicit CSkinCollection(const char* id) : CSkinCollectionBase(id) {}
        ~CSkinCollection() override = default;

        // Negative counts are 0; the count is held within the bounds and under the ceiling before it is stored.
        void SetCount(int count) override;
        // The skin's "min_count" and "max_count" (0 .. INT_MAX unless set); a reversed pair keeps the minimum.
        void SetCountBounds(int minCount, int maxCount);
        int GetMinCount() const { return m_MinCount; }
        int GetMaxCount() const { return m_MaxCount; }
        void SetCountCeiling(int ceiling);
        int GetCountCeiling() const { return m_CountCeiling; }

    private:
        int m_MinCount = 0;
        int m_MaxCount = INT_MAX;
        int m_CountCeiling = kDefaultCountCeiling;
    };

    // The FOREACH element: as many items as the shortest of its sources. The items that a source is about to
    // remove are disconnected before the source changes; the count follows after.
    class CForEachSkinCollection : public CSkinCollectionBase
    {
    public:
        explicit CForEachSkinCollection(const char* id);
        ~CForEachSkinCollection() override;

        void Disconnect() override;
        void AddItemVariables(Containers::INamedAttributes& variables, int index) override;
        // Every source builds its own template; false when any failed.
        bool PreCompileSources() override;

        // A null source is listed but counts for nothing. The source is borrowed and must stay until Disconnect.
        void AddCollection(const char* name, DataModel::IConstCollection* source);
        int ComputeCount() const;

    private:
        struct CSource
        {
            Core::CCharString m_Name;
            DataModel::IConstCollection* m_Source;
        };

        void OnSourceCountChanging(int newSourceCount);
        void OnSourceChanged();

        std::list<CSource> m_Sources;
        Core::TArgCommand<CForEachSkinCollection, int> m_CountChangingListener;
        Core::TCommand<CForEachSkinCollection> m_ChangedListener;
    };
} // namespace Pellam::AppEngine
