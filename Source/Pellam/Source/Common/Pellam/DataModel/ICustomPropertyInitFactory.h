#pragma once

namespace Pellam::DataModel::Objects
{
    class ICustomPropertyInit;

    // The hook through which a model's owner prepares the contents of its custom properties.
    class ICustomPropertyInitFactory
    {
    public:
        // A new initialiser owned by the caller, or null.
        virtual ICustomPropertyInit* CreateInit() = 0;
        virtual ~ICustomPropertyInitFactory() = default;
    };
} // namespace Pellam::DataModel::Objects
