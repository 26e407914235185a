#pragma once

// Helpers of the objects-group tests: members made of real parameters and strings published through their
// exposures, a member that records how it is read, and counters for events.

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Serialization/IReadDataHolder.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/Serialization/IWriteDataHolder.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ObjectsGroupTestSupport
{
    using Pellam::Runtime::CDynamicObject;
    using Pellam::Runtime::TTypeInfo;

    template <class T> const char* IdOf()
    {
        return TTypeInfo<T>::s_TypeID;
    }

    class CCounter : public Pellam::Core::ICommand
    {
    public:
        CCounter() = default;
        explicit CCounter(std::function<void()> action) : m_Action(std::move(action)) {}
        void Execute() override
        {
            ++m_Count;
            if (m_Action)
                m_Action();
        }

        int m_Count = 0;

    private:
        std::function<void()> m_Action;
    };

    // A parameter over 0..10 published writable, as a skin publishes its model's parameters. The exposure does
    // not own the capture.
    class CParamMember
    {
    public:
        explicit CParamMember(double defaultValue = 0.0, const char* name = nullptr)
        {
            m_Capture.GetWritableInfo().SetMax(10.0);
            m_Capture.GetWritableInfo().SetDefault(defaultValue);
            if (name != nullptr)
                m_Capture.GetWritableInfo().SetName(name);
            m_Capture.SetValue(defaultValue);
            m_Exposed.reset(Pellam::DataModel::ExposeCaptureObject(
                m_Context, static_cast<Pellam::DataModel::ICaptureParam*>(&m_Capture), false, 0));
        }

        CDynamicObject* Get() const { return m_Exposed.get(); }

        Pellam::DataModel::CExposureContext m_Context;
        Pellam::DataModel::Objects::CCaptureParam m_Capture;
        std::unique_ptr<CDynamicObject> m_Exposed;
    };

    class CStringMember
    {
    public:
        explicit CStringMember(const char* defaultText)
        {
            m_Capture.GetWritableInfo().SetDefaultValue(defaultText);
            m_Capture.SetValue(defaultText);
            m_Exposed.reset(Pellam::DataModel::ExposeCaptureObject(
                m_Context, static_cast<Pellam::DataModel::ICaptureString*>(&m_Capture), false, 0));
        }

        CDynamicObject* Get() const { return m_Exposed.get(); }

        Pellam::DataModel::CExposureContext m_Context;
        Pellam::DataModel::Objects::CCaptureString m_Capture;
        std::unique_ptr<CDynamicObject> m_Exposed;
    };

    // What recording members saw when they were read, in order.
    struct CReadLog
    {
        struct CRead
        {
            std::string m_Name;
            bool m_Found;
            bool m_Incremental;
            const Pellam::Containers::IConstNamedAttributes* m_Context;
        };
        std::vector<CRead> m_Reads;

        std::vector<std::string> Names() const
        {
            std::vector<std::string> names;
            for (const CRead& read : m_Reads)
                names.push_back(read.m_Name);
            return names;
        }
    };

    // A member that writes and reads one double, offers a description (for metadata) and logs every read.
    // onRead runs after the value is read, so a test can change the group from inside a read.
    class CRecordingMember : public CDynamicObject, public virtual Pellam::Serialization::IValueSerializable
    {
    public:
        CRecordingMember(std::string name, CReadLog& log, double value = 0.0)
            : m_Name(std::move(name)), m_Log(log), m_Value(value)
        {
            using namespace Pellam;
            AddInterface(new Core::TOwnership<Serialization::IValueSerialize>(this, 0),
                         IdOf<Serialization::IValueSerialize>());
            AddInterface(new Core::TOwnership<Serialization::IValueDeSerialize>(this, 0),
                         IdOf<Serialization::IValueDeSerialize>());
            AddInterface(new Core::TOwnership<const DataModel::IConstObjectInfo>(&m_Info, 0),
                         IdOf<DataModel::IConstObjectInfo>());
        }

        bool SerializeValueTo(Pellam::Serialization::IWriteDataHolder& holder) const override
        {
            return holder.WriteDouble(m_Value);
        }

        bool DeSerializeValueFrom(const Pellam::Serialization::IReadDataHolder& holder) override
        {
            const bool found = holder.ReadDouble(m_Value);
            m_Log.m_Reads.push_back({m_Name, found, holder.IsIncremental(), holder.GetContext()});
            if (m_OnRead)
                m_OnRead();
            return found;
        }

        std::string m_Name;
        CReadLog& m_Log;
        double m_Value;
        Pellam::DataModel::CObjectInfo m_Info;
        std::function<void()> m_OnRead;
    };

    // The member names in the order the group's dictionary lists them.
    inline std::vector<std::string> NamesInOrder(const Pellam::Runtime::IConstDynamicObjectsDictionary& objects)
    {
        std::vector<std::string> names;
        const std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> iterator(
            objects.CreateNamesIterator());
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            names.emplace_back(iterator->GetValue());
        return names;
    }
} // namespace ObjectsGroupTestSupport
