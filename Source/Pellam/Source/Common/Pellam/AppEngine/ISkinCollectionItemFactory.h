#pragma once

#include "Pellam/Containers/IConstCount.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::DataModel
{
    class ICollectionItem;
}

namespace Pellam::AppEngine
{
    class ISkinModel;

    // What builds the items of a skin collection: positions that hold items (GetCount), each item built from the
    // collection's recorded content with the item's own variables.
    class ISkinCollectionItemFactory : public virtual Containers::IConstCount
    {
    public:
        ~ISkinCollectionItemFactory() override = default;
        virtual void BeginUpdate() = 0;
        // delta > 0: that many empty positions at the end; otherwise nothing.
        virtual void Grow(int delta) = 0;
        // The result reports whether the item built cleanly; the position holds the item in any case.
        virtual bool CreateItem(int index, const char* id, const Containers::IConstNamedAttributes& variables) = 0;
        virtual bool CreateTemplateItem(int index, const char* id,
                                        const Containers::IConstNamedAttributes& variables) = 0;
        // Takes the item out of its position (the caller deletes it); null outside the positions.
        virtual DataModel::ICollectionItem* DetachItem(int index) = 0;
        virtual DataModel::ICollectionItem* GetItem(int index) = 0;
        // delta < 0: drops the last -delta positions; otherwise nothing.
        virtual void Shrink(int delta) = 0;
        virtual void EndUpdate(bool relayout) = 0;
        // The model that receives the items' objects.
        virtual ISkinModel* GetModel() = 0;
    };
} // namespace Pellam::AppEngine
