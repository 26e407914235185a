// The links over values held by reference: curves, surfaces and custom properties.

#include "FunctionValueTestSupport.h"
#include "LinkTestSupport.h"

#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCurveLink.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureCustomPropertyLink.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CCaptureSurfaceLink.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace CaptureObjectValueLinkTest
{
    using namespace Pellam::DataModel::Objects;
    using FunctionValueTest::CCountedCurve;
    using FunctionValueTest::CCountedSurface;
    using LinkTest::CScopedCounter;
    using LinkTest::IsUnobserved;

    // A property value of one number, equal by content.
    class CNumberValue : public IDynamicPropertyValue
    {
    public:
        // The same text serves as the interface id and as the type name, so GetInterface with this
        // id identifies the class without a dynamic_cast.
        static constexpr const char* kClassID = "{3E8B5D21-7C4A-4F96-B0D2-1A6C9E47F385}";

        explicit CNumberValue(double number) : m_number(number) {}
        // The bases named before IDynamicPropertyValue are virtual, so this class, being the most
        // derived, constructs them. They are default-constructed and the number is all that is
        // copied.
        CNumberValue(const CNumberValue& other)
            : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
              IDynamicPropertyValue(), m_number(other.m_number)
        {}
        CNumberValue& operator=(const CNumberValue&) = delete;

        // The pointer leaves as void*, so it may be cast back just to CNumberValue, the type it
        // had here. A null or foreign id gives null.
        const void* GetInterface(const char* id) const override { return IsMine(id) ? this : nullptr; }
        void* GetInterface(const char* id) override { return IsMine(id) ? this : nullptr; }
        // The caller owns the new object.
        IDynamicPropertyValue* Clone() const override { return new CNumberValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            // A value of another class does not know this id and gives null, which makes the two
            // unequal. The static_cast is valid because a non-null result comes from a
            // CNumberValue.
            const auto* same = static_cast<const CNumberValue*>(other.GetInterface(kClassID));
            return same != nullptr && same->m_number == m_number;
        }
        const char* GetTypeName() const override { return kClassID; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

        // The number is fixed at construction, so a held value changes only by being replaced with
        // another object.
        const double m_number;

    private:
        static bool IsMine(const char* id) { return id != nullptr && std::strcmp(id, kClassID) == 0; }
    };

    // Gives the shared tests the capture, its link and the way from a number to a value and back.
    // A counted curve multiplies its argument by n (2.0 at 3.0 gives 6.0), so reading it at 1.0
    // gives n.
    struct CurveKind
    {
        using Capture = CCaptureCurve;
        using Link = CCaptureCurveLink;
        using Value = Pellam::Math::IFunction;
        // Functions have no value equality: a copy of the same curve is a change.
        static constexpr bool kEqualCopyIsAChange = true;
        static std::unique_ptr<Value> Make(double n) { return std::make_unique<CCountedCurve>(n); }
        static double Read(const Value& value) { return value.Evaluate(1.0); }
    };

    // The same for surfaces, read at (1.0, 0.0), where a counted surface gives back its number.
    struct SurfaceKind
    {
        using Capture = CCaptureSurface;
        using Link = CCaptureSurfaceLink;
        using Value = Pellam::Math::IBinaryFunction;
        static constexpr bool kEqualCopyIsAChange = true;
        static std::unique_ptr<Value> Make(double n) { return std::make_unique<CCountedSurface>(n); }
        static double Read(const Value& value) { return value.Evaluate(1.0, 0.0); }
    };

    struct CustomPropertyKind
    {
        using Capture = CCaptureCustomProperty;
        using Link = CCaptureCustomPropertyLink;
        using Value = IDynamicPropertyValue;
        // CNumberValue compares by content, so setting an equal copy does not count as a change.
        static constexpr bool kEqualCopyIsAChange = false;
        static std::unique_ptr<Value> Make(double n) { return std::make_unique<CNumberValue>(n); }
        static double Read(const Value& value)
        {
            // A capture that has not been written yet may hold another class of property value. It
            // then reads as -1.0, a number no test sets.
            const auto* number = static_cast<const CNumberValue*>(value.GetInterface(CNumberValue::kClassID));
            return number != nullptr ? number->m_number : -1.0;
        }
    };

    template <class Kind> class ValueLinkTest : public ::testing::Test
    {
    protected:
        // Just the source gets a value. The destination keeps its default, which differs between
        // the kinds, so the tests read it first instead of assuming a number.
        ValueLinkTest() { Set(m_source, 3.0); }

        // The object made here is destroyed at the end of the statement, so the capture must have
        // taken its own clone.
        static void Set(typename Kind::Capture& capture, double n) { capture.SetValue(*Kind::Make(n)); }
        static double Read(typename Kind::Capture& capture) { return Kind::Read(capture.GetValue()); }

        // The captures are members and the links are locals of the tests, so both ends outlive the
        // link that points to them.
        typename Kind::Capture m_source;
        typename Kind::Capture m_destination;
    };

    using Kinds = ::testing::Types<CurveKind, SurfaceKind, CustomPropertyKind>;
    TYPED_TEST_SUITE(ValueLinkTest, Kinds);

    TYPED_TEST(ValueLinkTest, CopiesOnlyOnceEnabledAndThenFollowsTheSourceWithItsOwnCopy)
    {
        const double before = this->Read(this->m_destination);
        {
            typename TypeParam::Link link(&this->m_source, &this->m_destination);
            EXPECT_FALSE(link.IsEnabled());
            // The link already knows both ends but is not enabled, so the change to 4.0 must not
            // get through.
            this->Set(this->m_source, 4.0);
            EXPECT_EQ(this->Read(this->m_destination), before);

            CScopedCounter enabledChanged(link.GetEnabledChangedEvent());
            // Enabling copies the value the source has now, 4.0, and not the 3.0 it had when the
            // link was built.
            link.SetEnabled(true);
            EXPECT_EQ(enabledChanged.m_count, 1);
            EXPECT_EQ(this->Read(this->m_destination), 4.0);
            // The two ends must not share one object: the source may replace its value at any
            // time, and the destination would be left with a dangling reference.
            EXPECT_NE(&this->m_destination.GetValue(), &this->m_source.GetValue());

            this->Set(this->m_source, 5.0);
            EXPECT_EQ(this->Read(this->m_destination), 5.0);
            EXPECT_NE(&this->m_destination.GetValue(), &this->m_source.GetValue());
        }
        // The destination's copy outlives the link and survives the source moving on.
        this->Set(this->m_source, 6.0);
        EXPECT_EQ(this->Read(this->m_destination), 5.0);
        // The link's destructor has to take its listeners off the source, which lives on in the
        // fixture.
        EXPECT_TRUE(IsUnobserved(this->m_source));
    }

    TYPED_TEST(ValueLinkTest, TriggeredOnModifyCopiesOnlyLaterChanges)
    {
        const double before = this->Read(this->m_destination);
        typename TypeParam::Link link(&this->m_source, &this->m_destination);
        // Set before enabling, because this setting decides whether SetEnabled copies the current
        // value. With it the destination keeps its default until the source changes to 7.0.
        link.SetTriggerOnModify(true);
        link.SetEnabled(true);
        EXPECT_EQ(this->Read(this->m_destination), before);
        this->Set(this->m_source, 7.0);
        EXPECT_EQ(this->Read(this->m_destination), 7.0);
    }

    TYPED_TEST(ValueLinkTest, PausedLinkIgnoresTheSourceAndResumingResynchronises)
    {
        typename TypeParam::Link link(&this->m_source, &this->m_destination);
        link.SetEnabled(true);
        // Enabling has copied 3.0. From here neither the value 8.0 nor the capture reaches the
        // destination.
        link.Pause(true);
        this->Set(this->m_source, 8.0);
        this->m_source.Capture();
        EXPECT_EQ(this->Read(this->m_destination), 3.0);
        EXPECT_FALSE(this->m_destination.IsCaptured());

        // The counter is attached after enabling, so it would count just an event raised by
        // resuming. Pausing is a state of its own and leaves the enabled state alone, hence 0.
        CScopedCounter enabledChanged(link.GetEnabledChangedEvent());
        // Resuming brings over both the value and the capture state, as the source will not
        // announce again what happened during the pause.
        link.Pause(false);
        EXPECT_EQ(this->Read(this->m_destination), 8.0);
        EXPECT_TRUE(this->m_destination.IsCaptured());
        EXPECT_EQ(enabledChanged.m_count, 0);

        // The gesture picked up on resuming is a normal one: the source's release ends it.
        this->m_source.Release();
        EXPECT_FALSE(this->m_destination.IsCaptured());
    }

    TYPED_TEST(ValueLinkTest, ForwardsTheSourcesGestureAndEndsItWhenDisabled)
    {
        typename TypeParam::Link link(&this->m_source, &this->m_destination);
        link.SetEnabled(true);
        CScopedCounter captured(this->m_destination.GetCaptureEvent());
        CScopedCounter released(this->m_destination.GetReleaseEvent());

        this->m_source.Capture();
        EXPECT_TRUE(this->m_destination.IsCaptured());
        this->m_source.Release();
        EXPECT_FALSE(this->m_destination.IsCaptured());

        this->m_source.Capture();
        // The source is still held. The link has to release the destination itself, since after
        // disabling it would no longer pass on the source's release. That makes two captures and
        // two releases in total.
        link.SetEnabled(false);
        EXPECT_FALSE(this->m_destination.IsCaptured());
        EXPECT_EQ(captured.m_count, 2);
        EXPECT_EQ(released.m_count, 2);

        // Enabling while the source is held captures the destination at once.
        link.SetEnabled(true);
        EXPECT_TRUE(this->m_destination.IsCaptured());
        this->m_source.Release();
    }

    TYPED_TEST(ValueLinkTest, WithoutCaptureForwardingValuesStillFlowButTheDestinationIsNeverHeld)
    {
        typename TypeParam::Link link(&this->m_source, &this->m_destination);
        // Set before enabling, so that the destination is not captured at any point. Values do not
        // depend on the gesture: 9.0 still arrives.
        link.SetForwardCapture(false);
        link.SetEnabled(true);
        CScopedCounter captured(this->m_destination.GetCaptureEvent());

        this->m_source.Capture();
        this->Set(this->m_source, 9.0);
        this->m_source.Release();
        EXPECT_EQ(this->Read(this->m_destination), 9.0);
        EXPECT_EQ(captured.m_count, 0);
        EXPECT_FALSE(this->m_destination.IsCaptured());
    }

    TYPED_TEST(ValueLinkTest, WithoutADestinationNothingIsCopiedUntilOneIsConnected)
    {
        // A null destination is allowed, and the link can be enabled without one. The calls up to
        // Update must then do nothing.
        typename TypeParam::Link link(&this->m_source, nullptr);
        link.SetEnabled(true);
        this->Set(this->m_source, 10.0);
        this->m_source.Capture();
        this->m_source.Release();
        link.Update();

        // The link is already enabled, so connecting an end brings it up to date at once, without
        // a further change of the source.
        link.ConnectDestination(&this->m_destination);
        EXPECT_EQ(this->Read(this->m_destination), 10.0);
    }

    TYPED_TEST(ValueLinkTest, DisconnectedLinkLeavesBothEndsAlone)
    {
        typename TypeParam::Link link(&this->m_source, &this->m_destination);
        link.SetEnabled(true);
        this->m_source.Capture();
        // Disconnecting in the middle of a gesture has to release the destination before the link
        // forgets it, or it would stay captured with nobody to release it.
        link.Disconnect();
        EXPECT_TRUE(IsUnobserved(this->m_source));
        EXPECT_FALSE(this->m_destination.IsCaptured());
        EXPECT_EQ(link.GetSource(), nullptr);
        EXPECT_EQ(link.GetDestination(), nullptr);

        // The destination keeps the 3.0 copied on enabling, and an Update on the link without ends
        // does nothing.
        this->Set(this->m_source, 11.0);
        EXPECT_EQ(this->Read(this->m_destination), 3.0);
        link.Update();
        this->m_source.Release();
    }

    TYPED_TEST(ValueLinkTest, EveryUpdateOfAFunctionIsAChangeButAnEqualPropertyIsNot)
    {
        typename TypeParam::Link link(&this->m_source, &this->m_destination);
        link.SetEnabled(true);
        // The counters are attached after enabling, so the first copy is not counted. Two updates
        // set the value twice; for functions that is two changes, for an equal property none.
        CScopedCounter changed(this->m_destination.GetValueChangedEvent());
        CScopedCounter set(this->m_destination.GetValueSetEvent());
        link.Update();
        link.Update();
        EXPECT_EQ(changed.m_count, TypeParam::kEqualCopyIsAChange ? 2 : 0);
        EXPECT_EQ(set.m_count, 2);
        // The source announcing an equal content again goes the same way.
        this->Set(this->m_source, 3.0);
        EXPECT_EQ(changed.m_count, TypeParam::kEqualCopyIsAChange ? 3 : 0);
    }

    TEST(CurveLinkTest, ReplacesTheDestinationsCurveByAFreshCloneOnEverySourceChange)
    {
        CCaptureCurve source(new CCountedCurve(2.0), true);
        CCaptureCurve destination;
        // Taken after both captures exist, so the source's curve is already included and the
        // numbers below are relative to it.
        const int live = FunctionValueTest::LiveFunctions();
        {
            CCaptureCurveLink link(&source, &destination);
            link.SetEnabled(true);
            // One clone held by the destination.
            EXPECT_EQ(FunctionValueTest::LiveFunctions(), live + 1);
            const Pellam::Math::IFunction* first = &destination.GetValue();
            // The argument dies with this statement, so it does not appear in the count below.
            source.SetValue(CCountedCurve(2.0));
            EXPECT_NE(&destination.GetValue(), first);
            EXPECT_EQ(destination.GetValue().Evaluate(3.0), 6.0);
            // The source swapped its own curve for a clone and the destination its clone for a new one.
            EXPECT_EQ(FunctionValueTest::LiveFunctions(), live + 1);
        }
        // The clone belongs to the destination and not to the link, so the count does not drop
        // when the link goes.
        EXPECT_EQ(FunctionValueTest::LiveFunctions(), live + 1);
    }
} // namespace CaptureObjectValueLinkTest
