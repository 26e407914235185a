// Value wrappers: plain getters and setters shown as model parameters and strings.

#include "DataModel/DescriptionTestSupport.h"

#include "Pellam/Core/C2DPoint.h"
#include "Pellam/Core/C2DSize.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CConstCaptureParamTimerProxy.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/DataModel/TCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TCaptureValueSubStructWrapper.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/GUI/OSXThreading/COSXTimerProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace CaptureValueWrapperTest
{
    using DescriptionTest::TScopedListener;
    using Pellam::Core::CCapture;
    using Pellam::Core::CEventProvider;
    using Pellam::Core::IEventProvider;
    using Pellam::Core::TIConstValue;
    using Pellam::DataModel::ParamFloatEquals;
    using Pellam::DataModel::TCaptureObjectTimerProxy;
    using Pellam::DataModel::TCaptureValueWrapper;
    using Pellam::DataModel::TConstCaptureObjectTimerProxy;
    using Pellam::DataModel::TConstCaptureValueWrapper;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CCaptureParamTimerProxy;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CConstCaptureParamTimerProxy;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CStringInfo;
    using Pellam::DataModel::Objects::IConstParamInfo;
    using Pellam::DataModel::Objects::IConstStringInfo;
    using Listener = TScopedListener<IEventProvider>;

    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();

    enum class EMode
    {
        Off,
        Slow,
        Fast
    };

    // An object that knows nothing of the data model.
    struct CDevice
    {
        bool IsOn() const { return m_on; }
        void SetOn(bool on) { m_on = on; }
        int GetCount() const { return m_count; }
        void SetCount(int count) { m_count = count; }
        std::uint8_t GetSmall() const { return m_small; }
        void SetSmall(std::uint8_t small) { m_small = small; }
        std::int64_t GetLarge() const { return m_large; }
        void SetLarge(std::int64_t large) { m_large = large; }
        EMode GetMode() const { return m_mode; }
        void SetMode(EMode mode) { m_mode = mode; }
        void SetModeIndex(int index) { m_mode = static_cast<EMode>(index); }
        float GetGain() const { return m_gain; }
        void SetGain(float gain) { m_gain = gain; }
        double GetLevel() const { return m_level; }
        void SetLevel(double level) { m_level = level; }
        const char* GetLabel() const { return m_label.c_str(); }
        void SetLabel(const char* label) { m_label = label != nullptr ? label : "<null>"; }

        bool m_on = false;
        int m_count = 0;
        std::uint8_t m_small = 0;
        std::int64_t m_large = 0;
        EMode m_mode = EMode::Off;
        float m_gain = 0.0f;
        double m_level = 0.0;
        std::string m_label;
    };

    template <class TGet, class TSet = TGet>
    using TParam = TCaptureValueWrapper<CDevice, IConstParamInfo, CParamInfo, TGet, TSet>;
    using CLabel = TCaptureValueWrapper<CDevice, IConstStringInfo, CStringInfo, const char*>;

    TEST(CaptureValueWrapper, WithoutAnObjectItReadsAsTheDescriptionsDefault)
    {
        TConstCaptureValueWrapper<CDevice, IConstParamInfo, CParamInfo, double> param(nullptr, &CDevice::GetLevel);
        EXPECT_EQ(param.GetValue(), 0.0);
        EXPECT_EQ(param.GetInfo().GetType(), 2);
        param.GetWritableInfo().CopyFrom(CParamInfo(2, -10.0, 10.0, 4.5, "Level"));
        EXPECT_EQ(param.GetValue(), 4.5);
        EXPECT_STREQ(param.GetInfo().GetName(), "Level");

        CLabel label(nullptr, &CDevice::GetLabel, &CDevice::SetLabel);
        EXPECT_STREQ(label.GetValue(), "");
        label.GetWritableInfo().CopyFrom(CStringInfo("Label", nullptr, "untitled"));
        EXPECT_STREQ(label.GetValue(), "untitled");

        Listener changed(label.GetValueChangedEvent());
        label.SetValue("ignored");
        EXPECT_EQ(changed.m_Count, 1) << "only its own event is notified";
        EXPECT_STREQ(label.GetValue(), "untitled");
    }

    TEST(CaptureValueWrapper, GettersReadAsNumbers)
    {
        CDevice device;
        device.m_on = true;
        device.m_count = -7;
        device.m_mode = EMode::Fast;
        device.m_gain = 0.5f;
        EXPECT_EQ(TParam<bool>(&device, &CDevice::IsOn, &CDevice::SetOn).GetValue(), 1.0);
        EXPECT_EQ(TParam<int>(&device, &CDevice::GetCount, &CDevice::SetCount).GetValue(), -7.0);
        EXPECT_EQ(TParam<EMode>(&device, &CDevice::GetMode, &CDevice::SetMode).GetValue(), 2.0);
        EXPECT_EQ(TParam<float>(&device, &CDevice::GetGain, &CDevice::SetGain).GetValue(), 0.5);
        device.m_on = false;
        EXPECT_EQ(TParam<bool>(&device, &CDevice::IsOn, &CDevice::SetOn).GetValue(), 0.0);
    }

    TEST(CaptureValueWrapper, SetValueConvertsToTheSettersType)
    {
        struct CCase
        {
            double m_value;
            bool m_on;
            int m_count;
            std::uint8_t m_small;
            std::int64_t m_large;
            EMode m_mode;
            float m_gain;
        };
        constexpr float kFloatMax = std::numeric_limits<float>::max();
        constexpr int kIntMax = std::numeric_limits<int>::max();
        constexpr int kIntMin = std::numeric_limits<int>::min();
        constexpr std::int64_t kLargeMax = std::numeric_limits<std::int64_t>::max();
        constexpr std::int64_t kLargeMin = std::numeric_limits<std::int64_t>::min();
        const CCase cases[] = {
            {0.0, false, 0, 0, 0, EMode::Off, 0.0f},
            {-0.0, false, 0, 0, 0, EMode::Off, -0.0f},
            {0.5, true, 0, 0, 0, EMode::Off, 0.5f},
            {-1.0, true, -1, 0, -1, static_cast<EMode>(-1), -1.0f},
            {1.7, true, 1, 1, 1, EMode::Slow, 1.7f},
            {2.9, true, 2, 2, 2, EMode::Fast, 2.9f},
            {-2.9, true, -2, 0, -2, static_cast<EMode>(-2), -2.9f},
            {300.0, true, 300, 255, 300, static_cast<EMode>(300), 300.0f},
            {1e20, true, kIntMax, 255, kLargeMax, static_cast<EMode>(kIntMax), 1e20f},
            {-1e20, true, kIntMin, 0, kLargeMin, static_cast<EMode>(kIntMin), -1e20f},
            {1e300, true, kIntMax, 255, kLargeMax, static_cast<EMode>(kIntMax), kFloatMax},
            {-1e300, true, kIntMin, 0, kLargeMin, static_cast<EMode>(kIntMin), -kFloatMax},
            {kInf, true, kIntMax, 255, kLargeMax, static_cast<EMode>(kIntMax), std::numeric_limits<float>::infinity()},
            {kNaN, false, 0, 0, 0, EMode::Off, std::numeric_limits<float>::quiet_NaN()},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_value);
            CDevice device;
            TParam<bool>(&device, &CDevice::IsOn, &CDevice::SetOn).SetValue(c.m_value);
            TParam<int>(&device, &CDevice::GetCount, &CDevice::SetCount).SetValue(c.m_value);
            TParam<std::uint8_t>(&device, &CDevice::GetSmall, &CDevice::SetSmall).SetValue(c.m_value);
            TParam<std::int64_t>(&device, &CDevice::GetLarge, &CDevice::SetLarge).SetValue(c.m_value);
            TParam<EMode>(&device, &CDevice::GetMode, &CDevice::SetMode).SetValue(c.m_value);
            TParam<float>(&device, &CDevice::GetGain, &CDevice::SetGain).SetValue(c.m_value);
            TParam<double>(&device, &CDevice::GetLevel, &CDevice::SetLevel).SetValue(c.m_value);
            EXPECT_EQ(device.m_on, c.m_on);
            EXPECT_EQ(device.m_count, c.m_count);
            EXPECT_EQ(device.m_small, c.m_small);
            EXPECT_EQ(device.m_large, c.m_large);
            EXPECT_EQ(device.m_mode, c.m_mode);
            if (std::isnan(c.m_value))
            {
                EXPECT_TRUE(std::isnan(device.m_gain));
                EXPECT_TRUE(std::isnan(device.m_level));
            }
            else
            {
                EXPECT_EQ(device.m_gain, c.m_gain);
                EXPECT_EQ(std::signbit(device.m_gain), std::signbit(c.m_gain));
                EXPECT_EQ(device.m_level, c.m_value) << "a double passes unchanged";
            }
        }
    }

    TEST(CaptureValueWrapper, AWrapperWithItsOwnEventNotifiesOnEveryWriteOneGivenAnEventLeavesItToTheObject)
    {
        CDevice device;
        TParam<double> own(&device, &CDevice::GetLevel, &CDevice::SetLevel);
        Listener ownChanged(own.GetValueChangedEvent());
        own.SetValue(1.0);
        own.SetValue(1.0);
        EXPECT_EQ(ownChanged.m_Count, 2) << "changed or not";

        CEventProvider objectEvent;
        TParam<double> given(&device, &CDevice::GetLevel, &CDevice::SetLevel, &objectEvent);
        EXPECT_EQ(&given.GetValueChangedEvent(), &objectEvent);
        Listener givenChanged(given.GetValueChangedEvent());
        given.SetValue(2.0);
        EXPECT_EQ(givenChanged.m_Count, 0);
        EXPECT_EQ(given.GetValue(), 2.0);
    }

    TEST(CaptureValueWrapper, CaptureIsAFlagWithItsOwnEvents)
    {
        CDevice device;
        TParam<double> param(&device, &CDevice::GetLevel, &CDevice::SetLevel);
        Listener captured(param.GetCaptureEvent());
        Listener released(param.GetReleaseEvent());
        param.Release();
        EXPECT_EQ(released.m_Count, 0);
        param.Capture();
        param.Capture();
        EXPECT_EQ(captured.m_Count, 1);
        EXPECT_TRUE(param.IsCaptured());
        param.Release();
        param.Release();
        EXPECT_EQ(released.m_Count, 1);
        EXPECT_FALSE(param.IsCaptured());
    }

    TEST(CaptureValueWrapper, AReadOnlyWrapperForwardsToAGivenCapture)
    {
        CDevice device;
        CCapture capture;
        TConstCaptureValueWrapper<CDevice, IConstParamInfo, CParamInfo, double> param(&device, &CDevice::GetLevel,
                                                                                      nullptr, &capture);
        EXPECT_EQ(&param.GetCaptureEvent(), &capture.GetCaptureEvent());
        EXPECT_EQ(&param.GetReleaseEvent(), &capture.GetReleaseEvent());
        capture.Capture();
        EXPECT_TRUE(param.IsCaptured());
    }

    TEST(CaptureValueWrapper, ATextGetterAndSetterMakeAString)
    {
        CDevice device;
        device.m_label = "first";
        CLabel label(&device, &CDevice::GetLabel, &CDevice::SetLabel);
        EXPECT_STREQ(label.GetValue(), "first");
        label.SetValue("second");
        EXPECT_EQ(device.m_label, "second");
        label.SetValue(nullptr);
        EXPECT_EQ(device.m_label, "<null>") << "the setter decides what a null text means";
    }

    TEST(CaptureValueWrapper, EngineValuesAreShownWithTheirOwnChangeEvent)
    {
        Pellam::Core::TValue<double, CEventProvider, ParamFloatEquals> sampleRate;
        sampleRate.SetValue(44100.0);
        TConstCaptureValueWrapper<TIConstValue<double>, IConstParamInfo, CParamInfo, double> wrapper(
            &sampleRate, &TIConstValue<double>::GetValue, &sampleRate.GetValueChangedEvent());
        Listener changed(wrapper.GetValueChangedEvent());
        EXPECT_EQ(wrapper.GetValue(), 44100.0);
        sampleRate.SetValue(48000.0);
        EXPECT_EQ(changed.m_Count, 1);
        EXPECT_EQ(wrapper.GetValue(), 48000.0);

        Pellam::Core::TValue<int, CEventProvider, std::equal_to<int>> inputs;
        inputs.SetValue(2);
        TConstCaptureValueWrapper<TIConstValue<int>, IConstParamInfo, CParamInfo, int> count(
            &inputs, &TIConstValue<int>::GetValue, &inputs.GetValueChangedEvent());
        EXPECT_EQ(count.GetValue(), 2.0);
    }

    // The pause switches of the timer proxies, as the plug-in core exposes them; the timers stay parked.
    TEST(CaptureValueWrapper, PauseSwitchesOfTimerProxies)
    {
        Pellam::GUI::COSXTimerProvider timers;
        CCaptureParam param;
        CCaptureParamTimerProxy paramProxy(&param, &timers);
        CConstCaptureParamTimerProxy constParamProxy(&param, &timers);
        CCaptureString text;
        TCaptureObjectTimerProxy<const char*, IConstStringInfo> textProxy(&text, &timers);

        using CParamPause = TCaptureValueWrapper<CCaptureParamTimerProxy, IConstParamInfo, CParamInfo, bool>;
        using CConstParamPause = TCaptureValueWrapper<CConstCaptureParamTimerProxy, IConstParamInfo, CParamInfo, bool>;
        using CTextProxy = TConstCaptureObjectTimerProxy<const char*, IConstStringInfo>;
        using CTextPause = TCaptureValueWrapper<CTextProxy, IConstParamInfo, CParamInfo, bool>;
        CParamPause paramPause(&paramProxy, &CCaptureParamTimerProxy::IsPaused, &CCaptureParamTimerProxy::SetPaused);
        CConstParamPause constParamPause(&constParamProxy, &CConstCaptureParamTimerProxy::IsPaused,
                                         &CConstCaptureParamTimerProxy::SetPaused);
        CTextPause textPause(&textProxy, &CTextProxy::IsPaused, &CTextProxy::SetPaused);

        Listener changed(textPause.GetValueChangedEvent());
        textPause.SetValue(1.0);
        EXPECT_TRUE(textProxy.IsPaused());
        EXPECT_EQ(textPause.GetValue(), 1.0);
        EXPECT_EQ(changed.m_Count, 1);
        paramPause.SetValue(1.0);
        EXPECT_TRUE(paramProxy.IsPaused());
        EXPECT_FALSE(constParamProxy.IsPaused());
        constParamPause.SetValue(0.5);
        EXPECT_TRUE(constParamProxy.IsPaused());
        paramPause.SetValue(0.0);
        EXPECT_FALSE(paramProxy.IsPaused());
        EXPECT_EQ(paramPause.GetValue(), 0.0);
    }
    TEST(CaptureValueWrapper, AnEnumerationReadByItsGetterIsWrittenThroughAnIntSetter)
    {
        CDevice device;
        device.m_mode = EMode::Fast;
        TParam<EMode, int> mode(&device, &CDevice::GetMode, &CDevice::SetModeIndex);
        EXPECT_EQ(mode.GetValue(), 2.0);
        mode.SetValue(1.7);
        EXPECT_EQ(device.m_mode, EMode::Slow);
    }

    // Accessors as objects declare them: setters that answer something, a getter that refreshes a cache first,
    // accessors inherited from a base.
    struct CDeviceBase
    {
        int GetIndex() const { return m_index; }
        bool SetIndex(int index)
        {
            const bool changed = index != m_index;
            m_index = index;
            return changed;
        }

        int m_index = 0;
    };

    struct CSizeBase
    {
        virtual ~CSizeBase() = default;
        virtual Pellam::Core::C2DSize GetSize() const = 0;
    };

    struct CAnsweringDevice : CDeviceBase, virtual CSizeBase
    {
        virtual ~CAnsweringDevice() = default;
        virtual bool SetGain(float gain)
        {
            m_gain = gain;
            return true;
        }
        float GetGain() const { return m_gain; }
        CAnsweringDevice& SetTitle(const char* title)
        {
            m_title = title;
            return *this;
        }
        const char* GetTitle()
        {
            ++m_titleReads;
            return m_title.c_str();
        }
        Pellam::Core::C2DSize GetSize() const override { return m_size; }
        int SetSize(const Pellam::Core::C2DSize& size)
        {
            m_size = size;
            return 1;
        }

        float m_gain = 0.0f;
        std::string m_title = "first";
        int m_titleReads = 0;
        Pellam::Core::C2DSize m_size{10, 20};
    };

    struct CLoggingDevice : CAnsweringDevice
    {
        bool SetGain(float gain) override
        {
            ++m_overrideCalls;
            return CAnsweringDevice::SetGain(gain * 2.0f);
        }

        int m_overrideCalls = 0;
    };

    TEST(CaptureValueWrapper, SettersAreCalledForTheirEffectWhateverTheyReturn)
    {
        CLoggingDevice device;
        TCaptureValueWrapper<CAnsweringDevice, IConstParamInfo, CParamInfo, float> gain(
            &device, &CAnsweringDevice::GetGain, &CAnsweringDevice::SetGain);
        gain.SetValue(0.25);
        EXPECT_EQ(device.m_overrideCalls, 1) << "a virtual setter is called through the object's table";
        EXPECT_EQ(gain.GetValue(), 0.5);

        TCaptureValueWrapper<CAnsweringDevice, IConstParamInfo, CParamInfo, int> index(
            &device, &CDeviceBase::GetIndex, &CDeviceBase::SetIndex);
        Listener changed(index.GetValueChangedEvent());
        index.SetValue(3.9);
        index.SetValue(3.0);
        EXPECT_EQ(device.m_index, 3);
        EXPECT_EQ(changed.m_Count, 2) << "the setter's answer does not decide the notification";

        TCaptureValueWrapper<CAnsweringDevice, IConstStringInfo, CStringInfo, const char*> title(
            &device, &CAnsweringDevice::GetTitle, &CAnsweringDevice::SetTitle);
        EXPECT_STREQ(title.GetValue(), "first");
        title.SetValue("second");
        EXPECT_STREQ(title.GetValue(), "second");
        EXPECT_EQ(device.m_titleReads, 2) << "a getter that is not const is called on every read";

        Pellam::DataModel::TCaptureValueSubStructWrapper<CAnsweringDevice, IConstParamInfo, CParamInfo,
                                                         Pellam::Core::C2DSize>
            height(&device, &CAnsweringDevice::GetSize, &Pellam::Core::C2DSize::GetHeight, &CAnsweringDevice::SetSize,
                   &Pellam::Core::C2DSize::SetHeight);
        height.SetValue(33.3);
        EXPECT_EQ(device.m_size, (Pellam::Core::C2DSize{10, 33}));
        Pellam::DataModel::TConstCaptureValueSubStructWrapper<CAnsweringDevice, IConstParamInfo, CParamInfo,
                                                              Pellam::Core::C2DSize>
            width(&device, &CSizeBase::GetSize, &Pellam::Core::C2DSize::GetWidth);
        EXPECT_EQ(width.GetValue(), 10.0) << "a getter declared by a virtual base, called through the object";

        TConstCaptureValueWrapper<CAnsweringDevice, IConstStringInfo, CStringInfo, const char*> readOnlyTitle(
            nullptr, &CAnsweringDevice::GetTitle);
        EXPECT_STREQ(readOnlyTitle.GetValue(), "");
    }

    TEST(CaptureValueWrapper, WrappersGivenOneCaptureShareItsState)
    {
        CDevice device;
        CCapture capture;
        TParam<double> level(&device, &CDevice::GetLevel, &CDevice::SetLevel, nullptr, &capture);
        TParam<int> count(&device, &CDevice::GetCount, &CDevice::SetCount, nullptr, &capture);
        EXPECT_EQ(&level.GetCaptureEvent(), &capture.GetCaptureEvent());
        Listener captured(capture.GetCaptureEvent());
        Listener released(capture.GetReleaseEvent());
        level.Capture();
        EXPECT_TRUE(count.IsCaptured());
        count.Capture();
        EXPECT_EQ(captured.m_Count, 1);
        count.Release();
        EXPECT_FALSE(level.IsCaptured());
        EXPECT_EQ(released.m_Count, 1);
    }

    // A cell whose size and offset are structures, with one-line member accessors.
    struct CCell
    {
        Pellam::Core::C2DSize GetSize() const { return m_size; }
        void SetSize(const Pellam::Core::C2DSize& size)
        {
            m_size = size;
            ++m_sizeWrites;
        }
        Pellam::Core::C2DPoint GetPosition() const { return m_position; }

        Pellam::Core::C2DSize m_size{100, 40};
        Pellam::Core::C2DPoint m_position{3, -4};
        int m_sizeWrites = 0;
    };

    using CCellSize =
        Pellam::DataModel::TCaptureValueSubStructWrapper<CCell, IConstParamInfo, CParamInfo, Pellam::Core::C2DSize>;
    using CCellPosition = Pellam::DataModel::TConstCaptureValueSubStructWrapper<CCell, IConstParamInfo, CParamInfo,
                                                                                Pellam::Core::C2DPoint>;

    TEST(CaptureValueSubStructWrapper, AWriteChangesOneMemberAndWritesTheWholeStructureBack)
    {
        CCell cell;
        CCellSize width(&cell, &CCell::GetSize, &Pellam::Core::C2DSize::GetWidth, &CCell::SetSize,
                        &Pellam::Core::C2DSize::SetWidth);
        CCellSize height(&cell, &CCell::GetSize, &Pellam::Core::C2DSize::GetHeight, &CCell::SetSize,
                         &Pellam::Core::C2DSize::SetHeight);
        Listener changed(width.GetValueChangedEvent());
        width.SetValue(120.7);
        EXPECT_EQ(cell.m_size, (Pellam::Core::C2DSize{120, 40}));
        EXPECT_EQ(width.GetValue(), 120.0);
        EXPECT_EQ(changed.m_Count, 1);
        height.SetValue(-2.9);
        EXPECT_EQ(cell.m_size, (Pellam::Core::C2DSize{120, -2}));

        CCellPosition y(&cell, &CCell::GetPosition, &Pellam::Core::C2DPoint::GetY);
        EXPECT_EQ(y.GetValue(), -4.0);
    }

    TEST(CaptureValueSubStructWrapper, AMissingObjectOrAccessorReadsTheDefaultWritesNothingAndStillNotifies)
    {
        CCell cell;
        CCellSize noObject(nullptr, &CCell::GetSize, &Pellam::Core::C2DSize::GetWidth, &CCell::SetSize,
                           &Pellam::Core::C2DSize::SetWidth);
        noObject.GetWritableInfo().CopyFrom(CParamInfo(1, 0.0, 500.0, 64.0, "Width"));
        EXPECT_EQ(noObject.GetValue(), 64.0);
        CCellSize noSetter(&cell, &CCell::GetSize, &Pellam::Core::C2DSize::GetWidth, nullptr,
                           &Pellam::Core::C2DSize::SetWidth);
        CCellSize noMemberGetter(&cell, &CCell::GetSize, nullptr, &CCell::SetSize, &Pellam::Core::C2DSize::SetWidth);
        Listener changed(noSetter.GetValueChangedEvent());
        noSetter.SetValue(7.0);
        noObject.SetValue(7.0);
        EXPECT_EQ(cell.m_sizeWrites, 0);
        EXPECT_EQ(changed.m_Count, 1);
        EXPECT_EQ(noMemberGetter.GetValue(), 0.0);
        noMemberGetter.SetValue(9.0);
        EXPECT_EQ(cell.m_size, (Pellam::Core::C2DSize{9, 40})) << "the member getter is not needed to write";

        CCapture capture;
        CCellSize shared(&cell, &CCell::GetSize, &Pellam::Core::C2DSize::GetWidth, &CCell::SetSize,
                         &Pellam::Core::C2DSize::SetWidth, nullptr, &capture);
        shared.Capture();
        EXPECT_TRUE(capture.IsCaptured());
    }
} // namespace CaptureValueWrapperTest
