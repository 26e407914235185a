/*
 * Measures a list of child cells and places them in a row, a column, a stack of layers or wrapped
 * lines. ComputeContentSize must have measured before Arrange runs, because Arrange starts from
 * m_ContentSize and m_EffectiveSpacing. Arrange then settles relative sizes, shares out free room
 * by flex and places the children, measuring again without updating them whenever a step has
 * changed a size or the spacing. The records in m_Elements hold each child's options and
 * ownership, and m_InsertPoint is an iterator into that list, so whatever removes records has to
 * reset it. Sums run in long long and are saturated to int when they become sizes or points.
 */
#include "Pellam/Layout/CGroupLayoutCell.h"

#include "Pellam/Core/IntegerConversions.h"
#include "Pellam/Layout/TLayoutElementIterator.h"

#include <algorithm>
#include <memory>

namespace Pellam::Layout
{
    namespace
    {
        using Core::RoundToInt;
        using Core::SaturateToInt;
        using Core::TruncateToInt;

        // A child's offset across its box: near edge 0, far edge, centre; any other value as the near edge.
        // Placed positions count from the inner edge of the margins, hence the margin taken off.
        long long GroupAlignInBox(int align, long long box, long long extent, long long margin)
        {
            // With box 100, extent 40 and margin 10, centre gives 30 - 10 = 20 and far gives 100 -
            // 40 - 20 = 40. Once the margin is added back the child covers 30 to 70 or 50 to 90,
            // so centring is over the whole box while the far edge stops at the margin.
            switch (align)
            {
            case 1:
                return (box - extent) / 2 - margin;
            case 2:
                return box - extent - 2 * margin;
            default:
                return 0;
            }
        }

        // Where a block of content starts when the group is larger (or smaller) than it.
        long long GroupBlockOffset(int align, long long size, long long content)
        {
            // The content already includes both margins, so no margin is taken off here. Size 100
            // with content 60 gives 20 for centre and 40 for far; content 120 gives -10 and -20,
            // so the overflow sticks out on both sides or at the near side.
            if (content == size)
                return 0;
            switch (align)
            {
            case 1:
                return (size - content) / 2;
            case 2:
                return size - content;
            default:
                return 0;
            }
        }
    } // namespace

    // Rows and columns run the same rules with the axes exchanged: "along" is the axis the children follow each
    // other on, "across" the other one.
    struct CGroupLayoutCell::CAxis
    {
        // True when the children follow each other downwards. It is set for every layout type
        // other than Row.
        bool m_Vertical;

        int Along(const Core::C2DSize& size) const { return m_Vertical ? size.height : size.width; }
        int Across(const Core::C2DSize& size) const { return m_Vertical ? size.width : size.height; }
        // Returns a reference so that ApplyFlex can change one dimension and leave the other as it
        // was.
        int& Along(Core::C2DSize& size) const { return m_Vertical ? size.height : size.width; }
        Core::C2DSize MakeSize(long long along, long long across) const
        {
            return m_Vertical ? Core::C2DSize(SaturateToInt(across), SaturateToInt(along))
                              : Core::C2DSize(SaturateToInt(along), SaturateToInt(across));
        }
        Core::C2DPoint MakePoint(long long along, long long across) const
        {
            return m_Vertical ? Core::C2DPoint(SaturateToInt(across), SaturateToInt(along))
                              : Core::C2DPoint(SaturateToInt(along), SaturateToInt(across));
        }
        int AlongMargin(const CGroupLayoutCell& group) const { return m_Vertical ? group.m_VMargin : group.m_HMargin; }
        int AcrossMargin(const CGroupLayoutCell& group) const { return m_Vertical ? group.m_HMargin : group.m_VMargin; }
        bool AlongSet(const CLayoutOptions& options) const
        {
            return m_Vertical ? options.IsVPositionSet() : options.IsHPositionSet();
        }
        bool AcrossSet(const CLayoutOptions& options) const
        {
            return m_Vertical ? options.IsHPositionSet() : options.IsVPositionSet();
        }
        int AlongPosition(const CLayoutOptions& options) const
        {
            return m_Vertical ? options.GetVPosition() : options.GetHPosition();
        }
        int AcrossPosition(const CLayoutOptions& options) const
        {
            return m_Vertical ? options.GetHPosition() : options.GetVPosition();
        }
        int AcrossAlign(const CLayoutOptions& options) const
        {
            return m_Vertical ? static_cast<int>(options.GetHAlign()) : static_cast<int>(options.GetVAlign());
        }
        int InternalAlongAlign(const CGroupLayoutCell& group) const
        {
            return m_Vertical ? group.m_InternalVAlign : group.m_InternalHAlign;
        }
        // The limit and explicit value that bound a line when the group wraps.
        bool AlongFixed(const CGroupLayoutCell& group) const
        {
            return m_Vertical ? group.m_HeightFixed : group.m_WidthFixed;
        }
        bool AlongAuto(const CGroupLayoutCell& group) const
        {
            return m_Vertical ? group.m_AutoHeight : group.m_AutoWidth;
        }
    };

    // The insert point starts at the end, so cells are appended until SetInsertAfter moves it. The
    // given size becomes the explicit size, which counts only for a dimension whose automatic
    // sizing has been turned off.
    CGroupLayoutCell::CGroupLayoutCell(int width, int height, int horizontalMargin, int verticalMargin, int spacing,
                                       ELayoutType type)
        : CBaseGroupLayoutCell(horizontalMargin, verticalMargin), m_InsertPoint(m_Elements.end()), m_Spacing(spacing),
          m_EffectiveSpacing(spacing), m_LayoutType(type)
    {
        m_ExplicitSize = Core::C2DSize(width, height);
    }

    CGroupLayoutCell::CGroupLayoutCell(const Core::C2DSize& size, int horizontalMargin, int verticalMargin, int spacing,
                                       ELayoutType type)
        : CGroupLayoutCell(size.width, size.height, horizontalMargin, verticalMargin, spacing, type)
    {}

    CGroupLayoutCell::~CGroupLayoutCell()
    {
        // Leave the parent while the group is still whole.
        Detach();
        for (CLayoutElement& element : m_Elements)
        {
            // The command is a member of this group, so it has to leave the event while both still
            // exist.
            element.m_Options.GetChangedEvent().RemoveListener(m_RelayoutCommand);
            if (element.m_Cell == nullptr)
                continue;
            // The parent is cleared before the delete because a child group calls Detach in its
            // own destructor and must not come back to a parent that is being taken apart.
            // Ownership 1 means that the group deletes the cell; with any other value the cell
            // lives on.
            element.m_Cell->SetParent(nullptr, nullptr);
            if (element.m_Ownership == 1)
                delete element.m_Cell;
        }
    }

    // Flip reverses the visiting order and leaves the list alone, so measuring, flex and placing
    // all see the same order. With A, B, C flipped, C comes first at the near edge. The function
    // must not add or remove records while the loop runs.
    template <class Function> void CGroupLayoutCell::ForEachElement(Function&& function)
    {
        if (m_Flip)
        {
            for (auto element = m_Elements.rbegin(); element != m_Elements.rend(); ++element)
                function(*element);
        }
        else
        {
            for (CLayoutElement& element : m_Elements)
                function(element);
        }
    }

    // Leaves out hidden cells, so they add neither size, gap nor flex. The placing methods use
    // ForEachElement instead, since a hidden child must still be arranged.
    template <class Function> void CGroupLayoutCell::ForEachShown(Function&& function)
    {
        ForEachElement([&](CLayoutElement& element) {
            if (element.m_Cell != nullptr && element.m_Cell->IsDisplayed())
                function(element);
        });
    }

    // The caller receives an object made with new and has to delete it. The direction is fixed by
    // the type chosen here, so a later SetFlip does not turn an iterator already handed out.
    Containers::IIterator<CLayoutCell::CLayoutElement>* CGroupLayoutCell::CreateElementsIterator()
    {
        if (m_Flip)
            return new TLayoutElementIterator<CElementList, true>(m_Elements, m_NoElement);
        return new TLayoutElementIterator<CElementList, false>(m_Elements, m_NoElement);
    }

    // The new record goes in front of the insert point, which stays where it is, so repeated calls
    // keep their order: with A, D and the insert point at D, adding B and then C gives A, B, C, D.
    // The returned options live inside the record, so the pointer holds only until the cell is
    // removed or the group is cleared or destroyed. A null cell adds nothing and returns null.
    ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership)
    {
        if (cell == nullptr)
            return nullptr;
        CLayoutElement& element = *m_Elements.emplace(m_InsertPoint, cell, options, ownership);
        cell->SetParent(this, &element.m_Options);
        InvalidateLayout();
        // From here on, a change made through the returned options invalidates this group's layout
        // by way of OnOptionsChanged.
        element.m_Options.GetChangedEvent().AddListener(m_RelayoutCommand);
        return &element.m_Options;
    }

    void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
    {
        const auto found = std::find_if(m_Elements.begin(), m_Elements.end(),
                                        [cell](const CLayoutElement& element) { return element.m_Cell == cell; });
        // A null or unknown cell removes nothing, but it still puts the insert point back at the
        // end, as a successful removal does.
        if (found == m_Elements.end() || cell == nullptr)
        {
            m_InsertPoint = m_Elements.end();
            return;
        }
        found->m_Options.GetChangedEvent().RemoveListener(m_RelayoutCommand);
        // Read before the erase, which invalidates found.
        const bool destroy = found->m_Ownership == 1 && deleteOwned;
        // The cell no longer points at the group or at the record about to go.
        cell->SetParent(nullptr, nullptr);
        m_Elements.erase(found);
        // The insert point may have been the record just erased, so it can't be kept; cells added
        // next are appended.
        m_InsertPoint = m_Elements.end();
        if (destroy)
            delete cell;
        InvalidateLayout();
    }

    // Null means the front of the list, and a cell that is not in the list means the end. With A,
    // B, C, inserting after B makes C the insert point, and GetInsertAfter answers B.
    void CGroupLayoutCell::SetInsertAfter(ILayoutCell* cell)
    {
        if (GetInsertAfter() == cell)
            return;
        m_InsertPoint = m_Elements.begin();
        if (cell == nullptr)
            return;
        const auto found = std::find_if(m_Elements.begin(), m_Elements.end(),
                                        [cell](const CLayoutElement& element) { return element.m_Cell == cell; });
        m_InsertPoint = found == m_Elements.end() ? m_Elements.end() : std::next(found);
    }

    ILayoutCell* CGroupLayoutCell::GetInsertAfter() const
    {
        if (m_Elements.empty() || m_InsertPoint == m_Elements.begin())
            return nullptr;
        // The insert point names the record that follows a new cell, so the answer is the one
        // before it. The test above keeps std::prev from stepping in front of the first record.
        return std::prev(CElementList::const_iterator(m_InsertPoint))->m_Cell;
    }

    void CGroupLayoutCell::Clear()
    {
        // Take the records out first: clearing a child may relay it out, and nothing may then reach a record
        // that is being emptied.
        CElementList elements;
        // Splicing moves the list nodes themselves, so pointers to their options, which the
        // children were given as they were added, stay valid until SetParent clears them.
        elements.splice(elements.end(), m_Elements);
        // After the splice the old insert point may refer to a node of the local list, so it has
        // to be set again before anything is added.
        m_InsertPoint = m_Elements.end();
        for (CLayoutElement& element : elements)
        {
            element.m_Options.GetChangedEvent().RemoveListener(m_RelayoutCommand);
            if (element.m_Cell == nullptr)
                continue;
            element.m_Cell->SetParent(nullptr, nullptr);
            // A child the group does not own is emptied too; ownership decides only whether it is
            // deleted.
            element.m_Cell->Clear();
            if (element.m_Ownership == 1)
                delete element.m_Cell;
        }
        elements.clear();
        InvalidateLayout();
    }

    void CGroupLayoutCell::UpdateVisibility()
    {
        for (CLayoutElement& element : m_Elements)
        {
            if (element.m_Cell != nullptr)
                element.m_Cell->UpdateVisibility();
        }
    }

    void CGroupLayoutCell::SetLayoutEnabled(bool enable, bool apply)
    {
        for (CLayoutElement& element : m_Elements)
        {
            // Children are told not to apply the change themselves; the caller's apply reaches
            // only the base call below, once the whole subtree has been switched.
            if (element.m_Cell != nullptr)
                element.m_Cell->SetLayoutEnabled(enable, false);
        }
        CBaseGroupLayoutCell::SetLayoutEnabled(enable, apply);
    }

    // Passes the switch down the tree, but the answer is this group's own from the base class. The
    // children's answers are dropped, so a caller can't restore them one by one from it.
    bool CGroupLayoutCell::EnableNotifications(bool enable)
    {
        for (CLayoutElement& element : m_Elements)
        {
            if (element.m_Cell != nullptr)
                element.m_Cell->EnableNotifications(enable);
        }
        return CBaseGroupLayoutCell::EnableNotifications(enable);
    }

    void CGroupLayoutCell::SetSpacing(int spacing)
    {
        if (spacing == m_Spacing)
            return;
        m_Spacing = spacing;
        InvalidateLayout();
    }

    void CGroupLayoutCell::SetSpacingFlex(double spacingFlex)
    {
        if (spacingFlex == m_SpacingFlex)
            return;
        m_SpacingFlex = spacingFlex;
        InvalidateLayout();
    }

    void CGroupLayoutCell::SetLayoutType(ELayoutType type)
    {
        if (type == m_LayoutType)
            return;
        m_LayoutType = type;
        InvalidateLayout();
    }

    void CGroupLayoutCell::SetReflow(bool reflow)
    {
        if (reflow == m_Reflow)
            return;
        m_Reflow = reflow;
        InvalidateLayout();
    }

    void CGroupLayoutCell::SetFlip(bool flip)
    {
        if (flip == m_Flip)
            return;
        m_Flip = flip;
        InvalidateLayout();
    }

    double CGroupLayoutCell::GetEffectiveSpacingFlex() const
    {
        // Negative values are stored as given but count as no flex, and so does NaN, because the
        // comparison fails for it.
        return m_SpacingFlex > 0.0 ? m_SpacingFlex : 0.0;
    }

    // Content size ------------------------------------------------------------------------------------------------

    void CGroupLayoutCell::ComputeContentSize(bool update)
    {
        // An earlier Arrange may have widened the gap, so a fresh measure starts again from the
        // set spacing. A call with update false keeps the widened gap, because it has to measure
        // what ApplyFlex has just set.
        if (update)
            m_EffectiveSpacing = m_Spacing;
        if (m_LayoutType == ELayoutType::LayerStack)
        {
            ComputeStackContentSize(update);
            return;
        }
        const CAxis axis{m_LayoutType != ELayoutType::Row};
        if (m_Reflow)
            ComputeReflowContentSize(axis, update);
        else
            ComputeLineContentSize(axis, update);
    }

    // Walks the children with a cursor that starts at the near margin. With margin 10, spacing 5
    // and children of 30 and 40, it goes 10, 45, 90; taking off the last gap and adding the far
    // margin gives 95.
    void CGroupLayoutCell::ComputeLineContentSize(const CAxis& axis, bool update)
    {
        const long long alongMargin = axis.AlongMargin(*this);
        const long long acrossMargin = axis.AcrossMargin(*this);
        long long cursor = alongMargin;
        long long across = 0;
        long long lastGap = 0;
        double carry = 0.0;
        int count = 0;
        ForEachShown([&](CLayoutElement& element) {
            const Core::C2DSize size = GetElementSize(element, update);
            const CLayoutOptions& options = element.m_Options;
            // A set position counts from the group's outer edge, so no margin is added. It also
            // moves the cursor, so later children, and the measured end with them, follow from
            // there.
            const long long start = axis.AlongSet(options) ? axis.AlongPosition(options) : cursor;
            const double gap = carry + m_EffectiveSpacing;
            lastGap = RoundToInt(gap);
            // The rounding error goes into the next gap, so the gaps don't drift from the real
            // total. An effective spacing of 2.4 gives gaps of 2, 3, 2, 3, 2, which is 12 for
            // five.
            carry = gap - static_cast<double>(lastGap);
            cursor = start + axis.Along(size) + lastGap;
            // A set position already covers the near side, so only the far margin is added. With
            // margin 10, a child of 20 set at 15 needs 45, and one without a position needs 40.
            const long long extent =
                axis.AcrossSet(options)
                    ? axis.Across(size) + static_cast<long long>(axis.AcrossPosition(options)) + acrossMargin
                    : axis.Across(size) + 2 * acrossMargin;
            across = std::max(across, extent);
            ++count;
        });
        // Without a shown child there is no trailing gap to take off; the group keeps its two
        // margins along and has no extent across.
        if (count > 0)
            m_ContentSize = axis.MakeSize(cursor - lastGap + alongMargin, across);
        else
            m_ContentSize = axis.MakeSize(2 * alongMargin, 0);
    }

    void CGroupLayoutCell::ComputeReflowContentSize(const CAxis& axis, bool update)
    {
        const long long alongMargin = axis.AlongMargin(*this);
        const long long acrossMargin = axis.AcrossMargin(*this);
        long long available;
        // The room for a line is the explicit length if that dimension is neither automatic nor
        // fixed, otherwise the maximum if one is set (negative means none), otherwise the current
        // size. In the last case the result depends on the size the group had before this measure.
        if (!axis.AlongAuto(*this) && !axis.AlongFixed(*this))
            available = axis.Along(m_ExplicitSize);
        else if (axis.Along(m_MaxSize) >= 0)
            available = axis.Along(m_MaxSize);
        else
            available = axis.Along(m_Size);
        const long long lineLimit = available - 2 * alongMargin;

        long long x = 0;
        long long lineAcross = 0;
        long long linesAcross = 0;
        long long widest = 0;
        long long lastGap = 0;
        double carry = 0.0;
        int inLine = 0;
        ForEachShown([&](CLayoutElement& element) {
            const Core::C2DSize size = GetElementSize(element, update);
            const CLayoutOptions& options = element.m_Options;
            const long long along = axis.Along(size);
            long long start;
            // The first child of a line is accepted whatever its size, so one longer than the
            // limit gets a line to itself and no empty line arises. With limit 100, spacing 10 and
            // three children of 40, the second ends at 90 and fits; the third would end at 140 and
            // starts a new line, leaving widest at 90.
            if (inLine == 0 || x + along > lineLimit)
            {
                // A finished line ends at its last child, as the last line does: its trailing gap is no width.
                widest = std::max(widest, inLine > 0 ? x - lastGap : x);
                linesAcross += lineAcross + (inLine > 0 ? acrossMargin : 0);
                start = axis.AlongSet(options) ? axis.AlongPosition(options) : 0;
                lineAcross = 0;
                inLine = 0;
            }
            else
            {
                start = axis.AlongSet(options) ? axis.AlongPosition(options) : x;
            }
            // The carry is not reset at a line break, and PlaceReflow treats it the same way while
            // it decides where to break.
            const double gap = carry + m_EffectiveSpacing;
            lastGap = RoundToInt(gap);
            carry = gap - static_cast<double>(lastGap);
            x = start + along + lastGap;
            const long long extent =
                axis.AcrossSet(options)
                    ? axis.Across(size) + static_cast<long long>(axis.AcrossPosition(options)) + acrossMargin
                    : axis.Across(size);
            lineAcross = std::max(lineAcross, extent);
            ++inLine;
        });
        if (inLine > 0)
            x -= lastGap;
        // The margin across is also the gap between lines.
        m_ContentSize =
            axis.MakeSize(std::max(widest, x) + 2 * alongMargin, linesAcross + lineAcross + 2 * acrossMargin);
    }

    // Layers don't follow each other, so each dimension is the largest that any one shown child
    // asks for, margins included. Spacing plays no part. Without a shown child the result is 0 by
    // 0, margins not counted.
    void CGroupLayoutCell::ComputeStackContentSize(bool update)
    {
        const long long hMargin = m_HMargin;
        const long long vMargin = m_VMargin;
        long long width = 0;
        long long height = 0;
        bool first = true;
        ForEachShown([&](CLayoutElement& element) {
            const Core::C2DSize size = GetElementSize(element, update);
            const CLayoutOptions& options = element.m_Options;
            const long long w = options.IsHPositionSet()
                                    ? size.width + static_cast<long long>(options.GetHPosition()) + hMargin
                                    : size.width + 2 * hMargin;
            const long long h = options.IsVPositionSet()
                                    ? size.height + static_cast<long long>(options.GetVPosition()) + vMargin
                                    : size.height + 2 * vMargin;
            // The first child sets the size outright, so a negative extent is not raised to 0:
            // width 30 set at -50 with margin 10 measures -10.
            width = first ? w : std::max(width, w);
            height = first ? h : std::max(height, h);
            first = false;
        });
        m_ContentSize = Core::C2DSize(SaturateToInt(width), SaturateToInt(height));
    }

    // Arrangement -------------------------------------------------------------------------------------------------

    void CGroupLayoutCell::Arrange(const Core::C2DDoublePoint& position, const Core::C2DPoint& placedPosition)
    {
        if (!IsVisible())
        {
            // A group that is not visible leaves here before its own positions are touched, so it
            // keeps the last ones it had.
            ParkChildren();
            return;
        }
        m_DevicePosition = position;
        SetPlacedPosition(placedPosition, true);
        // The steps up to the restore resize and move the children, which stay quiet until all of
        // them are in place.
        const std::vector<char> states = SuspendChildNotifications();

        // Starts with the share of the gaps; ApplyRelativeSizes adds the children's flex to it.
        double totalFlex = GetEffectiveSpacingFlex();
        ApplyRelativeSizes(totalFlex);
        // Relative sizes have to come first, since they change the content size from which
        // ApplyFlex takes the free room. A group with reflow skips this step: PlaceReflow hands
        // spacing flex and child options to its line groups, each of which shares out its own
        // room.
        if (totalFlex != 0.0 && !m_Reflow)
            ApplyFlex(totalFlex);

        // The stack is tested first, so reflow has no effect on how layers are placed.
        if (m_LayoutType == ELayoutType::LayerStack)
            PlaceStack(position);
        else if (m_Reflow)
            PlaceReflow(CAxis{m_LayoutType != ELayoutType::Row}, position);
        else
            PlaceLine(CAxis{m_LayoutType != ELayoutType::Row}, position);

        RestoreChildNotifications(states);
    }

    // Gives every child the origin in place of a real position. A child group that is not visible
    // does the same for its own children.
    void CGroupLayoutCell::ParkChildren()
    {
        for (CLayoutElement& element : m_Elements)
        {
            if (element.m_Cell != nullptr)
                element.m_Cell->Arrange(Core::C2DDoublePoint(0.0, 0.0), Core::C2DPoint(0, 0));
        }
    }

    std::vector<char> CGroupLayoutCell::SuspendChildNotifications()
    {
        std::vector<char> states;
        states.reserve(m_Elements.size());
        // Stores one flag for each record, with 0 for a record without a cell, so that the flags
        // line up with the list when they are restored. A flag of 1 marks a child whose
        // EnableNotifications answered true; the others are not switched on again.
        for (CLayoutElement& element : m_Elements)
            states.push_back(element.m_Cell != nullptr && element.m_Cell->EnableNotifications(false) ? 1 : 0);
        return states;
    }

    void CGroupLayoutCell::RestoreChildNotifications(const std::vector<char>& states)
    {
        std::size_t index = 0;
        for (CLayoutElement& element : m_Elements)
        {
            // The flags match the records by position, so no record may be added or removed
            // between the two calls. The test on the size only keeps the index within the vector.
            if (index < states.size() && states[index] != 0 && element.m_Cell != nullptr)
                element.m_Cell->EnableNotifications(true);
            ++index;
        }
    }

    void CGroupLayoutCell::ApplyRelativeSizes(double& totalFlex)
    {
        const bool stack = m_LayoutType == ELayoutType::LayerStack;
        const double innerWidth = static_cast<double>(static_cast<long long>(m_Size.width) - 2LL * m_HMargin);
        const double innerHeight = static_cast<double>(static_cast<long long>(m_Size.height) - 2LL * m_VMargin);
        bool changed = false;
        ForEachShown([&](CLayoutElement& element) {
            const Core::C2DSize scaled = GetScaledCellSize(element.m_Cell);
            const double flex = element.m_Options.GetEffectiveFlex();
            // Children in a line share the free room, so their flex adds up. Layers each have the
            // whole box, so the largest flex is the measure for the rest.
            totalFlex = stack ? std::max(totalFlex, flex) : totalFlex + flex;
            Core::C2DSize size = scaled;
            const double relativeWidth = element.m_Options.GetRelativeWidth();
            const double relativeHeight = element.m_Options.GetRelativeHeight();
            // Relative sizes truncate.
            if (relativeWidth >= 0.0)
                size.width = TruncateToInt(innerWidth * relativeWidth);
            if (relativeHeight >= 0.0)
                size.height = TruncateToInt(innerHeight * relativeHeight);
            if (size != scaled)
            {
                SetScaledCellSize(element.m_Cell, size);
                changed = true;
            }
        });
        // Must not update: that would run the children's UpdateSize again and count their relative
        // dimensions by the minimum instead of the sizes just set.
        if (changed)
            ComputeContentSize(false);
    }

    // Expects a total other than zero, which Arrange checks, since both branches divide by it.
    void CGroupLayoutCell::ApplyFlex(double totalFlex)
    {
        bool changed = false;
        bool spacingSet = false;
        if (m_LayoutType == ELayoutType::LayerStack)
        {
            const double k = 1.0 / totalFlex;
            const double innerWidth = static_cast<double>(static_cast<long long>(m_Size.width) - 2LL * m_HMargin);
            const double innerHeight = static_cast<double>(static_cast<long long>(m_Size.height) - 2LL * m_VMargin);
            ForEachShown([&](CLayoutElement& element) {
                const double flex = element.m_Options.GetEffectiveFlex();
                if (flex == 0.0)
                    return;
                const Core::C2DSize scaled = GetScaledCellSize(element.m_Cell);
                // A child moves from its own size towards the inner box by its share of the
                // largest flex. With 1 and 2 as flex values and an inner width of 100, the child
                // with 2 fills the width, and one of 40 with flex 1 grows by half of the missing
                // 60 to 70. A larger child shrinks in the same way.
                const double share = flex * k;
                const Core::C2DSize size(
                    SaturateToInt(scaled.width +
                                  static_cast<long long>(RoundToInt((innerWidth - scaled.width) * share))),
                    SaturateToInt(scaled.height +
                                  static_cast<long long>(RoundToInt((innerHeight - scaled.height) * share))));
                if (size != scaled)
                {
                    SetScaledCellSize(element.m_Cell, size);
                    changed = true;
                }
            });
        }
        else
        {
            const CAxis axis{m_LayoutType != ELayoutType::Row};
            const long long size = axis.Along(m_Size);
            const long long content = axis.Along(m_ContentSize);
            if (content == size)
                return;
            // The room for one unit of flex: size 200, content 140 and a total of 3 give 20, so a
            // child with flex 2 grows by 40. When the content is larger than the group the value
            // is negative and flexible children shrink.
            const double extra = static_cast<double>(size - content) / totalFlex;
            double carry = 0.0;
            int count = 0;
            ForEachShown([&](CLayoutElement& element) {
                // Counted before the flex test, because a child without flex still has gaps beside
                // it.
                ++count;
                const double flex = element.m_Options.GetEffectiveFlex();
                if (flex == 0.0)
                    return;
                // What rounding leaves over goes to the next flexible child, so the parts add up.
                // Room of 10 among three children with flex 1 gives 3, 4 and 3.
                carry += flex * extra;
                const int grow = RoundToInt(carry);
                const Core::C2DSize scaled = GetScaledCellSize(element.m_Cell);
                Core::C2DSize grown = scaled;
                axis.Along(grown) = SaturateToInt(static_cast<long long>(axis.Along(scaled)) + grow);
                if (grown != scaled)
                {
                    SetScaledCellSize(element.m_Cell, grown);
                    changed = true;
                }
                carry -= grow;
            });
            const double spacingFlex = GetEffectiveSpacingFlex();
            if (count - 1 > 0 && spacingFlex != 0.0)
            {
                // The share of the spacing, with the children's rounding remainder, is spread over
                // the gaps, of which there is one fewer than children. Spacing flex 1 at 20 a unit
                // with three children widens each gap by 10; a single child has no gap to widen.
                const double share = (spacingFlex * extra + carry) / (count - 1);
                // A column starts again from its spacing; a row adds to the gap in force.
                m_EffectiveSpacing = (axis.m_Vertical ? m_Spacing : m_EffectiveSpacing) + share;
                spacingSet = true;
            }
        }
        // PlaceLine compares the content size with the group's size to shift the block. With the
        // old content size it would shift the children for room that they or the gaps have already
        // taken.
        if (changed || spacingSet)
            ComputeContentSize(false);
    }

    void CGroupLayoutCell::PlaceLine(const CAxis& axis, const Core::C2DDoublePoint& position)
    {
        const double scale = GetAbsoluteScale();
        const long long alongMargin = axis.AlongMargin(*this);
        const long long acrossMargin = axis.AcrossMargin(*this);
        const long long acrossSize = axis.Across(m_Size);
        // Positions count from inside the margins here, so the block starts at 0 plus its offset,
        // whereas measuring starts at the margin.
        long long cursor =
            GroupBlockOffset(axis.InternalAlongAlign(*this), axis.Along(m_Size), axis.Along(m_ContentSize));
        double carry = 0.0;
        ForEachElement([&](CLayoutElement& element) {
            ILayoutCell* cell = element.m_Cell;
            if (cell == nullptr)
                return;
            // A hidden child is arranged at the origin and leaves the cursor alone, so it takes
            // neither room nor a gap, just as in measuring.
            if (!cell->IsDisplayed())
            {
                cell->Arrange(Core::C2DDoublePoint(0.0, 0.0), Core::C2DPoint(0, 0));
                return;
            }
            const CLayoutOptions& options = element.m_Options;
            const Core::C2DSize size = GetScaledCellSize(cell);
            // A set position counts from the outer edge, so the margin is taken off and
            // GetChildDevicePosition adds it back: 50 with margin 10 is placed at 40. It also
            // ignores the block offset of the internal alignment.
            const long long along = axis.AlongSet(options) ? axis.AlongPosition(options) - alongMargin : cursor;
            const long long across = axis.AcrossSet(options) ? axis.AcrossPosition(options) - acrossMargin
                                                             : GroupAlignInBox(axis.AcrossAlign(options), acrossSize,
                                                                               axis.Across(size), acrossMargin);
            // The same rounding with carry as in ComputeLineContentSize, so that the placed gaps
            // agree with the measured ones.
            const double gap = carry + m_EffectiveSpacing;
            const int rounded = RoundToInt(gap);
            carry = gap - rounded;
            cursor = along + axis.Along(size) + rounded;
            const Core::C2DPoint placed = axis.MakePoint(along, across);
            cell->Arrange(GetChildDevicePosition(position, placed, scale), placed);
        });
    }

    void CGroupLayoutCell::PlaceStack(const Core::C2DDoublePoint& position)
    {
        const double scale = GetAbsoluteScale();
        // Each layer's place depends only on its own options and size, so flip changes just the
        // order in which the children are arranged, not where they go.
        ForEachElement([&](CLayoutElement& element) {
            ILayoutCell* cell = element.m_Cell;
            if (cell == nullptr)
                return;
            // Every child is placed, shown or not; a hidden one parks its own content.
            const CLayoutOptions& options = element.m_Options;
            const Core::C2DSize size = GetScaledCellSize(cell);
            const long long x = options.IsHPositionSet() ? static_cast<long long>(options.GetHPosition()) - m_HMargin
                                                         : GroupAlignInBox(static_cast<int>(options.GetHAlign()),
                                                                           m_Size.width, size.width, m_HMargin);
            const long long y = options.IsVPositionSet() ? static_cast<long long>(options.GetVPosition()) - m_VMargin
                                                         : GroupAlignInBox(static_cast<int>(options.GetVAlign()),
                                                                           m_Size.height, size.height, m_VMargin);
            const Core::C2DPoint placed(SaturateToInt(x), SaturateToInt(y));
            cell->Arrange(GetChildDevicePosition(position, placed, scale), placed);
        });
    }

    void CGroupLayoutCell::PlaceReflow(const CAxis& axis, const Core::C2DDoublePoint& position)
    {
        // The lines are laid out by ordinary groups: a temporary group across (spacing = the margin across) holds
        // one line group per line, and each line holds one proxy per child with the child's scaled size and
        // options. The children then take their proxies' sizes and places.
        const ELayoutType acrossType = axis.m_Vertical ? ELayoutType::Row : ELayoutType::Column;
        const int acrossMargin = axis.AcrossMargin(*this);
        // This local group owns the line groups and they own the proxies, all with ownership 1, so
        // its destructor frees the whole temporary tree. The plain pointers kept in placements are
        // good until then.
        CGroupLayoutCell lines(m_Size, m_HMargin, m_VMargin, acrossMargin, acrossType);
        lines.SetSize(m_Size);
        // With automatic sizing off, the explicit size given above, this group's own, is kept when
        // the temporary tree is measured.
        lines.SetAutoSize(false);
        lines.SetInternalAlign(CInternalAlign(GetInternalHAlign(), GetInternalVAlign()));
        const long long lineLength = static_cast<long long>(axis.Along(m_Size)) - 2LL * axis.AlongMargin(*this);

        struct CPlacement
        {
            ILayoutCell* m_Cell;
            const CGroupLayoutCell* m_Proxy;
            const CGroupLayoutCell* m_Line;
        };
        std::vector<CPlacement> placements;
        CGroupLayoutCell* line = nullptr;
        long long cursor = 0;
        double carry = 0.0;
        ForEachElement([&](CLayoutElement& element) {
            ILayoutCell* cell = element.m_Cell;
            if (cell == nullptr)
                return;
            if (!cell->IsDisplayed())
            {
                cell->Arrange(Core::C2DDoublePoint(0.0, 0.0), Core::C2DPoint(0, 0));
                return;
            }
            const Core::C2DSize size = GetScaledCellSize(cell);
            // The child itself can't go into a line, because AddCell would give it a new parent.
            // The proxy has no content, so automatic sizing must be off for it to keep the child's
            // size instead of measuring as empty.
            auto proxy = std::make_unique<CGroupLayoutCell>(size, 0, 0, 0, ELayoutType::Column);
            proxy->SetAutoSize(false);
            // As in measuring, the first child always opens a line and later ones move on when
            // they would pass its end. The length here comes from the group's current size.
            if (line == nullptr || cursor + axis.Along(size) > lineLength)
            {
                // The length along is explicit and its automatic sizing is turned off below.
                // Across, the line stays automatic and takes the extent of its own children, so
                // the 0 is never used as its size.
                auto newLine =
                    std::make_unique<CGroupLayoutCell>(axis.MakeSize(lineLength, 0), 0, 0, m_Spacing, m_LayoutType);
                if (axis.m_Vertical)
                    newLine->SetAutoHeight(false);
                else
                    newLine->SetAutoWidth(false);
                newLine->SetInternalAlign(CInternalAlign(GetInternalHAlign(), GetInternalVAlign()));
                newLine->SetSpacingFlex(m_SpacingFlex);
                // The unique_ptr lets go only after AddCell has recorded the line as owned. The
                // flip is not handed to the line: ForEachElement has already reversed the
                // children, and a second reversal would undo it.
                lines.AddCell(newLine.get(), CLayoutOptions(), 1);
                line = newLine.release();
                cursor = 0;
            }
            // The proxy gets the child's options, so alignment, flex, relative size and set
            // position act on it within the line.
            line->AddCell(proxy.get(), element.m_Options, 1);
            placements.push_back(CPlacement{cell, proxy.release(), line});
            // A set position moves the cursor, so the next child is tested against the line's end
            // from there.
            if (axis.AlongSet(element.m_Options))
                cursor = axis.AlongPosition(element.m_Options);
            const double gap = carry + m_EffectiveSpacing;
            const int rounded = RoundToInt(gap);
            carry = gap - rounded;
            cursor += axis.Along(size) + static_cast<long long>(rounded);
        });
        // Measures and arranges the temporary tree; sizes and positions read from the proxies
        // before this call would not be the final ones.
        lines.UpdateLayout();

        const double scale = GetAbsoluteScale();
        for (const CPlacement& placement : placements)
        {
            // The proxy may have been resized in its line by flex or a relative size, so its size
            // goes back to the child, converted to the child's own scale.
            SetScaledCellSize(placement.m_Cell, GetScaledCellSize(placement.m_Proxy));
            const Core::C2DPoint inLine = placement.m_Proxy->GetPosition();
            const Core::C2DPoint linePosition = placement.m_Line->GetPosition();
            // The lines have no margins of their own, so the two positions simply add up: a proxy
            // at (50, 0) in a line at (0, 25) gives (50, 25). That counts from inside this group's
            // margins, as GetChildDevicePosition expects.
            const Core::C2DPoint placed(SaturateToInt(static_cast<long long>(inLine.x) + linePosition.x),
                                        SaturateToInt(static_cast<long long>(inLine.y) + linePosition.y));
            placement.m_Cell->Arrange(GetChildDevicePosition(position, placed, scale), placed);
        }
    }
} // namespace Pellam::Layout
