#pragma once

namespace Pellam::Core
{
    // Shows an element through one of its interfaces, unchanged (the interface may be a virtual base).
    template <class Interface, class Item> class TIdentityConverter
    {
    public:
        static Interface& Convert(Item& item) { return item; }
        static const Interface& Convert(const Item& item) { return item; }
    };

    // Passes a value through unchanged.
    template <class T> class TValueIdentityConverter
    {
    public:
        static T Convert(T value) { return value; }
    };
} // namespace Pellam::Core
