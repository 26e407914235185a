/*
 * Implements a property value that holds observations and can be copied, compared, written and
 * read. The samples in m_model are the one source of truth: the axes and the map are derived from
 * them, so Update must follow a change of samples before either is used. The map keeps a pointer
 * to the model in the same object, which is why copying needs its own constructor. Other code gets
 * from the general interface to this class through From, which relies on GetInterface matching the
 * type id.
 */
#include "Pellam/AppEngine/CPCADataPropertyValue.h"

#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

PELLAM_DEFINE_TYPE_INFO(::Pellam::AppEngine::ModelActions::CPCADataPropertyValue, "CPCADataPropertyValue",
                        "{8A0BC79F-ADAB-4435-9537-FBEF9CBB138C}");

// Explicit instantiation, so the factory's code is emitted in this unit although nothing here
// calls it.
template class Pellam::Runtime::TStaticFactory<::Pellam::AppEngine::ModelActions::CPCADataPropertyValue,
                                               ::Pellam::DataModel::Objects::IDynamicPropertyValue>;

namespace Pellam::AppEngine::ModelActions
{
    namespace PCADataPropertyValueParts
    {
        // Compares the characters of the ids and not their addresses, so an equal id held
        // elsewhere in memory matches too. Null matches nothing.
        bool IsPCAClassID(const char* interfaceID)
        {
            return interfaceID != nullptr &&
                   std::strcmp(interfaceID, Runtime::TTypeInfo<CPCADataPropertyValue>::s_TypeID) == 0;
        }
    } // namespace PCADataPropertyValueParts

    // m_map takes the address of m_model, which is safe to use because m_model is declared first
    // and therefore built first and destroyed last.
    CPCADataPropertyValue::CPCADataPropertyValue() : m_model(0), m_map(&m_model) {}

    // The map is not copied from the other value: its pointer would still lead to the other
    // object's model and dangle once that object was deleted.
    CPCADataPropertyValue::CPCADataPropertyValue(const CPCADataPropertyValue& other)
        : m_model(other.m_model), m_map(&m_model)
    {
        // Builds the map alone; Compute is not called, so the axes are those that the model's own
        // copy brought along.
        m_map.Build();
    }

    const void* CPCADataPropertyValue::GetInterface(const char* interfaceID) const
    {
        return PCADataPropertyValueParts::IsPCAClassID(interfaceID) ? this : nullptr;
    }

    void* CPCADataPropertyValue::GetInterface(const char* interfaceID)
    {
        return PCADataPropertyValueParts::IsPCAClassID(interfaceID) ? this : nullptr;
    }

    const CPCADataPropertyValue* CPCADataPropertyValue::From(const DataModel::Objects::IDynamicPropertyValue& value)
    {
        // GetInterface returns the address of the complete class as a void pointer, so this cast
        // is exact. A static_cast straight from the interface would not compile, because the base
        // is virtual.
        return static_cast<const CPCADataPropertyValue*>(
            value.GetInterface(Runtime::TTypeInfo<CPCADataPropertyValue>::s_TypeID));
    }

    DataModel::Objects::IDynamicPropertyValue* CPCADataPropertyValue::Clone() const
    {
        // The copy belongs to the caller.
        return new CPCADataPropertyValue(*this);
    }

    bool CPCADataPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
    {
        const CPCADataPropertyValue* pca = From(other);
        if (pca == nullptr)
            return false;
        const Eigen::MatrixXd& mine = m_model.GetSamples();
        const Eigen::MatrixXd& theirs = pca->m_model.GetSamples();
        // The dimension is compared besides the matrix shape, so two values without observations
        // still differ if one is set up for 3 variables and the other for 5.
        if (mine.rows() != theirs.rows() || m_model.GetDimension() != pca->m_model.GetDimension() ||
            mine.cols() != theirs.cols())
            return false;
        for (Eigen::Index i = 0; i < mine.size(); ++i)
            if (!(mine.data()[i] == theirs.data()[i]))
                return false;
        return true;
    }

    const char* CPCADataPropertyValue::GetTypeName() const
    {
        return Runtime::TTypeInfo<CPCADataPropertyValue>::s_TypeID;
    }

    void CPCADataPropertyValue::Update()
    {
        // The axes come first, because the map is built from the model.
        m_model.Compute();
        m_map.Build();
    }

    bool CPCADataPropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const Eigen::MatrixXd& samples = m_model.GetSamples();
        const std::int64_t variables = m_model.GetDimension();
        const std::int64_t values = samples.rows();
        stream.WriteInt64("variables_count", variables);
        stream.WriteInt64("values_count", values);
        // Column-major doubles, little-endian: every observation of the first variable first.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(samples.size()) * 8);
        for (Eigen::Index i = 0; i < samples.size(); ++i)
        {
            // Shifting the bits out gives the same bytes on any host byte order. For 1.0 the
            // stored bytes are six zeros, then F0 and 3F.
            std::uint64_t bits = 0;
            std::memcpy(&bits, samples.data() + i, 8);
            for (int b = 0; b < 8; ++b)
                bytes[static_cast<std::size_t>(i) * 8 + static_cast<std::size_t>(b)] =
                    static_cast<unsigned char>(bits >> (8 * b));
        }
        stream.WriteBytes("binary_data", bytes.data(), static_cast<std::int32_t>(bytes.size()));
        return true;
    }

    bool CPCADataPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // Emptied before anything is read, so a path that fails below has no old samples left to
        // keep.
        m_model.SetDimension(0);
        m_model.Clear();
        std::int64_t variables = 0;
        std::int64_t values = 0;
        const bool hasVariables = stream.ReadInt64("variables_count", variables);
        const bool hasValues = stream.ReadInt64("values_count", values);
        bool ok = true;
        // With neither count in the stream this is skipped, and the result is an empty value and
        // true, not an error.
        if (hasVariables || hasValues)
        {
            void* data = nullptr;
            std::uint32_t size = 0;
            const bool hasData = stream.ReadBytes("binary_data", data, size);
            // Takes over the buffer at once, so it is released with delete[] on each way out,
            // including when its size turns out wrong.
            const std::unique_ptr<char[]> owned(static_cast<char*>(data));
            constexpr std::int64_t kMax = std::numeric_limits<int>::max();
            // Dividing the limit avoids the overflow that multiplying first could cause, and the
            // test for zero variables protects the division. The int limit is needed for the cast
            // passed to SetDimension.
            const bool countsOk =
                variables >= 0 && values >= 0 && variables <= kMax && values <= kMax &&
                (variables == 0 || values <= std::numeric_limits<std::int64_t>::max() / 8 / variables);
            const std::int64_t expected = countsOk ? variables * values * 8 : -1;
            // Bytes are required just when both counts are positive: 3 variables with 4 values
            // need exactly 96, while 3 variables with 0 values need none.
            if (!countsOk || (expected > 0 && (!hasData || static_cast<std::int64_t>(size) != expected)))
                ok = false;
            else if (variables > 0 && values > 0)
            {
                const auto* bytes = static_cast<const unsigned char*>(data);
                // Has to precede AddSample, which receives a bare pointer with no length.
                m_model.SetDimension(static_cast<int>(variables));
                std::vector<double> row(static_cast<std::size_t>(variables));
                for (std::int64_t r = 0; r < values; ++r)
                {
                    for (std::int64_t c = 0; c < variables; ++c)
                    {
                        // Turns the stored column order back into rows. With 4 values per
                        // variable, variable 2 of row 1 starts at byte (2 * 4 + 1) * 8 = 72.
                        const std::size_t at = static_cast<std::size_t>((c * values + r) * 8);
                        std::uint64_t bits = 0;
                        for (int b = 0; b < 8; ++b)
                            bits |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(b)]) << (8 * b);
                        std::memcpy(&row[static_cast<std::size_t>(c)], &bits, 8);
                    }
                    m_model.AddSample(row.data());
                }
            }
        }
        // Runs after a failure as well, so the axes and the map match the emptied model and not
        // the previous content.
        Update();
        return ok;
    }
} // namespace Pellam::AppEngine::ModelActions
