#pragma once

#include "Pellam/DataModel/IValueChangedEventProvider.h"

namespace Pellam::Core
{
    // What CreateValue hands over for a value type: texts as a new[] array (delete[]), objects passed by reference
    // as a new object (deleted through its virtual destructor).
    template <class T> struct TValueCopy;

    template <> struct TValueCopy<const char*>
    {
        using Type = char*;
    };

    template <class X> struct TValueCopy<const X&>
    {
        using Type = X*;
    };

    // A value that other threads read only through private copies, so that nobody reads an object that its owner
    // may be changing.
    template <class T> class TIConstValueFactory : public virtual IValueChangedEventProvider
    {
    public:
        // A new copy of the held value, owned by the caller.
        virtual typename TValueCopy<T>::Type CreateValue() const = 0;
    };

    template <class T> class TIValueFactory : public virtual TIConstValueFactory<T>
    {
    public:
        virtual void SetValue(T value) = 0;
    };
} // namespace Pellam::Core
