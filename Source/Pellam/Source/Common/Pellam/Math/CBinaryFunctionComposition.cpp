/*
 * Builds, saves and loads function(binaryFunction(x, y)). Construction and loading both put the
 * shared identity or the shared average in place of a missing operand, so the header's Evaluate
 * can call through both members without a null check. The names used for writing and reading must
 * stay matched, or stored data no longer loads.
 */
#include "Pellam/Math/CBinaryFunctionComposition.h"

#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Math/TFunction.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CBinaryFunctionComposition, ::Pellam::Math::IBinaryFunction,
                             "CBinaryFunctionComposition", "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}");

namespace Pellam::Math
{
    CBinaryFunctionComposition::CBinaryFunctionComposition()
        : m_Function(&SharedIdentity(), 0), m_BinaryFunction(&SharedAverage(), 0)
    {}

    // The flag counts only for a pointer that was really passed: (nullptr, f, true) borrows the
    // shared identity but still owns f.
    CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                           const IBinaryFunction* binaryFunction, bool owned)
        : m_Function(function != nullptr ? function : &SharedIdentity(), function != nullptr && owned ? 1 : 0),
          m_BinaryFunction(binaryFunction != nullptr ? binaryFunction : &SharedAverage(),
                           binaryFunction != nullptr && owned ? 1 : 0)
    {}

    bool CBinaryFunctionComposition::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const bool functionWritten = WriteMember(stream, "function", m_Function.Get());
        const bool binaryWritten = WriteMember(stream, "binaryFunction", m_BinaryFunction.Get());
        return functionWritten && binaryWritten;
    }

    bool CBinaryFunctionComposition::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // Read into separate results, so that a failed first member does not short-circuit the
        // second read.
        const bool functionRead = ReadMember(stream, "function", m_Function, SharedIdentity());
        const bool binaryRead = ReadMember(stream, "binaryFunction", m_BinaryFunction, SharedAverage());
        return functionRead && binaryRead;
    }
} // namespace Pellam::Math
