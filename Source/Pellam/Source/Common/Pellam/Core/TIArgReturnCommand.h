/*
 * Interface of a command that takes one argument and returns a result.
 */
#pragma once

namespace Pellam::Core
{
    template <class R, class Arg> class TIArgReturnCommand
    {
    public:
        using ArgumentType = Arg;

        virtual R Execute(Arg argument) = 0;
        virtual ~TIArgReturnCommand() = default;
    };
} // namespace Pellam::Core
