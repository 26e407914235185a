#include "Pellam/Math/CFunctionMTRefCountProxy.h"

#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/SharedFunctionMember.h"

#include <memory>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CFunctionMTRefCountProxy, ::Pellam::Math::IFunction,
                             "CFunctionMTRefCountProxy", "{3E3CADA2-B8CD-4360-AF31-5DD582AC4DF4}");

namespace Pellam::Math
{
    namespace
    {
        CFunctionMTRefCountProxy::Item* MakeItem(const IFunction* function)
        {
            if (function == nullptr)
                return nullptr;
            return new Core::MTRefCountItem<const IFunction*>(function);
        }
    } // namespace

    CFunctionMTRefCountProxy::CFunctionMTRefCountProxy(IFunction* function) : m_Item(MakeItem(function)) {}

    CFunctionMTRefCountProxy::CFunctionMTRefCountProxy(const CFunctionMTRefCountProxy& other)
        : IFunction(), m_Item(other.m_Item)
    {
        if (m_Item != nullptr)
            m_Item->AddRef();
    }

    CFunctionMTRefCountProxy::~CFunctionMTRefCountProxy()
    {
        if (m_Item != nullptr)
            m_Item->Release();
    }

    double CFunctionMTRefCountProxy::Evaluate(double x) const
    {
        return m_Item != nullptr ? m_Item->GetValue()->Evaluate(x) : 0.0;
    }

    IFunction* CFunctionMTRefCountProxy::Clone() const
    {
        return new CFunctionMTRefCountProxy(*this);
    }

    const IFunction* CFunctionMTRefCountProxy::GetFunction() const
    {
        return m_Item != nullptr ? m_Item->GetValue() : nullptr;
    }

    bool CFunctionMTRefCountProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return WriteMember(stream, "value", GetFunction());
    }

    bool CFunctionMTRefCountProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        std::unique_ptr<IFunction> function;
        bool replace = false;
        const bool read = ReadSharedMember<IFunction>(stream, "value", GetFunction(), function, replace);
        if (replace)
        {
            Item* previous = m_Item;
            m_Item = MakeItem(function.release());
            if (previous != nullptr)
                previous->Release();
        }
        return IncrementalResult(read, stream);
    }
} // namespace Pellam::Math
