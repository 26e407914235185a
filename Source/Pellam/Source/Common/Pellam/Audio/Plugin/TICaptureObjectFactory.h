/*
 * Layers capture state, and then a description, over the value factories that hand out private
 * copies, with a read-only and a writable interface at each level.
 */
#pragma once

#include "Pellam/Audio/Plugin/TIValueFactory.h"
#include "Pellam/Core/ICapture.h"

namespace Pellam::DataModel
{
    template <class T>
    class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>, public virtual Core::IConstCapture
    {};

    template <class T>
    class TICaptureValueFactory : public virtual Core::TIValueFactory<T>,
                                  public virtual TIConstCaptureValueFactory<T>,
                                  public virtual Core::ICapture
    {};

    template <class T, class IInfo> class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T>
    {
    public:
        virtual const IInfo& GetInfo() const = 0;
    };

    // Both bases derive from TIConstCaptureValueFactory; virtual inheritance keeps a single copy
    // of it, so calls such as CreateValue stay unambiguous.
    template <class T, class IInfo>
    class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, IInfo>,
                                   public virtual TICaptureValueFactory<T>
    {};
} // namespace Pellam::DataModel
