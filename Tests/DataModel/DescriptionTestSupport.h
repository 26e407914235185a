#pragma once

// Helpers of the description tests: a listener that counts and can look at the description while it is
// notified, and metadata, converters, mappers and property values that count how many of them are alive, so
// that a test sees who cloned, kept or deleted what.

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace DescriptionTest
{
    class CCountingListener : public Pellam::Core::ICommand
    {
    public:
        CCountingListener() = default;
        explicit CCountingListener(std::function<void()> onNotify) : m_OnNotify(std::move(onNotify)) {}

        void Execute() override
        {
            ++m_Count;
            if (m_OnNotify)
                m_OnNotify();
        }

        int m_Count = 0;

    private:
        std::function<void()> m_OnNotify;
    };

    // Adds itself to an event and leaves it when the test ends, before the event goes.
    template <class Event> class TScopedListener : public CCountingListener
    {
    public:
        explicit TScopedListener(Event& event, std::function<void()> onNotify = {})
            : CCountingListener(std::move(onNotify)), m_Event(event)
        {
            m_Event.AddListener(*this);
        }
        ~TScopedListener() override { m_Event.RemoveListener(*this); }

    private:
        Event& m_Event;
    };

    // Instances alive of each counted kind, across a test.
    struct CLiveCounts
    {
        static int& Metadata()
        {
            static int count = 0;
            return count;
        }
        static int& Converters()
        {
            static int count = 0;
            return count;
        }
        static int& Mappers()
        {
            static int count = 0;
            return count;
        }
        static int& Values()
        {
            static int count = 0;
            return count;
        }
    };

    class CTestMetadata : public Pellam::Runtime::IClonableNamedObjectsFactory
    {
    public:
        explicit CTestMetadata(int tag) : m_Tag(tag) { ++CLiveCounts::Metadata(); }
        CTestMetadata(const CTestMetadata& other)
            : INamedObjectsFactory(), IClonableNamedObjectsFactory(), m_Tag(other.m_Tag)
        {
            ++CLiveCounts::Metadata();
        }
        ~CTestMetadata() override { --CLiveCounts::Metadata(); }

        void* CreateObject(const char*, const char*, void*) const override { return nullptr; }
        bool DeleteObject(void*, const char*) const override { return false; }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
        IClonableNamedObjectsFactory* Clone() const override { return new CTestMetadata(*this); }

        int m_Tag;
    };

    inline int TagOf(const Pellam::Runtime::IClonableNamedObjectsFactory* metadata)
    {
        const auto* test = dynamic_cast<const CTestMetadata*>(metadata);
        return test != nullptr ? test->m_Tag : -1;
    }

    // Shows every value as its tag; reads nothing.
    class CTaggedValueToText : public Pellam::DataModel::Objects::IParamValueToText
    {
    public:
        explicit CTaggedValueToText(const char* tag) : m_Tag(tag) { ++CLiveCounts::Converters(); }
        CTaggedValueToText(const CTaggedValueToText& other) : IParamValueToText(), m_Tag(other.m_Tag)
        {
            ++CLiveCounts::Converters();
        }
        ~CTaggedValueToText() override { --CLiveCounts::Converters(); }

        void ToText(double, char*& text) const override
        {
            text = new char[m_Tag.size() + 1];
            std::memcpy(text, m_Tag.c_str(), m_Tag.size() + 1);
        }
        bool FromText(const char*, double&) const override { return false; }
        IParamValueToText* Clone() const override { return new CTaggedValueToText(*this); }

        std::string m_Tag;
    };

    // position = value * factor.
    class CScalingMapper : public Pellam::DataModel::Objects::IParamPositionMapper
    {
    public:
        explicit CScalingMapper(double factor) : m_Factor(factor) { ++CLiveCounts::Mappers(); }
        CScalingMapper(const CScalingMapper& other) : IParamPositionMapper(), m_Factor(other.m_Factor)
        {
            ++CLiveCounts::Mappers();
        }
        ~CScalingMapper() override { --CLiveCounts::Mappers(); }

        double ValueToPosition(double value) const override { return value * m_Factor; }
        double PositionToValue(double position) const override { return position / m_Factor; }
        IParamPositionMapper* Clone() const override { return new CScalingMapper(*this); }

        double m_Factor;
    };

    // A property value of a class of its own, holding a number; equal to another of its class with the same
    // number. Not registered with the factories.
    class CNumberPropertyValue : public Pellam::DataModel::Objects::IDynamicPropertyValue
    {
    public:
        static constexpr const char* kClassID = "{0B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0}";

        explicit CNumberPropertyValue(int number) : m_Number(number) { ++CLiveCounts::Values(); }
        CNumberPropertyValue(const CNumberPropertyValue& other)
            : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
              IDynamicPropertyValue(), m_Number(other.m_Number)
        {
            ++CLiveCounts::Values();
        }
        ~CNumberPropertyValue() override { --CLiveCounts::Values(); }

        const void* GetInterface(const char* id) const override { return IsMine(id) ? this : nullptr; }
        void* GetInterface(const char* id) override { return IsMine(id) ? this : nullptr; }
        IDynamicPropertyValue* Clone() const override { return new CNumberPropertyValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            const auto* same = static_cast<const CNumberPropertyValue*>(other.GetInterface(kClassID));
            return same != nullptr && same->m_Number == m_Number;
        }
        const char* GetTypeName() const override { return kClassID; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

        int m_Number;

    private:
        static bool IsMine(const char* id) { return id != nullptr && std::strcmp(id, kClassID) == 0; }
    };

    inline std::string TextOf(const Pellam::DataModel::Objects::IParamValueToText& converter, double value)
    {
        char* text = nullptr;
        converter.ToText(value, text);
        std::string result = text != nullptr ? text : "<null>";
        delete[] text;
        return result;
    }
} // namespace DescriptionTest
