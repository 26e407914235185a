#include "Serialization/FakeDataStream.h"

#include "Pellam/Core/TOwnership.h"
#include "Pellam/Math/IBaseFunction.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/Serialization/TOwnershipWithCloneTypeDeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <memory>

namespace MathTest
{
    inline constexpr const char* kScaleClassID = "{3C9A5E10-6B2F-4D71-8E04-B5A1C7D92F36}";

    // A function with one parameter, made by its factory under the function interface's identifier.
    class CScale : public virtual Pellam::Math::IFunction
    {
    public:
        explicit CScale(double factor = 1.0) : m_Factor(factor) {}

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            return stream.WriteDouble("factor", m_Factor);
        }
        const char* GetTypeName() const override { return kScaleClassID; }
        double Evaluate(double x) const override { return m_Factor * x; }
        Pellam::Math::IFunction* Clone() const override { return new CScale(m_Factor); }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            if (stream.ReadDouble("factor", m_Factor))
                return true;
            if (stream.IsIncremental())
                return true;
            m_Factor = 1.0;
            return false;
        }

        double m_Factor;
    };
} // namespace MathTest

PELLAM_DECLARE_TYPE_INFO(MathTest::CScale);
PELLAM_DEFINE_TYPE_INFO(MathTest::CScale, "CScale", MathTest::kScaleClassID);
template class Pellam::Runtime::TStaticFactory<MathTest::CScale, Pellam::Math::IFunction>;

namespace FunctionInterfacesTest
{
    using namespace Pellam::Math;
    using Pellam::Runtime::TTypeInfo;
    using SerializationTest::CFakeDataStream;

    TEST(FunctionInterfaces, TypeRecordsCarryTheInterfaceIDs)
    {
        EXPECT_STREQ(TTypeInfo<IFunction>::GetInstance().GetName(), "IFunction");
        EXPECT_STREQ(TTypeInfo<IFunction>::GetInstance().GetTypeID(), "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}");
        EXPECT_STREQ(TTypeInfo<IBinaryFunction>::GetInstance().GetName(), "IBinaryFunction");
        EXPECT_STREQ(TTypeInfo<IBinaryFunction>::GetInstance().GetTypeID(), "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}");
        EXPECT_STREQ(TTypeInfo<IConstant>::GetInstance().GetName(), "IConstant");
        EXPECT_STREQ(TTypeInfo<IConstant>::GetInstance().GetTypeID(), "{EAD44198-7EE3-4880-BC12-476597EF40AA}");
    }

    TEST(FunctionInterfaces, ClassesAreCreatedOnlyAsFunctions)
    {
        const std::unique_ptr<IFunction> function(static_cast<IFunction*>(
            Pellam::Runtime::CreateObject(MathTest::kScaleClassID, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}")));
        ASSERT_NE(function, nullptr);
        EXPECT_STREQ(function->GetTypeName(), MathTest::kScaleClassID);
        EXPECT_EQ(Pellam::Runtime::CreateObject(MathTest::kScaleClassID, "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}"),
                  nullptr);
    }

    TEST(FunctionInterfaces, EvaluationOnlyViewIsTheSameOperation)
    {
        const MathTest::CScale scale(3.0);
        const IBaseFunction& view = scale;
        EXPECT_EQ(view.Evaluate(2.0), 6.0);
        const std::unique_ptr<IFunction> clone(scale.Clone());
        EXPECT_EQ(clone->Evaluate(2.0), 6.0);
    }

    TEST(FunctionInterfaces, MemberIsStoredByTypeAndRecreatedThroughTheFactory)
    {
        const MathTest::CScale scale(4.0);
        CFakeDataStream stream;
        ASSERT_TRUE(stream.WriteObject("curve", Pellam::Serialization::CTypeSerializer(&scale)));

        Pellam::Core::TOwnershipWithClone<const IFunction> member;
        Pellam::Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> reader(member);
        ASSERT_TRUE(stream.ReadObject("curve", reader));
        ASSERT_NE(member.Get(), nullptr);
        EXPECT_EQ(member.GetOwnership(), 1);
        EXPECT_STREQ(member->GetTypeName(), MathTest::kScaleClassID);
        EXPECT_EQ(member->Evaluate(2.0), 8.0);
    }
} // namespace FunctionInterfacesTest
