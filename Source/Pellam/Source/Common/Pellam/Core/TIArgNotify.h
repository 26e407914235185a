/*
 * Interface for raising an event with an argument, callable on a const object.
 */
#pragma once

namespace Pellam::Core
{
    template <class Arg> class TIArgNotify
    {
    public:
        virtual void Notify(Arg argument) const = 0;
        virtual ~TIArgNotify() = default;
    };
} // namespace Pellam::Core
