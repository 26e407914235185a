/*
 * Pins down how a surface description keeps its three axes, its default function and its change
 * event in step. Until a function is set, the default is a flat surface at the z axis's default
 * value and moves with it; a function set explicitly, or cloned when copying through the
 * interface, stays as it is. The tests change one part, then read the default at a single point
 * and compare the number of notifications. Copies are proved independent by changing or destroying
 * the source and reading the copy afterwards.
 */
#include "DescriptionTestSupport.h"

#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/IBinaryFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace SurfaceInfoTest
{
    using DescriptionTest::CTaggedValueToText;
    using DescriptionTest::CTestMetadata;
    using DescriptionTest::TagOf;
    using DescriptionTest::TextOf;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CSurfaceInfo;
    using Pellam::DataModel::Objects::IConstSurfaceInfo;
    using Pellam::DataModel::Objects::ISurfaceInfo;
    using Pellam::Math::CConstantBinaryFunction;
    using Pellam::Math::IBinaryFunction;
    using CListener = DescriptionTest::TScopedListener<IEventProvider>;

    // The range of -10 to 10 holds all the defaults the tests pass in, so a value read back is the
    // one given here, whether or not an axis limits it.
    CParamInfo Axis(double defaultValue, const char* name = "axis")
    {
        return CParamInfo(2, -10.0, 10.0, defaultValue, name);
    }

    // One point is enough to tell the defaults apart, because the functions used in these tests
    // are constant over the whole surface.
    double DefaultAt(const IConstSurfaceInfo& info)
    {
        return info.GetDefaultFunction().Evaluate(1.0, 2.0);
    }

    TEST(SurfaceInfoTest, NewDescriptionDefaultsToAFlatSurfaceAtZero)
    {
        const CSurfaceInfo info("Surface", "Text");
        EXPECT_STREQ(info.GetName(), "Surface");
        for (const auto* axis : {&info.GetXInfo(), &info.GetYInfo(), &info.GetZInfo()})
        {
            EXPECT_EQ(axis->GetType(), 2);
            EXPECT_EQ(axis->GetMin(), 0.0);
            EXPECT_EQ(axis->GetMax(), 0.0);
            EXPECT_STREQ(axis->GetName(), "");
            // The converter of an unconfigured axis writes two decimals, so 0.5 becomes "0.50",
            // even though 0.5 lies outside the axis's range of 0 to 0.
            EXPECT_EQ(TextOf(*axis->GetValueToText(), 0.5), "0.50");
        }
        const IBinaryFunction& surface = info.GetDefaultFunction();
        EXPECT_EQ(surface.Evaluate(3.0, 4.0), 0.0);
        // Asking again returns the same object: the flat default is kept between calls and not
        // built anew, so a reference stays usable as long as the description is unchanged.
        EXPECT_EQ(&info.GetDefaultFunction(), &surface);
    }

    // The flat default stands at the z axis's default: the surface's values are z.
    TEST(SurfaceInfoTest, FlatDefaultFollowsTheZAxis)
    {
        CSurfaceInfo info("Surface", "");
        EXPECT_EQ(DefaultAt(info), 0.0);
        info.SetZInfo(Axis(3.0));
        EXPECT_EQ(DefaultAt(info), 3.0);
        info.SetYInfo(Axis(-7.0));
        EXPECT_EQ(DefaultAt(info), 3.0);
    }

    // Every axis change drops the cached flat default and is announced once.
    TEST(SurfaceInfoTest, AxisChangesDropTheCacheAndNotifyOnce)
    {
        // The z axis starts at 2, so an expected 2 means the change left the flat default alone;
        // the two z rows give 4 and -4. The writable rows edit an axis in place through its
        // getter, so the description has to notice changes made to its own axes and not just calls
        // to its setters.
        const struct
        {
            const char* what;
            std::function<void(CSurfaceInfo&)> operation;
            double flatDefault;
        } cases[] = {
            {"SetXInfo", [](CSurfaceInfo& i) { i.SetXInfo(Axis(1.0)); }, 2.0},
            {"SetYInfo", [](CSurfaceInfo& i) { i.SetYInfo(Axis(1.0)); }, 2.0},
            {"SetZInfo", [](CSurfaceInfo& i) { i.SetZInfo(Axis(4.0)); }, 4.0},
            {"writable x axis", [](CSurfaceInfo& i) { i.GetXInfo().SetMax(5.0); }, 2.0},
            {"writable z axis", [](CSurfaceInfo& i) { i.GetZInfo().SetDefault(-4.0); }, -4.0},
        };
        for (const auto& c : cases)
        {
            CSurfaceInfo info("Surface", "", Axis(0.0), Axis(0.0), Axis(2.0));
            // This read also fills the cache. Without it the function would first be built after
            // the change, and a cache that was wrongly kept would go unnoticed.
            EXPECT_EQ(DefaultAt(info), 2.0) << c.what;
            CListener listener(info.GetEventProvider());
            c.operation(info);
            EXPECT_EQ(listener.m_Count, 1) << c.what;
            EXPECT_EQ(DefaultAt(info), c.flatDefault) << c.what;
        }
    }

    TEST(SurfaceInfoTest, SetDefaultFunctionHoldsAClone)
    {
        CSurfaceInfo info("Surface", "");
        CListener listener(info.GetEventProvider());
        auto function = std::make_unique<CConstantBinaryFunction>(6.0);
        info.SetDefaultFunction(*function);
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_NE(&info.GetDefaultFunction(), function.get());
        // The caller's function is destroyed before the default is evaluated, so the 6 can come
        // from nothing but the description's own clone.
        function.reset();
        EXPECT_EQ(DefaultAt(info), 6.0);

        // An explicit default has stopped following z: the axis goes to -1 and the surface stays
        // at 6.
        info.SetZInfo(Axis(-1.0));
        info.SetYInfo(Axis(-2.0));
        EXPECT_EQ(DefaultAt(info), 6.0);

        // The argument is the very function the description holds. The clone has to be made before
        // the held one is released, or it would be copied from a destroyed object.
        info.SetDefaultFunction(info.GetDefaultFunction());
        EXPECT_EQ(DefaultAt(info), 6.0);
    }

    TEST(SurfaceInfoTest, ConstructionWithAxesCopiesThem)
    {
        auto x = std::make_unique<CParamInfo>(2, 20.0, 20000.0, 1000.0, "Freq", "Hz", nullptr,
                                              new CTaggedValueToText("freq"));
        auto y = std::make_unique<CParamInfo>(Axis(0.5, "Time"));
        auto z = std::make_unique<CParamInfo>(Axis(-6.0, "Level"));
        const CSurfaceInfo info("Spectrogram", "", *x, *y, *z);
        // The x axis's converter is cloned and not shared, which is why "freq" can still be read
        // after the original axis has been destroyed.
        EXPECT_NE(info.GetXInfo().GetValueToText(), x->GetValueToText());
        x.reset();
        y.reset();
        z.reset();
        EXPECT_EQ(TextOf(*info.GetXInfo().GetValueToText(), 0.0), "freq");
        EXPECT_STREQ(info.GetYInfo().GetName(), "Time");
        EXPECT_STREQ(info.GetZInfo().GetName(), "Level");
        EXPECT_EQ(DefaultAt(info), -6.0);
    }

    // A copy takes only an explicit default; its flat default then follows its own axes.
    TEST(SurfaceInfoTest, CopyConstructorWithoutExplicitFunctionFollowsItsOwnAxis)
    {
        const CSurfaceInfo source("Surface", "", Axis(0.0), Axis(0.0), Axis(2.0));
        CSurfaceInfo copy(source);
        EXPECT_NE(&copy.GetDefaultFunction(), &source.GetDefaultFunction());
        // The source had no explicit function, so the copy rebuilds its flat default from its own
        // z axis and reads 5, while the source keeps 2.
        copy.SetZInfo(Axis(5.0));
        EXPECT_EQ(DefaultAt(copy), 5.0);
        EXPECT_EQ(DefaultAt(source), 2.0);
    }

    TEST(SurfaceInfoTest, CopyFromAnInterfaceHoldsAFixedClone)
    {
        const CSurfaceInfo source("Surface", "", Axis(0.0), Axis(0.0), Axis(2.0));
        // The cast selects the overload that takes the interface. That one clones the function it
        // is handed, a flat default included, so moving z to 5 leaves the copy at 2, where the
        // copy constructor in the test above gives 5.
        CSurfaceInfo copy(static_cast<const IConstSurfaceInfo&>(source));
        EXPECT_NE(&copy.GetDefaultFunction(), &source.GetDefaultFunction());
        copy.SetZInfo(Axis(5.0));
        EXPECT_EQ(DefaultAt(copy), 2.0);
    }

    TEST(SurfaceInfoTest, CopiesAreIndependent)
    {
        const CTestMetadata metadata(1);
        auto source = std::make_unique<CSurfaceInfo>("Source", "Text", Axis(1.0, "x"), Axis(2.0, "y"), Axis(3.0, "z"));
        source->SetMetadata(&metadata);
        // The 4 differs from the z default of 3 on purpose: a copy that lost the function and fell
        // back to its flat default would read 3.
        source->SetDefaultFunction(CConstantBinaryFunction(4.0));
        const CSurfaceInfo copy(*source);
        const CSurfaceInfo fromInterface(static_cast<const IConstSurfaceInfo&>(*source));
        CSurfaceInfo assigned;
        assigned = *source;
        const CSurfaceInfo* const copies[] = {&copy, &fromInterface, &assigned};
        for (const CSurfaceInfo* info : copies)
        {
            EXPECT_NE(&info->GetDefaultFunction(), &source->GetDefaultFunction());
            // The metadata is cloned for each copy; the tag of 1 is read again below, once the
            // source is gone.
            EXPECT_NE(info->GetMetadata(), source->GetMetadata());
        }
        CListener copyListener(copy.GetEventProvider());
        source->SetXInfo(Axis(9.0, "changed"));
        EXPECT_EQ(copyListener.m_Count, 0);
        source.reset();
        // The source no longer exists here, so whatever a copy still shared with it would be read
        // after destruction.
        for (const CSurfaceInfo* info : copies)
        {
            EXPECT_STREQ(info->GetName(), "Source");
            EXPECT_STREQ(info->GetXInfo().GetName(), "x");
            EXPECT_STREQ(info->GetYInfo().GetName(), "y");
            EXPECT_STREQ(info->GetZInfo().GetName(), "z");
            EXPECT_EQ(DefaultAt(*info), 4.0);
            EXPECT_EQ(TagOf(info->GetMetadata()), 1);
        }
    }

    // Once for the object-info part, once at the end; the axes changing in between are not announced.
    TEST(SurfaceInfoTest, CopyFromNotifiesTwiceAndTakesTheSourceDefault)
    {
        const CTestMetadata metadata(2);
        CSurfaceInfo source("Source", "Text", Axis(1.0, "x"), Axis(2.0, "y"), Axis(3.0, "z"));
        source.SetMetadata(&metadata);
        CSurfaceInfo info("Surface", "");
        info.SetDefaultFunction(CConstantBinaryFunction(8.0));
        std::string lastZ;
        double lastDefault = 0.0;
        // The body overwrites both values at each notification, so what remains is the state seen
        // by the last one. It has to be complete by then: z axis named "z" and default 3.
        CListener listener(info.GetEventProvider(), [&] {
            lastZ = info.GetZInfo().GetName();
            lastDefault = DefaultAt(info);
        });
        info.CopyFrom(static_cast<const IConstSurfaceInfo&>(source));
        EXPECT_EQ(listener.m_Count, 2);
        EXPECT_EQ(lastZ, "z");
        // The source has no function of its own, so its flat default at z, which is 3, replaces
        // the explicit 8 set above.
        EXPECT_EQ(lastDefault, 3.0);
        EXPECT_STREQ(info.GetName(), "Source");
        EXPECT_EQ(TagOf(info.GetMetadata()), 2);
        EXPECT_NE(&info.GetDefaultFunction(), &source.GetDefaultFunction());

        // A fixed clone now: z changes no longer move it, and the listener is attached once only.
        listener.m_Count = 0;
        info.SetZInfo(Axis(6.0));
        EXPECT_EQ(listener.m_Count, 1);
        EXPECT_EQ(DefaultAt(info), 3.0);

        listener.m_Count = 0;
        info = source;
        info = static_cast<const IConstSurfaceInfo&>(source);
        // Two assignments, one from the class and one through the interface, at two notifications
        // each.
        EXPECT_EQ(listener.m_Count, 4);
    }

    TEST(SurfaceInfoTest, CopyFromItselfKeepsAnEqualDefault)
    {
        CSurfaceInfo info("Surface", "Text", Axis(1.0, "x"), Axis(2.0, "y"), Axis(3.0, "z"));
        // Source and target are one object, so the copy must not drop the default or the axes
        // before it has read them.
        static_cast<ISurfaceInfo&>(info).CopyFrom(static_cast<const IConstSurfaceInfo&>(info));
        EXPECT_EQ(DefaultAt(info), 3.0);
        EXPECT_STREQ(info.GetZInfo().GetName(), "z");
        info.SetDefaultFunction(CConstantBinaryFunction(4.0));
        // The explicit 4 has to survive assigning the object to itself; losing it would show as 3,
        // the flat default at z.
        info = info;
        EXPECT_EQ(DefaultAt(info), 4.0);
    }

    TEST(SurfaceInfoTest, SetDefaultFunctionNotifiesOnceAndAxisSetterNotifiesOnce)
    {
        CSurfaceInfo info("Surface", "");
        CListener listener(info.GetEventProvider());
        info.SetDefaultFunction(CConstantBinaryFunction(1.0));
        info.SetXInfo(Axis(1.0));
        info.SetName("Other");
        // Three setters, one notification each, the name inherited from the object description
        // included.
        EXPECT_EQ(listener.m_Count, 3);
    }
} // namespace SurfaceInfoTest
