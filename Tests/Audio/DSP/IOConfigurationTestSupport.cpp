/*
 * Turns a configuration into one comparable line: Describe joins the configuration's own name with
 * its two channel lists and two bus lists, and a shared record helper adds a tag or a description
 * only where there is one.
 */
#include "IOConfigurationTestSupport.h"

namespace IOConfigurationTestSupport
{
    namespace
    {
        // Name and description must not be null: one builds a string, the other is dereferenced.
        std::string RecordName(const Pellam::DataModel::IConstObjectInfo& record)
        {
            std::string text = record.GetName();
            if (const int tag = TagOf(record.GetMetadata()); tag >= 0)
                text += "{" + std::to_string(tag) + "}";
            if (*record.GetDescription() != '\0')
                text += std::string("(") + record.GetDescription() + ")";
            return text;
        }

        // One body serves input and output records, whose interfaces differ.
        template <class I> std::string Names(const Pellam::Containers::IVector<I>& records)
        {
            std::string text;
            for (int i = 0; i < records.GetCount(); ++i)
                text += (i > 0 ? "," : "") + RecordName(records.GetItem(i));
            return text;
        }

        std::string Buses(const Pellam::Containers::IVector<Pellam::Audio::DSP::IBusInfo>& buses)
        {
            std::string text;
            for (int i = 0; i < buses.GetCount(); ++i)
            {
                const Pellam::Audio::DSP::IBusInfo& bus = buses.GetItem(i);
                // A bus Main from channel 0 with 2 channels reads Main@0+2.
                text += (i > 0 ? "," : "") + RecordName(bus) + "@" + std::to_string(bus.GetFirstChannel()) + "+" +
                        std::to_string(bus.GetChannelsCount());
            }
            return text;
        }
    } // namespace

    std::string Describe(const Pellam::Audio::DSP::IIOConfiguration& configuration)
    {
        return RecordName(configuration) + "|" + Names(configuration.GetInputsInfo()) + "|" +
               Names(configuration.GetOutputsInfo()) + "|" + Buses(configuration.GetInputBuses()) + "|" +
               Buses(configuration.GetOutputBuses());
    }

    int TagOf(const Pellam::Runtime::IClonableNamedObjectsFactory* metadata)
    {
        // The cast gives null for null metadata as well as for another kind, so both end as -1,
        // which RecordName leaves out.
        const auto* tagged = dynamic_cast<const CTaggedMetadata*>(metadata);
        return tagged != nullptr ? tagged->m_Tag : -1;
    }
} // namespace IOConfigurationTestSupport
