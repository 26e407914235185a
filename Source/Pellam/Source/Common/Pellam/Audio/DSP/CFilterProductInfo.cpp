/*
 * Keeps the texts and number of a product record and reports changes to them. The text setters go
 * through Store, which compares before it writes, and SetNumber makes the same comparison itself,
 * so writing an equal value stays silent. Copying a record reuses those setters through CopyFrom,
 * which adds a notification of its own at the end.
 */
#include "Pellam/Audio/DSP/CFilterProductInfo.h"

#include "Pellam/Core/StringUtils.h"

namespace Pellam::Audio::DSP
{
    CFilterProductInfo::CFilterProductInfo() = default;

    CFilterProductInfo::CFilterProductInfo(const char* manufacturer, const char* name, const char* version,
                                           const char* copyright, const char* description, int number,
                                           const char* shortName)
        : CObjectInfo(name, description), m_manufacturer(manufacturer), m_shortName(shortName), m_version(version),
          m_copyright(copyright), m_number(number)
    {}

    CFilterProductInfo::CFilterProductInfo(const IConstFilterProductInfo& source)
    {
        CopyFrom(source);
    }

    CFilterProductInfo::CFilterProductInfo(const CFilterProductInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IConstProductInfo(), IConstFilterProductInfo(), CObjectInfo()
    {
        CopyFrom(source);
    }

    CFilterProductInfo& CFilterProductInfo::operator=(const CFilterProductInfo& source)
    {
        CopyFrom(source);
        return *this;
    }

    CFilterProductInfo::~CFilterProductInfo() = default;

    const char* CFilterProductInfo::GetShortName() const
    {
        // The fallback is looked up at each call: while the short name is empty, a rename shows
        // here at once.
        return m_shortName.GetLength() > 0 ? m_shortName.GetCString() : GetName();
    }

    void CFilterProductInfo::SetManufacturer(const char* text)
    {
        if (Store(m_manufacturer, text))
            NotifyChanged();
    }

    void CFilterProductInfo::SetShortName(const char* text)
    {
        if (Store(m_shortName, text))
            NotifyChanged();
    }

    void CFilterProductInfo::SetVersion(const char* text)
    {
        if (Store(m_version, text))
            NotifyChanged();
    }

    void CFilterProductInfo::SetCopyright(const char* text)
    {
        if (Store(m_copyright, text))
            NotifyChanged();
    }

    void CFilterProductInfo::SetNumber(int number)
    {
        if (number == m_number)
            return;
        m_number = number;
        NotifyChanged();
    }

    void CFilterProductInfo::CopyFrom(const IConstFilterProductInfo& source)
    {
        CopyFromSilent(source);
        SetCopyright(source.GetCopyright());
        SetManufacturer(source.GetManufacturer());
        // The getter has already applied its fallback, so an empty short name arrives as the
        // source's name and later renames of the copy no longer change it.
        SetShortName(source.GetShortName());
        SetVersion(source.GetVersion());
        SetNumber(source.GetNumber());
        // Reports the parts copied silently above: a copy that differs in version and number alone
        // gives three notifications, the last from here.
        NotifyChanged();
    }

    bool CFilterProductInfo::Store(Core::CCharString& field, const char* text)
    {
        const char* value = text != nullptr ? text : "";
        // A field handed its own whole text leaves here, before Set would read the storage it
        // writes.
        if (Core::StringUtils::AreEqual(field.GetCString(), value))
            return false;
        field.Set(value, false);
        return true;
    }
} // namespace Pellam::Audio::DSP
