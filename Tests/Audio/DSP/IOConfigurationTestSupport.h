#pragma once

// Helpers of the I/O configuration and process information tests: a one-line picture of a configuration, so that
// a table of cases states what each should hold, plus tagged metadata and a counting listener.

#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <string>

namespace IOConfigurationTestSupport
{
    // "name|in names|out names|input buses|output buses", a bus as name@first+count; metadata shown as
    // {tag} after the record's name.
    std::string Describe(const Pellam::Audio::DSP::IIOConfiguration& configuration);

    class CTaggedMetadata : public Pellam::Runtime::IClonableNamedObjectsFactory
    {
    public:
        explicit CTaggedMetadata(int tag) : m_Tag(tag) { ++LiveCount(); }
        CTaggedMetadata(const CTaggedMetadata& other)
            : INamedObjectsFactory(), IClonableNamedObjectsFactory(), m_Tag(other.m_Tag)
        {
            ++LiveCount();
        }
        ~CTaggedMetadata() override { --LiveCount(); }

        void* CreateObject(const char*, const char*, void*) const override { return nullptr; }
        bool DeleteObject(void*, const char*) const override { return false; }
        Pellam::Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override { return nullptr; }
        IClonableNamedObjectsFactory* Clone() const override { return new CTaggedMetadata(*this); }

        static int& LiveCount()
        {
            static int count = 0;
            return count;
        }

        int m_Tag;
    };

    // -1 without metadata or with metadata of another kind.
    int TagOf(const Pellam::Runtime::IClonableNamedObjectsFactory* metadata);

    class CScopedCounter : public Pellam::Core::ICommand
    {
    public:
        explicit CScopedCounter(Pellam::Core::IEventProvider& event) : m_Event(event) { m_Event.AddListener(*this); }
        ~CScopedCounter() override { m_Event.RemoveListener(*this); }
        CScopedCounter(const CScopedCounter&) = delete;
        CScopedCounter& operator=(const CScopedCounter&) = delete;

        void Execute() override { ++m_Count; }

        int m_Count = 0;

    private:
        Pellam::Core::IEventProvider& m_Event;
    };
} // namespace IOConfigurationTestSupport
