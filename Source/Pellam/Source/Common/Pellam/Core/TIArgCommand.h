/*
 * Interface of a command run with one argument; ArgumentType lets wrappers name that type.
 */
#pragma once

namespace Pellam::Core
{
    template <class Arg> class TIArgCommand
    {
    public:
        using ArgumentType = Arg;

        virtual void Execute(Arg argument) = 0;
        virtual ~TIArgCommand() = default;
    };
} // namespace Pellam::Core
