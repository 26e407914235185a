/*
 * Builds small in-memory parameter lists, output values and streams for plug-in tests. The
 * parameter lists own copies of the descriptions they are built from, so the originals may go away
 * afterwards. Their elements sit behind unique_ptr, which keeps references to them valid while a
 * list grows. Indexes are not checked, so a caller must stay below GetCount.
 */
#pragma once

// Parameter collections as the plug-in core sees them: host-side captures behind an IVector, and description
// lists behind an IConstVector, each built from a list of descriptions.

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"

#include <memory>
#include <vector>

namespace PluginCoreTest
{
    // Each capture holds a copy of its description and starts at its default.
    class CParamCaptures : public Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>
    {
    public:
        CParamCaptures() = default;
        explicit CParamCaptures(const std::vector<Pellam::DataModel::Objects::CParamInfo>& infos)
        {
            for (const auto& info : infos)
                Add(info);
        }

        // Returns a reference to the new capture, which lasts as long as the collection: a later
        // Add may move the pointers but not the objects. The local pointer is empty after the
        // move, so the result is taken from the end of the vector.
        Pellam::DataModel::Objects::CCaptureParam& Add(const Pellam::DataModel::Objects::CParamInfo& info)
        {
            auto param = std::make_unique<Pellam::DataModel::Objects::CCaptureParam>();
            param->GetWritableInfo() = info;
            param->SetValue(info.GetDefault());
            m_Items.push_back(std::move(param));
            return *m_Items.back();
        }

        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        const Pellam::DataModel::ICaptureParam& GetItem(int index) const override { return *m_Items[index]; }
        Pellam::DataModel::ICaptureParam& GetItem(int index) override { return *m_Items[index]; }
        // Gives the concrete class, so a test can reach members that ICaptureParam does not offer.
        Pellam::DataModel::Objects::CCaptureParam& operator[](int index) { return *m_Items[index]; }

    private:
        std::vector<std::unique_ptr<Pellam::DataModel::Objects::CCaptureParam>> m_Items;
    };

    // The host's side of a parameter as a host adapter keeps it: whatever it is given, unclamped, NaN included.
    class CStoringParam : public Pellam::DataModel::ICaptureParam
    {
    public:
        // Starts at the description's default without notifying, as nothing can be listening yet.
        explicit CStoringParam(const Pellam::DataModel::Objects::IConstParamInfo& info)
            : m_Info(info), m_Value(info.GetDefault())
        {}

        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChanged; }
        double GetValue() const override { return m_Value; }
        const Pellam::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_Info; }
        const Pellam::DataModel::Objects::IConstParamInfo& GetInfo() override { return m_Info; }
        // Stores first and notifies second, so a listener that calls GetValue reads the new
        // number. There is no comparison with the old value: setting 0.5 twice notifies twice, and
        // 5.0 is kept even if the range ends at 1.0.
        void SetValue(double value) override
        {
            m_Value = value;
            m_ValueChanged.Notify();
        }
        // Capture sets a flag and does not count, so a single Release ends any number of Captures.
        void Capture() override { m_Captured = true; }
        void Release() override { m_Captured = false; }
        bool IsCaptured() const override { return m_Captured; }
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_Capture; }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_Release; }

    private:
        Pellam::DataModel::Objects::CParamInfo m_Info;
        double m_Value;
        bool m_Captured = false;
        Pellam::Core::CEventProvider m_ValueChanged;
        Pellam::Core::CEventProvider m_Capture;
        Pellam::Core::CEventProvider m_Release;
    };

    // Wraps each description of a list in a CStoringParam under the same index.
    class CStoringParams : public Pellam::Containers::IVector<Pellam::DataModel::ICaptureParam>
    {
    public:
        explicit CStoringParams(
            const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>& infos)
        {
            for (int i = 0; i < infos.GetCount(); ++i)
                m_Items.push_back(std::make_unique<CStoringParam>(infos.GetItem(i)));
        }

        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        const Pellam::DataModel::ICaptureParam& GetItem(int index) const override { return *m_Items[index]; }
        Pellam::DataModel::ICaptureParam& GetItem(int index) override { return *m_Items[index]; }

    private:
        std::vector<std::unique_ptr<CStoringParam>> m_Items;
    };

    // Holds its descriptions as a read-only list; m_Items is open so that a test can change or add
    // to them directly.
    class CParamInfos : public Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>
    {
    public:
        CParamInfos() = default;
        explicit CParamInfos(const std::vector<Pellam::DataModel::Objects::CParamInfo>& infos)
        {
            for (const auto& info : infos)
                m_Items.push_back(std::make_unique<Pellam::DataModel::Objects::CParamInfo>(info));
        }

        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        const Pellam::DataModel::Objects::IConstParamInfo& GetItem(int index) const override { return *m_Items[index]; }

        std::vector<std::unique_ptr<Pellam::DataModel::Objects::CParamInfo>> m_Items;
    };

    // Output values as a DSP core reports them.
    class COutputValues : public Pellam::Containers::IConstValueVector<double>
    {
    public:
        // The count must not be negative: the cast to an unsigned size would turn -1 into a huge
        // number.
        explicit COutputValues(int count) : m_Values(static_cast<std::size_t>(count), 0.0) {}

        int GetCount() const override { return static_cast<int>(m_Values.size()); }
        double GetValue(int index) const override { return m_Values[static_cast<std::size_t>(index)]; }

        // Public because the interface only reads; a test writes here the values GetValue is to
        // report.
        std::vector<double> m_Values;
    };

    // A memory stream that reads as complete or incremental.
    class CTestStream : public Pellam::Serialization::CMemDataObject
    {
    public:
        explicit CTestStream(bool incremental, const Pellam::Containers::IConstNamedAttributes* context = nullptr)
            : CMemDataObject(context), m_Incremental(incremental)
        {}
        // Answers what the constructor was given, whatever the stream holds.
        bool IsIncremental() const override { return m_Incremental; }

    private:
        bool m_Incremental;
    };

    // A real parameter over min..max with its default.
    inline Pellam::DataModel::Objects::CParamInfo RealParam(const char* name, double min, double max,
                                                            double defaultValue)
    {
        // The constructor wants range and default before the name, while this function takes the
        // name first: RealParam("Gain", 0.0, 2.0, 1.0) passes on 0.0, 2.0, 1.0 and then "Gain".
        return Pellam::DataModel::Objects::CParamInfo(2, min, max, defaultValue, name);
    }
} // namespace PluginCoreTest
