#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <gtest/gtest.h>

namespace ResponseCurveTest
{
    namespace DM = Pellam::DataModel;
    namespace FL = Pellam::Math::FunctionsLibrary;
    using Pellam::Math::IFunction;

    template <double (*F)(double)> const IFunction* Shared()
    {
        return &Pellam::Math::TFunction<F>::GetStaticInstance();
    }

    struct CurveCase
    {
        int curve;
        const char* name;
        const char* skinWord; // null: no word selects it
        const IFunction* direct;
        const IFunction* inverse;
    };

    const CurveCase kCurves[] = {
        {0, "Log3", "log3", Shared<&FL::NormLog3>(), Shared<&FL::NormExp3>()},
        {1, "Log2", "log2", Shared<&FL::NormLog2>(), Shared<&FL::NormExp2>()},
        {2, "Log1", "log1", Shared<&FL::NormLog1>(), Shared<&FL::NormExp1>()},
        {3, "Log0", nullptr, Shared<&FL::Identity>(), Shared<&FL::Identity>()},
        {4, "Square Root", "square_root", Shared<&FL::SquareRoot>(), Shared<&FL::Square>()},
        {5, "Log", "log", Shared<&FL::NormLog>(), Shared<&FL::NormExp>()},
        {6, "Linear", nullptr, Shared<&FL::Identity>(), Shared<&FL::Identity>()},
        {7, "Exp", "exp", Shared<&FL::NormExp>(), Shared<&FL::NormLog>()},
        {8, "Square", "square", Shared<&FL::Square>(), Shared<&FL::SquareRoot>()},
        {9, "Exp0", nullptr, Shared<&FL::Identity>(), Shared<&FL::Identity>()},
        {10, "Exp1", "exp1", Shared<&FL::NormExp1>(), Shared<&FL::NormLog1>()},
        {11, "Exp2", "exp2", Shared<&FL::NormExp2>(), Shared<&FL::NormLog2>()},
        {12, "Exp3", "exp3", Shared<&FL::NormExp3>(), Shared<&FL::NormLog3>()},
    };

    TEST(ResponseCurveTest, EveryCurveResolvesToItsSharedPairNameAndWord)
    {
        for (const CurveCase& c : kCurves)
        {
            SCOPED_TRACE(c.name);
            const IFunction* direct = nullptr;
            const IFunction* inverse = nullptr;
            DM::GetResponseFunctions(c.curve, direct, inverse);
            EXPECT_EQ(direct, c.direct);
            EXPECT_EQ(inverse, c.inverse);
            EXPECT_STREQ(DM::GetResponseCurveName(c.curve), c.name);
            if (c.skinWord != nullptr)
            {
                EXPECT_EQ(DM::GetResponseCurveFromSkinWord(c.skinWord), c.curve);
            }
        }
    }

    TEST(ResponseCurveTest, PairsAreInversesAndMirrorCurvesSwapThem)
    {
        for (const CurveCase& c : kCurves)
        {
            SCOPED_TRACE(c.name);
            const IFunction* direct = nullptr;
            const IFunction* inverse = nullptr;
            DM::GetResponseFunctions(c.curve, direct, inverse);
            for (double x = 0.0; x <= 1.0; x += 0.125)
                EXPECT_NEAR(inverse->Evaluate(direct->Evaluate(x)), x, 1e-12);
            EXPECT_NEAR(direct->Evaluate(0.0), 0.0, 1e-15);
            EXPECT_NEAR(direct->Evaluate(1.0), 1.0, 1e-15);

            const IFunction* mirrorDirect = nullptr;
            const IFunction* mirrorInverse = nullptr;
            DM::GetResponseFunctions(12 - c.curve, mirrorDirect, mirrorInverse);
            EXPECT_EQ(mirrorDirect, inverse);
            EXPECT_EQ(mirrorInverse, direct);
        }
    }

    TEST(ResponseCurveTest, LinearIsTheDefaultForEveryOtherIndexAndWord)
    {
        EXPECT_EQ(DM::eResponseCurveDefault, 6);
        EXPECT_STREQ(DM::GetResponseCurveName(DM::eResponseCurveDefault), "Linear");
        for (int curve : {3, 6, 9, 13, -1, 1000, -2147483647 - 1})
        {
            const IFunction* direct = nullptr;
            const IFunction* inverse = nullptr;
            DM::GetResponseFunctions(curve, direct, inverse);
            EXPECT_EQ(direct, Shared<&FL::Identity>()) << curve;
            EXPECT_EQ(inverse, Shared<&FL::Identity>()) << curve;
        }
        EXPECT_EQ(DM::GetResponseCurveName(13), nullptr);
        EXPECT_EQ(DM::GetResponseCurveName(-1), nullptr);
        for (const char* word : {"linear", "Linear", "log0", "exp0", "LOG2", "", "square root"})
            EXPECT_EQ(DM::GetResponseCurveFromSkinWord(word), 6) << word;
        EXPECT_EQ(DM::GetResponseCurveFromSkinWord(nullptr), 6);
    }
} // namespace ResponseCurveTest
