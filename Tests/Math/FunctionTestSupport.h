#pragma once

// Helpers of the function tests: creation through the factory registry, round trips of a function stored as a
// member of a memory object (complete, or read through an incremental view), and a grid of points.

#include "Serialization/MemDataTestSupport.h"

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace MathTest
{
    inline constexpr const char* kFunctionID = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
    inline constexpr const char* kBinaryFunctionID = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
    inline constexpr const char* kConstantID = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";

    template <class I> std::unique_ptr<I> Create(const char* classID, const char* interfaceID)
    {
        return std::unique_ptr<I>(static_cast<I*>(Pellam::Runtime::CreateObject(classID, interfaceID)));
    }

    // Points inside and around the usual 0..1 range, with signs, zeros and a few large values.
    inline std::vector<double> Grid()
    {
        std::vector<double> points = {-0.0, 0.0, 1e-300, -1e-300, 1e-9, 0.5, 1.0, -1.0, 2.5, -2.5, 3.0, 1e6, -1e6};
        for (int i = -40; i <= 40; ++i)
            points.push_back(i * 0.0625 + 0.01);
        return points;
    }

    // Writes object as the member "f" of a fresh memory object.
    template <class I> std::unique_ptr<Pellam::Serialization::CMemDataObject> Store(const I* object)
    {
        auto stored = std::make_unique<Pellam::Serialization::CMemDataObject>();
        Pellam::Math::WriteMember(*stored, "f", object);
        return stored;
    }

    // Reads the member "f" of stored into an empty member, completely or through an incremental view. Returns
    // the object read (owned by the caller) or null.
    template <class I>
    std::unique_ptr<const I> Load(const Pellam::Serialization::IReadDataStream& stored, bool incremental,
                                  bool* result = nullptr)
    {
        Pellam::Core::TOwnershipWithClone<const I> member;
        const MemDataTest::CIncrementalView view(stored);
        const Pellam::Serialization::IReadDataStream& stream =
            incremental ? static_cast<const Pellam::Serialization::IReadDataStream&>(view) : stored;
        const bool read = Pellam::Math::ReadMember(stream, "f", member);
        if (result != nullptr)
            *result = read;
        const int ownership = member.GetOwnership();
        const I* object = member.Get();
        member.m_Ownership = 0;
        return std::unique_ptr<const I>(ownership == 1 ? object : (object != nullptr ? object->Clone() : nullptr));
    }

    // Exact equality that also holds for two NaNs and tells -0 from +0.
    inline bool SameDouble(double a, double b)
    {
        if (a != a || b != b)
            return a != a && b != b;
        return a == b && std::signbit(a) == std::signbit(b);
    }
} // namespace MathTest
