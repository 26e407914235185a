#pragma once

#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/TICaptureObjectWrapper.h"

namespace Pellam::DataModel::Objects
{
    class IParamInfo;

    // A string value holding a parameter's list of words ("Very Low;Low;High;Very High"), which keeps the
    // parameter's converter in step with it: every change of the text rebuilds its enumeration, first value at
    // the parameter's rounded minimum, and installs it on the parameter, or the fallback converter while the text
    // is empty. The parameter only borrows those converters, so when the builder lets go of it (Disconnect or
    // destruction) it hands the parameter an owned copy of the one installed.
    class CParamTextEnumValueBuilderString : public virtual CCaptureString,
                                             public virtual TICaptureObjectWrapper<const char*, IConstStringInfo>
    {
    public:
        // Takes over fallback (may be null) and installs it on target (may be null) at once.
        CParamTextEnumValueBuilderString(IParamInfo* target, IParamValueToText* fallback);
        CParamTextEnumValueBuilderString(const CParamTextEnumValueBuilderString&) = delete;
        CParamTextEnumValueBuilderString& operator=(const CParamTextEnumValueBuilderString&) = delete;
        ~CParamTextEnumValueBuilderString() override;

        // A store that changes the text rebuilds; an equal text stores and rebuilds nothing.
        void StoreValue(const char* value) override;

        void SetCaseSensitive(bool caseSensitive);
        // Stops following the target; the target keeps an owned copy of the converter the builder installed.
        void Disconnect();

        IParamInfo* GetTarget() const { return m_target; }
        const CEnumToText& GetEnumeration() const { return m_enumeration; }

        // Installs on the target the converter that the text calls for (again): the enumeration, or the fallback
        // while the text is empty.
        void Rebuild();

    private:
        void OnTargetChanged();

        CEnumToText m_enumeration;
        IParamValueToText* m_fallback;
        IParamInfo* m_target;
        Core::TCommand<CParamTextEnumValueBuilderString> m_targetChangedCommand;
    };
} // namespace Pellam::DataModel::Objects
