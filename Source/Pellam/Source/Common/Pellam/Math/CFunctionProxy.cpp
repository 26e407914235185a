#include "Pellam/Math/CFunctionProxy.h"

#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CFunctionProxy, ::Pellam::Math::IFunction, "CFunctionProxy",
                             "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}");

namespace Pellam::Math
{
    CFunctionProxy::CFunctionProxy(const IFunction* function, bool owned)
    {
        SetFunction(function, owned);
    }

    CFunctionProxy::CFunctionProxy(const CFunctionProxy& other) : IFunction(), m_Function(other.m_Function) {}

    CFunctionProxy::~CFunctionProxy() = default;

    bool CFunctionProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        return WriteMember(stream, "value", m_Function.Get());
    }

    IFunction* CFunctionProxy::Clone() const
    {
        return new CFunctionProxy(*this);
    }

    bool CFunctionProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        return ReadMember(stream, "value", m_Function, SharedIdentity());
    }

    void CFunctionProxy::SetFunction(const IFunction* function, bool owned)
    {
        if (function == nullptr)
            m_Function.Set(&SharedIdentity(), 0);
        else
            m_Function.Set(function, owned ? 1 : 0);
    }
} // namespace Pellam::Math
