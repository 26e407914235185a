#pragma once

#include "Pellam/Core/Align.h"
#include "Pellam/Layout/CLayoutOptions.h"
#include "Pellam/Layout/ILayoutCell.h"

#include <utility>

namespace Pellam::Layout
{
    // The horizontal, then the vertical internal alignment.
    using CInternalAlign = std::pair<Core::Align::EHAlign, Core::Align::EVAlign>;

    // A cell that measures its children, sizes itself from them and arranges them. Every change relays it out.
    class IGroupLayoutCell : public virtual ILayoutCell
    {
    public:
        // Inserts a child with a copy of the options (ownership 1: the group deletes it); returns the group's
        // copy, through which the options may be changed later. Null for a null cell.
        virtual ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, int ownership) = 0;
        // Takes the child out; an owned child is deleted only with deleteOwned.
        virtual void RemoveCell(ILayoutCell* cell, bool deleteOwned) = 0;
        // Later AddCell calls insert after this child; null: at the front.
        virtual void SetInsertAfter(ILayoutCell* cell) = 0;
        virtual ILayoutCell* GetInsertAfter() const = 0;
        // An automatic dimension takes the content size, another one the explicit size.
        virtual void SetAutoWidth(bool autoWidth) = 0;
        virtual void SetAutoHeight(bool autoHeight) = 0;
        virtual void SetExplicitSize(const Core::C2DSize& size) = 0;
        // Where the content sits when the group is larger than it.
        virtual void SetInternalAlign(const CInternalAlign& align) = 0;
        virtual void SetInternalHAlign(Core::Align::EHAlign align) = 0;
        virtual Core::Align::EHAlign GetInternalHAlign() const = 0;
        virtual void SetInternalVAlign(Core::Align::EVAlign align) = 0;
        virtual Core::Align::EVAlign GetInternalVAlign() const = 0;
        virtual void SetHMargin(int margin) = 0;
        virtual int GetHMargin() const = 0;
        virtual void SetVMargin(int margin) = 0;
        virtual int GetVMargin() const = 0;
    };
} // namespace Pellam::Layout
