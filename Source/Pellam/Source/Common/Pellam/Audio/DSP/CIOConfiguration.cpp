/*
 * Builds and copies an I/O configuration made of four lists: channel records and buses, for inputs
 * and for outputs. The constructors size a list first and fill it afterwards, because the filling
 * helpers write into elements that already exist. LayBuses works out where each bus starts and how
 * many channels a side covers, while SetDefaultBus supplies a single bus over a side that has
 * channels. Copying and assignment take the records as they are and lay nothing out again.
 */
#include "Pellam/Audio/DSP/CIOConfiguration.h"

namespace Pellam::Audio::DSP
{
    namespace
    {
        // Record i of target takes record i of source through CopyFrom, first channels included.
        template <class TCollection, class TSource> void CopyRecords(TCollection& target, const TSource& source)
        {
            // Reads through the collection interface, so the source need not be of the target's
            // class. A negative count gives an empty list, and the loop does not run.
            const int count = source.GetCount();
            target.m_Elements.SetCount(count > 0 ? count : 0, true);
            for (int i = 0; i < count; ++i)
                target.m_Elements[i].CopyFrom(source.GetItem(i));
        }

        template <class TCollection> void AssignRecords(TCollection& target, const TCollection& source)
        {
            // Both lists hold the same concrete record type, so the records' own assignment is
            // used instead of CopyFrom.
            const int count = source.m_Elements.GetCount();
            target.m_Elements.SetCount(count, true);
            for (int i = 0; i < count; ++i)
                target.m_Elements[i] = source.m_Elements[i];
        }
    } // namespace

    // With counts of zero SetDefaultBus returns early, so delegating leaves all four lists empty.
    CIOConfiguration::CIOConfiguration() : CIOConfiguration(0, 0) {}

    CIOConfiguration::CIOConfiguration(int inputsCount, int outputsCount, const char* name,
                                       const CInputInfo* inputsInfo, const COutputInfo* outputsInfo)
        : CObjectInfo(name)
    {
        CopyChannelRecords(inputsCount, outputsCount, inputsInfo, outputsInfo);
        SetDefaultBus(m_InputBuses, "Input", inputsCount);
        SetDefaultBus(m_OutputBuses, "Output", outputsCount);
    }

    CIOConfiguration::CIOConfiguration(int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                                       const CBusInfo* outputBuses, const char* name)
        : CObjectInfo(name)
    {
        ResizeRecords(m_InputBuses, inputBusesCount);
        ResizeRecords(m_OutputBuses, outputBusesCount);
        // The total from LayBuses sizes the channel list: buses of 2 and 6 channels start at 0 and
        // 2 and give 8 records. With a null array the channel list stays empty.
        if (inputBuses != nullptr)
            ResizeRecords(m_InputsInfo, LayBuses(m_InputBuses, inputBusesCount, inputBuses));
        if (outputBuses != nullptr)
            ResizeRecords(m_OutputsInfo, LayBuses(m_OutputBuses, outputBusesCount, outputBuses));
    }

    CIOConfiguration::CIOConfiguration(int inputsCount, int outputsCount, const char* name,
                                       const CInputInfo* inputsInfo, const COutputInfo* outputsInfo,
                                       int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                                       const CBusInfo* outputBuses)
        : CObjectInfo(name)
    {
        CopyChannelRecords(inputsCount, outputsCount, inputsInfo, outputsInfo);
        ResizeRecords(m_InputBuses, inputBusesCount);
        ResizeRecords(m_OutputBuses, outputBusesCount);
        // The totals are not used here, as the channel counts were given: 4 inputs with one bus of
        // 2 keep 4 records, and the bus covers the first two.
        LayBuses(m_InputBuses, inputBusesCount, inputBuses);
        LayBuses(m_OutputBuses, outputBusesCount, outputBuses);
        // Tests the list and not the array: a positive bus count with a null array has already
        // made default buses, so no bus over the whole side replaces them.
        if (m_InputBuses.GetCount() == 0)
            SetDefaultBus(m_InputBuses, "Input", inputsCount);
        if (m_OutputBuses.GetCount() == 0)
            SetDefaultBus(m_OutputBuses, "Output", outputsCount);
    }

    CIOConfiguration::CIOConfiguration(const IIOConfiguration& source) : CObjectInfo(source)
    {
        CopyRecords(m_InputsInfo, source.GetInputsInfo());
        CopyRecords(m_OutputsInfo, source.GetOutputsInfo());
        CopyRecords(m_InputBuses, source.GetInputBuses());
        CopyRecords(m_OutputBuses, source.GetOutputBuses());
    }

    // The interfaces are virtual bases, which the most derived class has to initialise; the
    // source's object info travels through CObjectInfo alone.
    CIOConfiguration::CIOConfiguration(const CIOConfiguration& source)
        : IConstObjectInfo(), IObjectInfo(), IIOConfiguration(), CObjectInfo(source)
    {
        AssignRecords(m_InputsInfo, source.m_InputsInfo);
        AssignRecords(m_OutputsInfo, source.m_OutputsInfo);
        AssignRecords(m_InputBuses, source.m_InputBuses);
        AssignRecords(m_OutputBuses, source.m_OutputBuses);
    }

    CIOConfiguration& CIOConfiguration::operator=(const CIOConfiguration& source)
    {
        // Assigning an object to itself returns before Assign, so it causes no notification.
        if (this == &source)
            return *this;
        Assign(source);
        AssignRecords(m_InputsInfo, source.m_InputsInfo);
        AssignRecords(m_OutputsInfo, source.m_OutputsInfo);
        AssignRecords(m_InputBuses, source.m_InputBuses);
        AssignRecords(m_OutputBuses, source.m_OutputBuses);
        return *this;
    }

    CIOConfiguration::~CIOConfiguration() = default;

    int CIOConfiguration::LayBuses(CBuses& buses, int count, const CBusInfo* source)
    {
        int total = 0;
        if (source == nullptr)
            return total;
        for (int i = 0; i < count; ++i)
        {
            CBusInfo& bus = buses.m_Elements[i];
            // CopyFrom brings over the first channel held by the source, so the running total must
            // be written after it.
            bus.CopyFrom(static_cast<const IBusInfo&>(source[i]));
            bus.m_FirstChannel = total;
            total += bus.m_ChannelsCount;
        }
        return total;
    }

    void CIOConfiguration::SetDefaultBus(CBuses& buses, const char* name, int channelsCount)
    {
        if (channelsCount <= 0)
            return;
        // Resizing to one record drops any further buses and makes sure that element 0 exists for
        // the assignment.
        ResizeRecords(buses, 1);
        buses.m_Elements[0] = CBusInfo(name, channelsCount);
    }

    void CIOConfiguration::CopyChannelRecords(int inputsCount, int outputsCount, const CInputInfo* inputsInfo,
                                              const COutputInfo* outputsInfo)
    {
        ResizeRecords(m_InputsInfo, inputsCount);
        ResizeRecords(m_OutputsInfo, outputsCount);
        // The count is the only bound on the reads, so a given array must hold at least that many
        // records. Null leaves the default records in place.
        if (inputsInfo != nullptr)
            for (int i = 0; i < inputsCount; ++i)
                m_InputsInfo.m_Elements[i].CopyFrom(inputsInfo[i]);
        if (outputsInfo != nullptr)
            for (int i = 0; i < outputsCount; ++i)
                m_OutputsInfo.m_Elements[i].CopyFrom(outputsInfo[i]);
    }
} // namespace Pellam::Audio::DSP
