/*
 * Presents two dictionaries as one without copying entries: each call is answered from the
 * underlying dictionaries at that moment, so later additions and removals show through. Lookups
 * stop at the first hit, while the iterators of both sides are chained one after the other.
 */
#include "Pellam/AppEngine/CConstObjectsDictionaryMux.h"

#include "Pellam/Containers/TConstValueIteratorMux.h"
#include "Pellam/Containers/TIteratorMux.h"

namespace Pellam::AppEngine
{
    namespace
    {
        // Either iterator alone when the other is missing, else both chained; the caller deletes the result.
        template <class Mux, class Iterator> Iterator* ChainDictionaryIterators(Iterator* first, Iterator* second)
        {
            // With both missing this returns null as well, so callers have to be ready for no
            // iterator at all.
            if (first == nullptr)
                return second;
            if (second == nullptr)
                return first;
            return new Mux(first, second);
        }
    } // namespace

    // Only the addresses are kept, and the event muxes are tied to both dictionaries' events from
    // the start.
    CConstObjectsDictionaryMux::CConstObjectsDictionaryMux(IConstAppObjectsDictionary& first,
                                                           IConstAppObjectsDictionary& second)
        : m_First(&first), m_Second(&second), m_AddedEvent(first.GetObjectAddedEvent(), second.GetObjectAddedEvent()),
          m_RemovedEvent(first.GetObjectRemovedEvent(), second.GetObjectRemovedEvent())
    {}

    CConstObjectsDictionaryMux::~CConstObjectsDictionaryMux() = default;

    Runtime::IDynamicObject* CConstObjectsDictionaryMux::GetObject(const char* id) const
    {
        // The first dictionary hides the second: if both hold "play", this returns the first one's
        // object, and the second one's can be reached only by iterating.
        Runtime::IDynamicObject* object = m_First->GetObject(id);
        return object != nullptr ? object : m_Second->GetObject(id);
    }

    Containers::IIterator<Runtime::IDynamicObject*>* CConstObjectsDictionaryMux::CreateIterator() const
    {
        return ChainDictionaryIterators<Containers::TIteratorMux<Runtime::IDynamicObject*>>(m_First->CreateIterator(),
                                                                                            m_Second->CreateIterator());
    }

    Containers::IConstIterator<Runtime::IDynamicObject*>* CConstObjectsDictionaryMux::CreateConstIterator() const
    {
        return ChainDictionaryIterators<Containers::TConstIteratorMux<Runtime::IDynamicObject*>>(
            m_First->CreateConstIterator(), m_Second->CreateConstIterator());
    }

    Containers::IConstValueIterator<const char*>* CConstObjectsDictionaryMux::CreateNamesIterator() const
    {
        return ChainDictionaryIterators<Containers::TConstValueIteratorMux<const char*>>(
            m_First->CreateNamesIterator(), m_Second->CreateNamesIterator());
    }

    Core::IMessageLog* CConstObjectsDictionaryMux::SetMessageLog(Core::IMessageLog* log)
    {
        // This log belongs to the mux alone; the logs of the two dictionaries stay as they are.
        Core::IMessageLog* previous = m_Log;
        m_Log = log;
        return previous;
    }
} // namespace Pellam::AppEngine
