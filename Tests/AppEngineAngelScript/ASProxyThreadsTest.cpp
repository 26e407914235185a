// A custom property set from scripts on one thread while another thread copies its value.

#include "AppEngineAngelScript/ASAppEngineTestSupport.h"

#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/System/CCriticalSection.h"

#include <atomic>
#include <memory>
#include <thread>

namespace ASProxyThreadsTest
{
    using namespace ASAppEngineTestSupport;
    using FunctionValueTest::LiveFunctions;
    using Pellam::DataModel::Objects::CMTCaptureCustomProperty;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;

    TEST_F(CEngineFixture, CurvesAssignedToAThreadSafePropertyWhileAnotherThreadCopiesItsValue)
    {
        // What is checked is the copies, not the time: on a loaded machine the lock shared with the reader can
        // make the 400 assignments outlast a run's processor-time budget.
        Pellam::AngelScriptEngine::CASEngine::CLimits limits;
        limits.m_CallSeconds = -1.0;
        m_Engine.GetEngine().SetLimits(limits);
        Pellam::System::CCriticalSection lock;
        auto* property = new CMTCaptureCustomProperty(&lock);
        m_Model.Add("prop", Pellam::DataModel::ExposeCaptureObject(m_Model.m_Context, property, true, 0));
        m_Model.AddCurve("c", 2.0);
        m_Model.AddCurve("d", 3.0);
        std::unique_ptr<Pellam::Core::ICommand> command(
            m_Engine.CreateScriptCommand("for (int i = 0; i < 200; ++i) { prop = c; prop = d; }", "", "assign", 0));
        ASSERT_TRUE(Publish()) << Messages(0);
        const int live = LiveFunctions();

        std::atomic<bool> done{false};
        std::atomic<int> copies{0};
        std::atomic<int> wrong{0};
        std::thread reader([&] {
            while (!done.load() || copies.load() == 0)
            {
                lock.Lock();
                std::unique_ptr<IDynamicPropertyValue> copy(property->GetValue().Clone());
                lock.Unlock();
                const auto* function = static_cast<const Pellam::Math::IFunction*>(
                    copy->GetInterface(Pellam::Runtime::TTypeInfo<Pellam::Math::IFunction>::s_TypeID));
                if (function != nullptr)
                {
                    const double y = function->Evaluate(1.0);
                    if (y != 2.0 && y != 3.0)
                        ++wrong;
                }
                copy.reset();
                ++copies;
            }
        });
        for (int round = 0; round < 10; ++round)
            command->Execute();
        done = true;
        reader.join();

        EXPECT_EQ(m_Log.GetMessageCountOfType(0), 0) << Messages(0);
        EXPECT_GT(copies.load(), 0);
        EXPECT_EQ(wrong.load(), 0);
        // Only the property's value holds a function; it goes with the last copy.
        EXPECT_EQ(LiveFunctions(), live + 1);
        property->SetValue(Pellam::DataModel::Objects::CEmptyDynamicPropertyValue());
        EXPECT_EQ(LiveFunctions(), live);
    }
} // namespace ASProxyThreadsTest
