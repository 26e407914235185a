#pragma once

namespace Pellam::Core
{
    // An observer that is bound to its object after construction; null unbinds it.
    template <class T> class TIConnect
    {
    public:
        virtual void Connect(T* object) = 0;
        virtual ~TIConnect() = default;
    };
} // namespace Pellam::Core
