/*
 * Runs the same tests over curve and surface captures, in single-thread and MT form, to pin down
 * when they notify and who owns the function they hold. Each kind struct supplies the capture
 * class and the check for its default, so one test body serves both function shapes. The recorder
 * turns the four events into one log of labels, which shows their order as well as their number.
 * The fixture compares the number of live functions before and after each test, so a clone that is
 * not deleted fails the test. A second, smaller suite covers functions handed to the constructor,
 * which only the single-thread classes are tested with.
 */
#include "FunctionValueTestSupport.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureSurface.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CaptureCurveSurfaceTest
{
    using namespace FunctionValueTest;
    using Pellam::DataModel::Objects::CCaptureCurve;
    using Pellam::DataModel::Objects::CCaptureSurface;
    using Pellam::DataModel::Objects::CMTCaptureCurve;
    using Pellam::DataModel::Objects::CMTCaptureSurface;
    using Log = std::vector<std::string>;

    // Covers both zeros, a tiny value and large ones of either sign. The checks use ==, under
    // which -0.0 and 0.0 are equal, so the sign of a zero result is not tested.
    const std::vector<double> kPoints = {-1e6, -2.5, -1.0, -0.0, 0.0, 1e-9, 0.25, 0.5, 1.0, 3.0, 1e6};

    // Keeps a reference to the log and the bare label pointer, so both must outlive the command.
    // The labels used are string literals.
    class CLogCommand : public Pellam::Core::ICommand
    {
    public:
        CLogCommand(Log& log, const char* label) : m_log(log), m_label(label) {}
        void Execute() override { m_log.emplace_back(m_label); }

    private:
        Log& m_log;
        const char* m_label;
    };

    // Records the four events of a capture object in order; leaves them before the capture goes.
    template <class Capture> class CRecorder
    {
    public:
        // The log is declared before the commands that refer to it, so it is built first and
        // destroyed last.
        explicit CRecorder(Capture& capture)
            : m_capture(capture), m_changed(log, "changed"), m_set(log, "set"), m_captured(log, "capture"),
              m_released(log, "release")
        {
            m_capture.GetValueChangedEvent().AddListener(m_changed);
            m_capture.GetValueSetEvent().AddListener(m_set);
            m_capture.GetCaptureEvent().AddListener(m_captured);
            m_capture.GetReleaseEvent().AddListener(m_released);
        }
        // In the tests the recorder is declared after its capture. Locals are destroyed in reverse
        // order, so the capture is still alive when the listeners leave.
        ~CRecorder()
        {
            m_capture.GetValueChangedEvent().RemoveListener(m_changed);
            m_capture.GetValueSetEvent().RemoveListener(m_set);
            m_capture.GetCaptureEvent().RemoveListener(m_captured);
            m_capture.GetReleaseEvent().RemoveListener(m_released);
        }

        Log log;

    private:
        Capture& m_capture;
        CLogCommand m_changed;
        CLogCommand m_set;
        CLogCommand m_captured;
        CLogCommand m_released;
    };

    // A capture kind: its class, its value kind, and what a new one holds.
    template <class C> struct TCurveCapture : CurveKind
    {
        using Capture = C;
        // The identity y = x, whatever the description says.
        static void ExpectDefault(const Capture& capture)
        {
            // The comparison is exact, without tolerance, because the identity must return its
            // argument unchanged.
            for (const double x : kPoints)
                EXPECT_EQ(capture.GetValue().Evaluate(x), x) << x;
            // The addresses are compared: a new capture must hold an object of its own, not the
            // shared static identity.
            EXPECT_NE(&capture.GetValue(),
                      &Pellam::Math::TFunction<&Pellam::Math::FunctionsLibrary::Identity>::GetStaticInstance());
        }
    };

    template <class C> struct TSurfaceCapture : SurfaceKind
    {
        using Capture = C;
        // A flat surface at the z axis's default, held as a clone of the description's default.
        static void ExpectDefault(const Capture& capture)
        {
            // The expected height is read from the capture's own description, so the check holds
            // whatever default that description gives.
            const double z = capture.GetInfo().GetZInfo().GetDefault();
            for (const double x : kPoints)
                EXPECT_EQ(capture.GetValue().Evaluate(x, -x), z) << x;
            EXPECT_NE(&capture.GetValue(), &capture.GetInfo().GetDefaultFunction());
        }
    };

    template <class Kind> class FunctionCaptureTest : public ::testing::Test
    {
    protected:
        using Capture = typename Kind::Capture;
        using Counted = typename Kind::Counted;

        // The count is taken relative to the start, so functions alive before the test do not
        // matter. The locals of a test body are gone by the time TearDown runs, so anything still
        // counted there has leaked.
        void SetUp() override { m_liveAtStart = LiveFunctions(); }
        void TearDown() override { EXPECT_EQ(LiveFunctions(), m_liveAtStart); }

        int m_liveAtStart = 0;
    };

    // The thread-safe kinds without a lock behave exactly as the single-thread ones.
    using CaptureKinds = ::testing::Types<TCurveCapture<CCaptureCurve>, TSurfaceCapture<CCaptureSurface>,
                                          TCurveCapture<CMTCaptureCurve>, TSurfaceCapture<CMTCaptureSurface>>;
    // Each TYPED_TEST on this fixture is run once for every type in the list, with TypeParam as
    // the kind struct.
    TYPED_TEST_SUITE(FunctionCaptureTest, CaptureKinds);

    TYPED_TEST(FunctionCaptureTest, NewCaptureHoldsItsDefault)
    {
        typename TypeParam::Capture capture;
        TypeParam::ExpectDefault(capture);
        EXPECT_STREQ(capture.GetInfo().GetName(), "");
        EXPECT_FALSE(capture.IsCaptured());
    }

    TYPED_TEST(FunctionCaptureTest, SettingTheHeldObjectAgainOnlySets)
    {
        typename TypeParam::Capture capture;
        const auto* held = &capture.GetValue();
        CRecorder recorder(capture);
        // The argument is the very object the capture holds. It is recognised as the same, so it
        // is neither cloned nor announced as changed, but the set event still fires.
        capture.SetValue(capture.GetValue());
        EXPECT_EQ(recorder.log, (Log{"set"}));
        EXPECT_EQ(&capture.GetValue(), held);
    }

    // Functions have no value equality: a clone, or any other object computing the same values, is a change.
    TYPED_TEST(FunctionCaptureTest, AnyOtherObjectIsAChangeAndIsHeldAsAClone)
    {
        typename TypeParam::Capture capture;
        CRecorder recorder(capture);
        // The clone belongs to the caller, so the unique_ptr deletes it at the end of the test.
        const std::unique_ptr<const typename TypeParam::Function> sameValues(capture.GetValue().Clone());
        capture.SetValue(*sameValues);
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));
        EXPECT_NE(&capture.GetValue(), sameValues.get());

        recorder.log.clear();
        const typename TestFixture::Counted doubling(2.0);
        capture.SetValue(doubling);
        EXPECT_EQ(recorder.log, (Log{"changed", "set"}));
        // The cast turns the address into the type that GetValue refers to, so that the two
        // pointers can be compared.
        EXPECT_NE(&capture.GetValue(), static_cast<const typename TypeParam::Function*>(&doubling));
        for (const double t : kPoints)
            EXPECT_EQ(TypeParam::At(capture.GetValue(), t), TypeParam::At(doubling, t)) << t;
    }

    TYPED_TEST(FunctionCaptureTest, HeldClonesAreDeletedOnReplacementAndWithTheCapture)
    {
        const int start = LiveFunctions();
        {
            typename TypeParam::Capture capture;
            {
                const typename TestFixture::Counted given(3.0);
                capture.SetValue(given);
                // One for the caller's object and one for the clone made by SetValue. When the
                // inner block ends the caller's object goes, and start + 1 remains.
                EXPECT_EQ(LiveFunctions(), start + 2);
            }
            // The caller's object is the caller's; the capture keeps its clone.
            EXPECT_EQ(LiveFunctions(), start + 1);
            EXPECT_EQ(TypeParam::At(capture.GetValue(), 1.0), TypeParam::At(typename TestFixture::Counted(3.0), 1.0));
            // The temporary and its clone come, the clone of 3.0 goes, and the temporary dies at
            // the end of the statement. The count is therefore start + 1 again.
            capture.SetValue(typename TestFixture::Counted(4.0));
            EXPECT_EQ(LiveFunctions(), start + 1);
        }
        EXPECT_EQ(LiveFunctions(), start);
    }

    // The first Release finds nothing captured and is silent, as are the second Capture and the
    // last Release. Storing a value in between leaves the flag set. Seven calls thus give four log
    // entries, two of them from SetValue.
    TYPED_TEST(FunctionCaptureTest, CaptureIsAFlagNotACounter)
    {
        typename TypeParam::Capture capture;
        CRecorder recorder(capture);
        capture.Release();
        capture.Capture();
        capture.Capture();
        EXPECT_TRUE(capture.IsCaptured());
        capture.SetValue(typename TestFixture::Counted(2.0));
        EXPECT_TRUE(capture.IsCaptured());
        capture.Release();
        capture.Release();
        EXPECT_FALSE(capture.IsCaptured());
        EXPECT_EQ(recorder.log, (Log{"capture", "changed", "set", "release"}));
    }

    // The copy reports itself captured although no capture event ever fired on it, holds its own clone of the
    // value, and has events and a gesture of its own.
    TYPED_TEST(FunctionCaptureTest, CopyOfACapturedCaptureIsCapturedAndIndependent)
    {
        typename TypeParam::Capture source;
        source.SetValue(typename TestFixture::Counted(5.0));
        source.Capture();
        // Attached after the source has been set and captured, so its log stays empty unless work
        // on the copy reaches the source.
        CRecorder sourceRecorder(source);

        typename TypeParam::Capture copy(source);
        CRecorder copyRecorder(copy);
        EXPECT_TRUE(copy.IsCaptured());
        EXPECT_NE(&copy.GetValue(), &source.GetValue());
        for (const double t : kPoints)
            EXPECT_EQ(TypeParam::At(copy.GetValue(), t), TypeParam::At(source.GetValue(), t)) << t;

        // The release event fires on the copy, which shows that the copied flag is real state. The
        // source must stay captured.
        copy.Release();
        copy.SetValue(typename TestFixture::Counted(6.0));
        EXPECT_EQ(copyRecorder.log, (Log{"release", "changed", "set"}));
        EXPECT_TRUE(sourceRecorder.log.empty());
        EXPECT_TRUE(source.IsCaptured());
        EXPECT_EQ(TypeParam::At(source.GetValue(), 1.0), TypeParam::At(typename TestFixture::Counted(5.0), 1.0));
    }

    TYPED_TEST(FunctionCaptureTest, BothSidesShowTheEmbeddedDescription)
    {
        typename TypeParam::Capture capture;
        capture.GetWritableInfo().SetName("gain curve");
        const auto& constSide = static_cast<const typename TypeParam::Capture&>(capture).GetInfo();
        // Both accessors must lead to one description object. Equal names alone would not prove
        // that.
        EXPECT_EQ(&constSide, &capture.GetInfo());
        EXPECT_STREQ(constSide.GetName(), "gain curve");
    }

    // What the single-thread captures do with a function handed to their constructor.
    template <class Kind> class GivenFunctionTest : public FunctionCaptureTest<Kind>
    {};

    using SingleThreadKinds = ::testing::Types<TCurveCapture<CCaptureCurve>, TSurfaceCapture<CCaptureSurface>>;
    // The base fixture is inherited, so the check for leaked functions applies to these tests too.
    TYPED_TEST_SUITE(GivenFunctionTest, SingleThreadKinds);

    TYPED_TEST(GivenFunctionTest, NullGivesTheDefault)
    {
        typename TypeParam::Capture capture(nullptr, false);
        TypeParam::ExpectDefault(capture);
    }

    TYPED_TEST(GivenFunctionTest, GivenObjectIsHeldItself)
    {
        const typename TestFixture::Counted given(2.0);
        // The constructor keeps the pointer it is given, whereas SetValue stores a clone. With
        // false the caller remains the owner, so the object must outlive its use by the capture.
        typename TypeParam::Capture capture(&given, false);
        EXPECT_EQ(&capture.GetValue(), static_cast<const typename TypeParam::Function*>(&given));
    }

    TYPED_TEST(GivenFunctionTest, BorrowedObjectOutlivesReplacementAndCapture)
    {
        const int start = LiveFunctions();
        const typename TestFixture::Counted given(2.0);
        {
            typename TypeParam::Capture capture(&given, false);
            capture.SetValue(typename TestFixture::Counted(3.0));
            // The borrowed object and the clone of 3.0 are alive: being replaced did not delete
            // the borrowed one.
            EXPECT_EQ(LiveFunctions(), start + 2);
            // The capture now holds the clone of 3.0, so the object it once borrowed is like any
            // other and is cloned. Nothing remembers the earlier loan.
            capture.SetValue(given);
            EXPECT_NE(&capture.GetValue(), static_cast<const typename TypeParam::Function*>(&given));
        }
        {
            // Here the capture goes while it still holds the borrowed object, the other moment at
            // which it might wrongly delete it.
            typename TypeParam::Capture capture(&given, false);
        }
        EXPECT_EQ(LiveFunctions(), start + 1);
        EXPECT_EQ(TypeParam::At(given, 1.0), TypeParam::At(typename TestFixture::Counted(2.0), 1.0));
    }

    TYPED_TEST(GivenFunctionTest, OwnedObjectIsDeletedAtTheFirstReplacementOrWithTheCapture)
    {
        const int start = LiveFunctions();
        {
            // With true the capture takes ownership, so the object must come from new and the test
            // must not delete it.
            typename TypeParam::Capture capture(new typename TestFixture::Counted(2.0), true);
            EXPECT_EQ(LiveFunctions(), start + 1);
            // Setting the held object itself replaces nothing.
            capture.SetValue(capture.GetValue());
            EXPECT_EQ(LiveFunctions(), start + 1);
            // The temporary capture lives until the end of the statement, long enough for its
            // default to be cloned. That default is not a counted function, so the count falls to
            // start once the owned object is deleted.
            capture.SetValue(typename TypeParam::Capture(nullptr, false).GetValue());
            EXPECT_EQ(LiveFunctions(), start);
        }
        {
            // Nothing is replaced this time, so the deletion has to come from the capture's
            // destructor.
            typename TypeParam::Capture capture(new typename TestFixture::Counted(2.0), true);
            EXPECT_EQ(LiveFunctions(), start + 1);
        }
        EXPECT_EQ(LiveFunctions(), start);
    }
} // namespace CaptureCurveSurfaceTest
