/*
 * Lets drag and drop code be tested for type lists and hit areas without a real drag. The source
 * and the target each hold a list of type names and a column range; the list is handed out through
 * an iterator over a copy, and the range alone decides hits. The drag operations answer false,
 * zero, null or none, or have empty bodies, so what a test can observe is the types, the hits and
 * how often the target was asked for its types.
 */
#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/GUI/IDragDropSource.h"
#include "Pellam/GUI/IDragDropTarget.h"

#include <string>
#include <vector>

// Drag sources and drop targets that offer a fixed list of types and hit where told; the drag itself does nothing.
namespace DragDropFakes
{
    using namespace Pellam;

    // Owns its list, so it stays usable after the source or target that created it is gone. An
    // index equal to the list size marks the end.
    class CTypesIterator : public Containers::IConstValueIterator<const char*>
    {
    public:
        explicit CTypesIterator(std::vector<std::string> types) : m_Types(std::move(types)) {}

        bool IsAtEnd() const override { return m_Index >= m_Types.size(); }
        void MoveToEnd() override { m_Index = m_Types.size(); }
        void MoveToFirst() override { m_Index = 0; }
        void MoveToNext() override
        {
            // Stops at the end, so extra calls never push the index past the size.
            if (!IsAtEnd())
                ++m_Index;
        }
        // The pointer leads into this iterator's own strings and dies with it.
        const char* GetValue() const override { return IsAtEnd() ? nullptr : m_Types[m_Index].c_str(); }

    private:
        std::vector<std::string> m_Types;
        std::size_t m_Index = 0;
    };

    // Hits in the columns from left (included) to right (excluded).
    struct CColumns
    {
        int m_Left = 0;
        int m_Right = 1 << 20;
        // Only x counts; y is ignored. With left 10 and right 20, x = 10 hits and x = 20 misses.
        // The defaults cover 0 up to 1048575, so a negative x misses.
        bool Contains(const Core::C2DPoint& point) const { return point.x >= m_Left && point.x < m_Right; }
    };

    class CFakeSource : public GUI::IDragDropSource
    {
    public:
        explicit CFakeSource(std::vector<std::string> types, CColumns columns = {})
            : m_Types(std::move(types)), m_Columns(columns)
        {}

        // The caller owns the iterator. An empty list still gives one, already at its end, where
        // CFakeTarget gives null.
        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
        {
            return new CTypesIterator(m_Types);
        }
        bool WriteData(System::IClipboard&, const char*) override { return false; }
        bool HitTest(const Core::C2DPoint& point) const override { return m_Columns.Contains(point); }
        Graphics::I2DGraphics* GetDragImage() const override { return nullptr; }
        Core::C2DPoint GetDragImageOffset() const override { return Core::C2DPoint(); }
        // Answers false even for a type in m_Types; the list is visible through the iterator
        // alone.
        bool HasDataType(const char*) const override { return false; }
        int BeginDrag(const GUI::IMouseEvent&) override { return 0; }
        void SetOperation(GUI::DragDropOperation) override {}
        void EndDrag(GUI::DragDropOperation) override {}

        std::vector<std::string> m_Types;
        CColumns m_Columns;
    };

    class CFakeTarget : public GUI::IDragDropTarget
    {
    public:
        explicit CFakeTarget(std::vector<std::string> types, CColumns columns = {})
            : m_Types(std::move(types)), m_Columns(columns)
        {}

        bool HitTest(const Core::C2DPoint& point) const override { return m_Columns.Contains(point); }
        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
        {
            // Counted before the empty check, so a query that yields null is counted too. The
            // counter is mutable because the method is const.
            ++m_TypeQueries;
            return m_Types.empty() ? nullptr : new CTypesIterator(m_Types);
        }
        GUI::DragDropOperation DragEnter(const System::IClipboard&, const GUI::IMouseEvent&, int) override
        {
            return GUI::kDragDropNone;
        }
        GUI::DragDropOperation DragOver(const System::IClipboard&, const GUI::IMouseEvent&, int) override
        {
            return GUI::kDragDropNone;
        }
        void DragLeave() override {}
        GUI::DragDropOperation PrepareDrop(const System::IClipboard&, const GUI::IMouseEvent&, int) override
        {
            return GUI::kDragDropNone;
        }
        GUI::DragDropOperation Drop(const System::IClipboard&, const GUI::IMouseEvent&, int) override
        {
            return GUI::kDragDropNone;
        }

        std::vector<std::string> m_Types;
        CColumns m_Columns;
        mutable int m_TypeQueries = 0;
    };
} // namespace DragDropFakes
