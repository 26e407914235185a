#pragma once

#include "Pellam/Containers/IConstIterator.h"

namespace Pellam::Containers
{
    // Walkers over a hash map whose entries hold their item in an ownership holder (the holder's m_Pointer is
    // the item). They borrow the map, visit the entries in its internal order, and stay valid only as long as
    // the map is not changed.
    template <class Map, class Item> class TStdConstIterator : public virtual IConstIterator<Item>
    {
    public:
        explicit TStdConstIterator(const Map& map) : m_Map(&map), m_Current(map.end()) {}

        bool IsAtEnd() const override { return m_Current == m_Map->end(); }
        void MoveToEnd() override { m_Current = m_Map->end(); }
        void MoveToFirst() override { m_Current = m_Map->begin(); }

        void MoveToNext() override
        {
            if (m_Current != m_Map->end())
                ++m_Current;
        }

        // At the end there is no entry: a null item rather than a read past the map.
        const Item& GetItem() const override
        {
            static const Item s_NoItem{};
            return m_Current != m_Map->end() ? m_Current->second->m_Pointer : s_NoItem;
        }

    protected:
        const Map* m_Map;
        typename Map::const_iterator m_Current;
    };

    template <class Map, class Item>
    class TStdIterator : public TStdConstIterator<Map, Item>, public virtual IIterator<Item>
    {
    public:
        explicit TStdIterator(const Map& map) : TStdConstIterator<Map, Item>(map) {}

        using TStdConstIterator<Map, Item>::GetItem;

        Item& GetItem() override
        {
            if (this->m_Current == this->m_Map->end())
            {
                m_NoItem = Item{};
                return m_NoItem;
            }
            return this->m_Current->second->m_Pointer;
        }

    private:
        Item m_NoItem{};
    };

    // Reads an entry's key text (its name).
    struct CStdMapKeyText
    {
        template <class Iterator> static const char* Get(const Iterator& entry) { return entry->first; }
    };

    // Walks the texts of the same kind of map: the keys (names) by default, or what Text reads of each entry.
    template <class Map, class Text = CStdMapKeyText>
    class TStdConstValueIterator : public virtual IConstValueIterator<const char*>
    {
    public:
        explicit TStdConstValueIterator(const Map& map) : m_Map(&map), m_Current(map.end()) {}

        bool IsAtEnd() const override { return m_Current == m_Map->end(); }
        void MoveToEnd() override { m_Current = m_Map->end(); }
        void MoveToFirst() override { m_Current = m_Map->begin(); }

        void MoveToNext() override
        {
            if (m_Current != m_Map->end())
                ++m_Current;
        }

        const char* GetValue() const override { return m_Current != m_Map->end() ? Text::Get(m_Current) : nullptr; }

    private:
        const Map* m_Map;
        typename Map::const_iterator m_Current;
    };
} // namespace Pellam::Containers
