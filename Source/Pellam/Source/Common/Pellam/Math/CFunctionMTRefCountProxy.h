#pragma once

#include "Pellam/Core/IRefCountItem.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // A function that forwards to one immutable function shared, through a thread-safe reference count, by every
    // copy: copying costs one atomic increment, so large functions (spectra, impulse responses) can be handed from
    // the audio thread to the interface thread every refresh. Copies may live and die on different threads; one
    // proxy object itself is not synchronised.
    //
    // Stored as "value", a polymorphic member; empty, it evaluates to 0.
    class CFunctionMTRefCountProxy : public virtual IFunction
    {
    public:
        using Item = Core::IRefCountItem<const IFunction*>;

        // Takes ownership of function; null gives an empty proxy (the factory default).
        explicit CFunctionMTRefCountProxy(IFunction* function = nullptr);
        // Shares the other's function.
        CFunctionMTRefCountProxy(const CFunctionMTRefCountProxy& other);
        CFunctionMTRefCountProxy& operator=(const CFunctionMTRefCountProxy&) = delete;
        ~CFunctionMTRefCountProxy() override;

        double Evaluate(double x) const override;
        IFunction* Clone() const override;
        const char* GetTypeName() const override { return GetClassTypeID<CFunctionMTRefCountProxy>(); }
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Replaces the shared item, never the function inside it. A full stream without a readable "value"
        // empties the proxy and gives false; an incremental one keeps the function and gives true.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        // The shared function, or null when empty.
        const IFunction* GetFunction() const;

        Item* m_Item;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CFunctionMTRefCountProxy, ::Pellam::Math::IFunction);
