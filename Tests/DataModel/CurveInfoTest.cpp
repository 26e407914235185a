/*
 * Pins down how a curve description combines two axis descriptions, an explicit or derived default
 * curve, and change notification. Without an explicit default, the description supplies a flat
 * curve at the y axis default and rebuilds it when that axis changes; an explicit default is
 * cloned and outranks the axis. The tests follow this distinction through construction, setters
 * and the different ways of copying, often destroying the source before reading the copy. A
 * counting listener on the description's event provider shows that a modifying operation is
 * announced once.
 */
#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace CurveInfoTest
{
    using DescriptionTest::CTaggedValueToText;
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TagOf;
    using DescriptionTest::TextOf;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CCurveInfo;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::IConstCurveInfo;
    using Pellam::DataModel::Objects::ICurveInfo;
    using Pellam::Math::CConstantFunction;
    using Pellam::Math::IFunction;
    using CListener = DescriptionTest::TScopedListener<IEventProvider>;

    // Builds an axis of type 2 over -10..10 in which just the default and the name vary. The
    // default is the number to watch, since a derived flat curve takes its height from it.
    CParamInfo Axis(double defaultValue, const char* name = "axis")
    {
        return CParamInfo(2, -10.0, 10.0, defaultValue, name);
    }

    TEST(CurveInfoTest, NewDescriptionDefaultsToAFlatCurveAtTheYDefault)
    {
        const CCurveInfo info("Curve", "Text");
        EXPECT_STREQ(info.GetName(), "Curve");
        EXPECT_EQ(info.GetXInfo().GetType(), 2);
        EXPECT_EQ(info.GetYInfo().GetMax(), 0.0);
        const IFunction& curve = info.GetDefaultValue();
        EXPECT_EQ(curve.Evaluate(123.0), 0.0);
        // A second read returns the same object, so a reference to the derived curve stays good
        // while the description is unchanged.
        EXPECT_EQ(&info.GetDefaultValue(), &curve);
    }

    TEST(CurveInfoTest, YChangeRebuildsTheFlatDefault)
    {
        CCurveInfo info("Curve", "");
        // This read makes the flat curve at 0 exist before the axis changes. Without it, the later
        // read of 0.5 would not show that an already built curve is replaced.
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 0.0);
        CListener listener(info.GetEventProvider());
        info.SetYInfo(Axis(0.5));
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 0.5);
        EXPECT_EQ(info.GetYInfo().GetDefault(), 0.5);
    }

    // Any axis change, also one that does not touch the y default, is announced once.
    TEST(CurveInfoTest, EveryModifyingOperationNotifiesOnce)
    {
        const CConstantFunction function(2.0);
        const CCurveInfo source("Source", "Text", Axis(1.0, "x"), Axis(2.0, "y"), &function);
        const struct
        {
            // Names the failing case in the expectation's message, since the cases share one loop
            // body.
            const char* what;
            std::function<void(CCurveInfo&)> operation;
        } cases[] = {
            {"SetXInfo", [](CCurveInfo& i) { i.SetXInfo(Axis(3.0)); }},
            {"SetYInfo", [](CCurveInfo& i) { i.SetYInfo(Axis(3.0)); }},
            {"SetDefaultValue", [&](CCurveInfo& i) { i.SetDefaultValue(function); }},
            {"CopyFrom", [&](CCurveInfo& i) { i.CopyFrom(static_cast<const IConstCurveInfo&>(source)); }},
            {"CopyFrom self", [](CCurveInfo& i) { i.CopyFrom(static_cast<const IConstCurveInfo&>(i)); }},
            {"assignment", [&](CCurveInfo& i) { i = source; }},
            {"SetName", [](CCurveInfo& i) { i.SetName("Other"); }},
        };
        for (const auto& c : cases)
        {
            // A fresh description per case keeps the count at zero before the operation, so one
            // operation has to account for the single notification. The self copy is no exception:
            // it is announced although nothing differs afterwards.
            CCurveInfo info("Curve", "");
            CListener listener(info.GetEventProvider());
            c.operation(info);
            EXPECT_EQ(listener.m_Count, 1) << c.what;
        }
    }

    TEST(CurveInfoTest, ExplicitDefaultIsAClonedAndKept)
    {
        CCurveInfo info("Curve", "");
        auto function = std::make_unique<CConstantFunction>(7.0);
        info.SetDefaultValue(*function);
        EXPECT_NE(&info.GetDefaultValue(), function.get());
        // The original is destroyed before the next read, so the 7 has to come from the
        // description's own clone.
        function.reset();
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 7.0);

        // The y default moves to -1, but an explicit default does not follow the axis and stays at
        // 7.
        info.SetYInfo(Axis(-1.0));
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 7.0);

        // Its own default handed back keeps an equal default.
        info.SetDefaultValue(info.GetDefaultValue());
        // The argument above referred to the very curve being replaced, so the setter has to
        // finish cloning it before letting the old one go.
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 7.0);
    }

    TEST(CurveInfoTest, ConstructionWithAxesClonesThem)
    {
        auto x = std::make_unique<CParamInfo>(2, 20.0, 20000.0, 1000.0, "Freq", "Hz", nullptr,
                                              new CTaggedValueToText("freq"));
        auto y = std::make_unique<CParamInfo>(Axis(-3.0, "Gain"));
        auto function = std::make_unique<CConstantFunction>(1.5);
        const CCurveInfo info("Response", "", *x, *y, function.get());
        // Differing pointers show that the axis copy is deep: the text converter is cloned too,
        // which is why it still answers "freq" once x is gone.
        EXPECT_NE(info.GetXInfo().GetValueToText(), x->GetValueToText());
        x.reset();
        y.reset();
        function.reset();
        EXPECT_STREQ(info.GetXInfo().GetUnit(), "Hz");
        EXPECT_EQ(TextOf(*info.GetXInfo().GetValueToText(), 0.0), "freq");
        EXPECT_STREQ(info.GetYInfo().GetName(), "Gain");
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 1.5);

        // A null function means no explicit default, so the curve falls back to the y default of
        // 4.
        const CCurveInfo withoutDefault("Response", "", Axis(0.0), Axis(4.0), nullptr);
        EXPECT_EQ(withoutDefault.GetDefaultValue().Evaluate(0.0), 4.0);
    }

    // A copy takes only an explicit default; its flat default then follows its own y axis.
    TEST(CurveInfoTest, CopyOfADescriptionWithOnlyACachedCurve)
    {
        CCurveInfo source("Curve", "", Axis(0.0), Axis(2.0), nullptr);
        // Reading the default first puts a derived curve in the source, so the copy has the chance
        // to mistake it for an explicit one.
        const IFunction& cached = source.GetDefaultValue();
        CCurveInfo copy(source);
        EXPECT_NE(&copy.GetDefaultValue(), &cached);
        EXPECT_EQ(copy.GetDefaultValue().Evaluate(0.0), 2.0);
        // Moving the copy's y default from 2 to 5 moves its curve to 5, while the source stays at
        // 2. Had the copy taken the derived curve as explicit, it would still read 2.
        copy.SetYInfo(Axis(5.0));
        EXPECT_EQ(copy.GetDefaultValue().Evaluate(0.0), 5.0);
        EXPECT_EQ(source.GetDefaultValue().Evaluate(0.0), 2.0);
    }

    TEST(CurveInfoTest, CopyFromAnInterfaceHoldsAFixedClone)
    {
        const CCurveInfo source("Curve", "", Axis(0.0), Axis(2.0), nullptr);
        // The cast selects the constructor taking the interface. Unlike the class's own copy
        // constructor, it fixes the source's current curve as an explicit default, so a later y
        // default of 5 leaves the curve at 2.
        CCurveInfo copy(static_cast<const IConstCurveInfo&>(source));
        EXPECT_NE(&copy.GetDefaultValue(), &source.GetDefaultValue());
        copy.SetYInfo(Axis(5.0));
        EXPECT_EQ(copy.GetDefaultValue().Evaluate(0.0), 2.0);
        EXPECT_EQ(copy.GetYInfo().GetDefault(), 5.0);
    }

    TEST(CurveInfoTest, CopiesAreIndependent)
    {
        const CTestMetadata metadata(1);
        const CConstantFunction function(3.0);
        auto source = std::make_unique<CCurveInfo>("Source", "Text", Axis(1.0, "x"), Axis(2.0, "y"), &function);
        source->SetMetadata(&metadata);
        const CCurveInfo copy(*source);
        const CCurveInfo fromInterface(static_cast<const IConstCurveInfo&>(*source));
        CCurveInfo assigned;
        assigned = *source;
        // Gathers three routes into one list so that the same checks run on them: copy
        // constructor, interface constructor and assignment.
        const CCurveInfo* const copies[] = {&copy, &fromInterface, &assigned};
        for (const CCurveInfo* info : copies)
        {
            EXPECT_NE(&info->GetDefaultValue(), &source->GetDefaultValue());
            EXPECT_NE(info->GetMetadata(), source->GetMetadata());
        }
        // Listens on a copy while the source changes; a count of zero shows that the copy did not
        // inherit a connection to the source's axes.
        CListener copyListener(copy.GetEventProvider());
        source->SetXInfo(Axis(9.0, "changed"));
        EXPECT_EQ(copyListener.m_Count, 0);
        // With the source gone, the names, curve and metadata read below have to be the copies'
        // own.
        source.reset();
        for (const CCurveInfo* info : copies)
        {
            EXPECT_STREQ(info->GetName(), "Source");
            EXPECT_STREQ(info->GetXInfo().GetName(), "x");
            EXPECT_STREQ(info->GetYInfo().GetName(), "y");
            EXPECT_EQ(info->GetDefaultValue().Evaluate(0.0), 3.0);
            EXPECT_EQ(TagOf(info->GetMetadata()), 1);
        }
    }

    TEST(CurveInfoTest, CopyFromReplacesEverythingAndNotifiesAfterTheWholeCopy)
    {
        const CTestMetadata metadata(2);
        CCurveInfo source("Source", "Text", Axis(1.0, "x"), Axis(2.0, "y"), nullptr);
        source.SetMetadata(&metadata);
        CCurveInfo info("Curve", "", Axis(0.0), Axis(0.0), nullptr);
        // The explicit default of 8 has to give way to the source's flat curve at 2, so the copy
        // also replaces a default that y changes would not touch.
        info.SetDefaultValue(CConstantFunction(8.0));
        double seenDefault = 0.0;
        std::string seenX;
        // The callback reads the description at the moment of notification. Seeing 2.0 and "x"
        // there means that the default curve and the x axis were already in place; an early
        // notification would record the old 8.0 or "axis".
        CListener listener(info.GetEventProvider(), [&] {
            seenDefault = info.GetDefaultValue().Evaluate(0.0);
            seenX = info.GetXInfo().GetName();
        });
        info.CopyFrom(static_cast<const IConstCurveInfo&>(source));
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_EQ(seenDefault, 2.0);
        EXPECT_EQ(seenX, "x");
        EXPECT_STREQ(info.GetName(), "Source");
        EXPECT_EQ(TagOf(info.GetMetadata()), 2);

        // Afterwards it holds its own default curve: y changes no longer move it.
        info.SetYInfo(Axis(6.0));
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 2.0);

        // The listener is attached once only, however many copies were made.
        listener.m_Count = 0;
        info.SetXInfo(Axis(1.0));
        EXPECT_EQ(listener.m_Count, 1);
    }

    TEST(CurveInfoTest, CopyFromItselfKeepsAnEqualDefault)
    {
        CCurveInfo info("Curve", "Text", Axis(1.0, "x"), Axis(2.0, "y"), nullptr);
        // Source and target are the same object, so the values have to survive being overwritten
        // by themselves. The flat curve at 2 covers the derived case; the assignment further down
        // covers an explicit default of 4.
        info.CopyFrom(static_cast<const IConstCurveInfo&>(info));
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 2.0);
        EXPECT_STREQ(info.GetXInfo().GetName(), "x");
        info.SetDefaultValue(CConstantFunction(4.0));
        info = info;
        EXPECT_EQ(info.GetDefaultValue().Evaluate(0.0), 4.0);
    }

    TEST(CurveInfoTest, InterfaceCopyFromObjectInfoCopiesOnlyThatPart)
    {
        const Pellam::DataModel::CObjectInfo named("Named", "Text");
        CCurveInfo info("Curve", "", Axis(0.0), Axis(3.0), nullptr);
        CListener listener(info.GetEventProvider());
        // Both casts are needed to choose the overload that takes plain object information. It
        // copies the name but leaves the axes alone, hence the y default of 3 afterwards, and it
        // still notifies once.
        static_cast<ICurveInfo&>(info).CopyFrom(static_cast<const Pellam::DataModel::IConstObjectInfo&>(named));
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_STREQ(info.GetName(), "Named");
        EXPECT_EQ(info.GetYInfo().GetDefault(), 3.0);
    }
} // namespace CurveInfoTest
