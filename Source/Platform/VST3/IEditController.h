#pragma once

#include "Platform/VST3/IAudioProcessor.h"
#include "Platform/VST3/IPlugView.h"

// The controller of a plug-in: its parameters (normalised 0..1 on this side), their texts, its editor, its units
// and programs, its MIDI controller mapping, and the handler through which it reports edits to the host.
namespace Pellam::Platform::VST3
{
    using UnitID = int32;
    using ProgramListID = int32;
    using CtrlNumber = int16;
    using KnobMode = int32;

    inline constexpr UnitID kRootUnitId = 0;
    inline constexpr UnitID kNoParentUnitId = -1;
    inline constexpr ProgramListID kNoProgramListId = -1;

    struct ParameterInfo
    {
        enum EParameterFlags : int32
        {
            kNoFlags = 0,
            kCanAutomate = 1 << 0,
            kIsReadOnly = 1 << 1,
            kIsWrapAround = 1 << 2,
            kIsList = 1 << 3,
            kIsHidden = 1 << 4,
            // Selects the programs of its unit; its steps are the programs.
            kIsProgramChange = 1 << 15,
            // The plug-in bypasses itself above 0.5.
            kIsBypass = 1 << 16,
        };

        ParamID id;
        String128 title;
        String128 shortTitle;
        String128 units;
        // 0: continuous; 1: on/off; n: n + 1 discrete values.
        int32 stepCount;
        ParamValue defaultNormalizedValue;
        UnitID unitId;
        int32 flags;
    };

    enum ERestartFlags : int32
    {
        kReloadComponent = 1 << 0,
        kIoChanged = 1 << 1,
        kParamValuesChanged = 1 << 2,
        kLatencyChanged = 1 << 3,
        kParamTitlesChanged = 1 << 4,
    };

    // The host's side of a controller: edits the user makes in the plug-in's editor, framed by begin and end.
    class IComponentHandler : public FUnknown
    {
    public:
        virtual tresult beginEdit(ParamID id) = 0;
        virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
        virtual tresult endEdit(ParamID id) = 0;
        virtual tresult restartComponent(int32 flags) = 0;

        static constexpr TUID iid = {char8(0x0A), char8(0xE6), char8(0xE1), char8(0x70), char8(0x3F), char8(0xCF),
                                     char8(0x4E), char8(0x1D), char8(0xBD), char8(0x97), char8(0xAE), char8(0xA9),
                                     char8(0xE3), char8(0xC7), char8(0xC4), char8(0xAE)};
    };

    class IComponentHandler2 : public FUnknown
    {
    public:
        virtual tresult setDirty(TBool state) = 0;
        virtual tresult requestOpenEditor(FIDString name) = 0;
        virtual tresult startGroupEdit() = 0;
        virtual tresult finishGroupEdit() = 0;

        static constexpr TUID iid = {char8(0xA2), char8(0x81), char8(0x2C), char8(0xFF), char8(0xCA), char8(0xBB),
                                     char8(0x45), char8(0xB0), char8(0xB5), char8(0xC9), char8(0xF5), char8(0x6F),
                                     char8(0xF9), char8(0x21), char8(0x9F), char8(0xFB)};
    };

    class IUnitHandler : public FUnknown
    {
    public:
        virtual tresult notifyUnitSelection(UnitID unitId) = 0;
        virtual tresult notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

        static constexpr TUID iid = {char8(0x76), char8(0xB6), char8(0x8A), char8(0xAF), char8(0xDD), char8(0x54),
                                     char8(0x41), char8(0xFA), char8(0xA7), char8(0x6D), char8(0xFD), char8(0xB0),
                                     char8(0x1D), char8(0xFD), char8(0xE0), char8(0x67)};
    };

    class IEditController : public IPluginBase
    {
    public:
        // The component's state, as its getState wrote it, so that the controller follows it.
        virtual tresult setComponentState(IBStream* state) = 0;
        virtual tresult setState(IBStream* state) = 0;
        virtual tresult getState(IBStream* state) = 0;
        virtual int32 getParameterCount() = 0;
        virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
        virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
        virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
        virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
        virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
        virtual ParamValue getParamNormalized(ParamID id) = 0;
        virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
        virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
        // The editor of that name ("editor"), one reference for the caller, or null.
        virtual IPlugView* createView(FIDString name) = 0;

        static constexpr TUID iid = {char8(0x23), char8(0x36), char8(0x3C), char8(0xE8), char8(0x4E), char8(0x88),
                                     char8(0x45), char8(0x4E), char8(0xAA), char8(0xB0), char8(0x9E), char8(0xD2),
                                     char8(0x7B), char8(0x55), char8(0x69), char8(0x84)};
    };

    enum EKnobModes : KnobMode
    {
        kCircularMode = 0,
        kRelativCircularMode = 1,
        kLinearMode = 2,
    };

    class IEditController2 : public FUnknown
    {
    public:
        virtual tresult setKnobMode(KnobMode mode) = 0;
        virtual tresult openHelp(TBool onlyCheck) = 0;
        virtual tresult openAboutBox(TBool onlyCheck) = 0;

        static constexpr TUID iid = {char8(0x36), char8(0x6F), char8(0x70), char8(0xF5), char8(0xF8), char8(0xF2),
                                     char8(0x47), char8(0xE6), char8(0x9C), char8(0x42), char8(0xA7), char8(0x36),
                                     char8(0x0E), char8(0x81), char8(0x3E), char8(0xD4)};
    };

    // MIDI controllers (0..127 and the numbers of EControllerNumbers) of an event bus and channel that the plug-in
    // takes as a parameter.
    class IMidiMapping : public FUnknown
    {
    public:
        virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                                    ParamID& id) = 0;

        static constexpr TUID iid = {char8(0xA8), char8(0x29), char8(0x68), char8(0x32), char8(0xA2), char8(0xAE),
                                     char8(0x46), char8(0xA0), char8(0x99), char8(0xEA), char8(0xF4), char8(0x58),
                                     char8(0xB2), char8(0x8B), char8(0xCC), char8(0xA0)};
    };

    struct UnitInfo
    {
        UnitID id;
        UnitID parentUnitId;
        String128 name;
        // kNoProgramListId when the unit has no programs.
        ProgramListID programListId;
    };

    struct ProgramListInfo
    {
        ProgramListID id;
        String128 name;
        int32 programCount;
    };

    // The plug-in's units (groups of parameters) and their program lists.
    class IUnitInfo : public FUnknown
    {
    public:
        virtual int32 getUnitCount() = 0;
        virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
        virtual int32 getProgramListCount() = 0;
        virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
        virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
        virtual UnitID getSelectedUnit() = 0;
        virtual tresult selectUnit(UnitID unitId) = 0;
        // The unit that takes the programs of that bus and channel.
        virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                     UnitID& unitId) = 0;

        static constexpr TUID iid = {char8(0x52), char8(0xFC), char8(0x27), char8(0xCD), char8(0xDE), char8(0xFC),
                                     char8(0x47), char8(0x96), char8(0xA8), char8(0xA9), char8(0x20), char8(0x1B),
                                     char8(0xA0), char8(0xB2), char8(0x7D), char8(0xC9)};
    };
} // namespace Pellam::Platform::VST3
