/*
 * Moves one double or one text between a capture and a data holder. Overloads of WriteValue,
 * ReadValue and GetDefault, picked by argument type, let one template body serve both kinds.
 * Reading tries the holder first and turns to the description's default only when that fails. The
 * explicit instantiations at the end supply the bodies that the header declares extern.
 */
#include "Pellam/DataModel/ModelValueSerializer.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Serialization/IReadDataHolder.h"
#include "Pellam/Serialization/IWriteDataHolder.h"

#include <memory>

namespace Pellam::DataModel
{
    namespace
    {
        bool WriteValue(Serialization::IWriteDataHolder& holder, double value)
        {
            return holder.WriteDouble(value);
        }

        bool WriteValue(Serialization::IWriteDataHolder& holder, const char* value)
        {
            return holder.WriteString(value);
        }

        double GetDefault(const Objects::IConstParamInfo& info)
        {
            return info.GetDefault();
        }

        const char* GetDefault(const Objects::IConstStringInfo& info)
        {
            return info.GetDefaultValue();
        }

        // Sets the capture only after a successful read, so a false answer leaves the old value in
        // place for the caller to keep or replace.
        bool ReadValue(const Serialization::IReadDataHolder& holder, ICaptureParam& capture)
        {
            double value = 0.0;
            if (!holder.ReadDouble(value))
                return false;
            capture.SetValue(value);
            return true;
        }

        bool ReadValue(const Serialization::IReadDataHolder& holder, ICaptureString& capture)
        {
            char* text = nullptr;
            const bool read = holder.ReadString(text);
            // Takes over the array before the result is tested, so that it is freed on both paths;
            // text stays valid through SetValue.
            const std::unique_ptr<char[]> owned(text);
            if (!read)
                return false;
            capture.SetValue(text);
            return true;
        }
    } // namespace

    template <class Capture>
    bool ModelValueSerializer<Capture>::SerializeValueTo(Serialization::IWriteDataHolder& holder) const
    {
        return WriteValue(holder, m_capture->GetValue());
    }

    template <class Capture>
    bool ModelValueDeSerializer<Capture>::DeSerializeValueFrom(const Serialization::IReadDataHolder& holder)
    {
        Capture& capture = *this->m_capture;
        if (ReadValue(holder, capture))
            return true;
        // With a default of 5 and a current value of 8, a failed read from a complete holder sets
        // 5 and returns false; from an incremental one it keeps 8 and returns true.
        const bool incremental = holder.IsIncremental();
        if (!incremental)
            capture.SetValue(GetDefault(capture.GetInfo()));
        return incremental;
    }

    template class ModelValueSerializer<IConstCaptureParam>;
    template class ModelValueSerializer<ICaptureParam>;
    template class ModelValueSerializer<IConstCaptureString>;
    template class ModelValueSerializer<ICaptureString>;
    template class ModelValueDeSerializer<ICaptureParam>;
    template class ModelValueDeSerializer<ICaptureString>;
} // namespace Pellam::DataModel
