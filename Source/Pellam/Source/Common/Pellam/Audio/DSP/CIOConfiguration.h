#pragma once

#include "Pellam/Audio/DSP/CBusInfo.h"
#include "Pellam/Audio/DSP/CInputInfo.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CObjectInfo.h"

#include <type_traits>

namespace Pellam::Audio::DSP
{
    // One I/O configuration held by value: the object-info part names it, then a record per input and output
    // channel and the bus lists of both sides. Records are values, so copies are independent of their source.
    //
    // The constructors that take counts lay the buses over their side's channels in order and without gaps (bus
    // k starts where bus k-1 ends); nothing checks the layout afterwards.
    class CIOConfiguration : public DataModel::CObjectInfo, public virtual IIOConfiguration
    {
    public:
        using CInputsInfo = CoreUtilities::TDynamicCollection<CInputInfo, IInputInfo, Containers::IVector<IInputInfo>>;
        using COutputsInfo =
            CoreUtilities::TDynamicCollection<COutputInfo, IOutputInfo, Containers::IVector<IOutputInfo>>;
        using CBuses = CoreUtilities::TDynamicCollection<CBusInfo, IBusInfo, Containers::IVector<IBusInfo>>;

        // No channel, no bus, name "".
        CIOConfiguration();

        // By channel counts: "In" and "Out" records (or copies of the given ones, as many as the counts say),
        // one bus "Input" over all inputs and one bus "Output" over all outputs where a side has channels.
        CIOConfiguration(int inputsCount, int outputsCount, const char* name = nullptr,
                         const CInputInfo* inputsInfo = nullptr, const COutputInfo* outputsInfo = nullptr);

        // By buses, the name last: copies of the given buses, laid end to end; each side gets as many "In" or
        // "Out" records as its buses cover. Null bus arrays leave that many default buses and no channel. No
        // default bus is added.
        CIOConfiguration(int inputBusesCount, int outputBusesCount, const CBusInfo* inputBuses,
                         const CBusInfo* outputBuses, const char* name);

        // By channel counts and buses: the channel records of the first form; the given buses laid end to end
        // whether or not they cover the channel counts; a side with channels and no bus gets the default bus.
        CIOConfiguration(int inputsCount, int outputsCount, const char* name, const CInputInfo* inputsInfo,
                         const COutputInfo* outputsInfo, int inputBusesCount, int outputBusesCount,
                         const CBusInfo* inputBuses, const CBusInfo* outputBuses);

        // Every record copied as the source holds it: first channels are not recomputed.
        explicit CIOConfiguration(const IIOConfiguration& source);
        CIOConfiguration(const CIOConfiguration& source);

        // The object-info part through Assign (the target notifies once), then every list resized to the
        // source's and assigned record by record.
        CIOConfiguration& operator=(const CIOConfiguration& source);
        ~CIOConfiguration() override;

        const Containers::IVector<IInputInfo>& GetInputsInfo() const override { return m_InputsInfo; }
        const Containers::IVector<IOutputInfo>& GetOutputsInfo() const override { return m_OutputsInfo; }
        const Containers::IVector<IBusInfo>& GetInputBuses() const override { return m_InputBuses; }
        const Containers::IVector<IBusInfo>& GetOutputBuses() const override { return m_OutputBuses; }

    protected:
        // Keeps the records below count; the records added are new defaults, also where the storage was kept
        // and still holds records that an earlier shrink left behind. A negative count empties the list.
        template <class TCollection> static void ResizeRecords(TCollection& list, int count)
        {
            const int oldCount = list.m_Elements.GetCount();
            const int oldCapacity = list.m_Elements.GetCapacity();
            const auto* oldData = list.m_Elements.GetData();
            const int newCount = count > 0 ? count : 0;
            list.m_Elements.SetCount(newCount, true);
            if (list.m_Elements.GetData() != oldData || newCount <= oldCount)
                return;
            using TRecord = std::remove_cvref_t<decltype(list.m_Elements[0])>;
            for (int i = oldCount; i < newCount && i < oldCapacity; ++i)
                list.m_Elements[i] = TRecord();
        }

        // Lays the given buses end to end over a side; with no bus array the list keeps default buses. Answers
        // the number of channels they cover.
        static int LayBuses(CBuses& buses, int count, const CBusInfo* source);
        // The bus of the first form over all channels of a side, when the side has channels.
        static void SetDefaultBus(CBuses& buses, const char* name, int channelsCount);

        CInputsInfo m_InputsInfo;
        COutputsInfo m_OutputsInfo;
        CBuses m_InputBuses;
        CBuses m_OutputBuses;

    private:
        void CopyChannelRecords(int inputsCount, int outputsCount, const CInputInfo* inputsInfo,
                                const COutputInfo* outputsInfo);
    };
} // namespace Pellam::Audio::DSP
