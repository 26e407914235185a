/*
 * Declares three custom actions around one kind of stored analysis, and a factory for each. The
 * first holds its custom property through a writable pointer and fills it from preset files; the
 * other two hold theirs as const and translate between a map point and parameter values, in
 * opposite directions. Each action pairs text ids with object pointers that begin as null, so the
 * ids alone say nothing about whether an object has been found. The factories are stateless and
 * hand out a new action per call.
 */
#pragma once

#include "Pellam/AppEngine/CPCADataPropertyValue.h"
#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

#include <string>
#include <vector>

namespace Pellam::DataModel
{
    // Just pointers to this class are declared below, so a forward declaration is enough; code
    // that calls its methods needs the full definition.
    class ICollection;
}

namespace Pellam::AppEngine::ModelActions
{
    // "PCAnalyze": reads the listed parameters' values from every preset file found, analyses them and stores the
    // result in a custom property, with the presets' places on the map as text, collection items and accuracy.
    class CPCAnalyzeAction : public CBaseCustomAction
    {
    public:
        explicit CPCAnalyzeAction(const Containers::IConstNamedAttributes& attributes);
        ~CPCAnalyzeAction() override = default;

        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        void ScanFolder(const std::string& root, const std::string& relative);
        void ReadFile(const std::string& root, const std::string& name);

        Core::CCharString m_PropertyId;
        Core::CCharString m_ResultsStringId;
        Core::CCharString m_WildcardsStringId;
        Core::CCharString m_AccuracyParamId;
        Core::CCharString m_CurrentFileStringId;
        Core::CCharString m_ParamIds;
        Core::CCharString m_ParamPaths;
        Core::CCharString m_FilesCollectionId;
        Core::CCharString m_ResultsCollectionId;
        // Holds pattern text itself, unlike m_WildcardsStringId, which is an id, and
        // m_WildcardsString, which points to a model object.
        std::string m_Wildcards;
        System::PathList m_Roots;

        // These pointers are borrowed: the defaulted destructor deletes none of them, so the model
        // objects must outlive their use here.
        DataModel::ICaptureCustomProperty* m_Property = nullptr;
        DataModel::ICaptureString* m_ResultsString = nullptr;
        DataModel::ICaptureString* m_CurrentFileString = nullptr;
        const DataModel::IConstCaptureString* m_WildcardsString = nullptr;
        DataModel::ICaptureParam* m_AccuracyParam = nullptr;
        DataModel::ICollection* m_FilesCollection = nullptr;
        DataModel::ICollection* m_ResultsCollection = nullptr;
        // Const parameters, so the analysis cannot change the current settings through these
        // pointers.
        std::vector<const DataModel::IConstCaptureParam*> m_Params;

        // Copy assignment of this type is deleted, so a repeated analysis has to refill the model
        // inside this object and call Update; it cannot be assigned from a fresh value.
        CPCADataPropertyValue m_Value;
        std::vector<std::string> m_Names;
        std::vector<std::string> m_Found;
        std::vector<std::string> m_FullPaths;
    };

    // "PCSynthesize": sets the listed parameters to the values interpolated at the map point read from two
    // parameters, and reports the closest analysed preset. A drag of either point parameter is one edit of all.
    class CPCSynthesizeAction : public CBaseCustomAction
    {
    public:
        explicit CPCSynthesizeAction(const Containers::IConstNamedAttributes& attributes);
        // Written out, unlike the defaulted destructors of the other two actions: this class also
        // holds commands and a capture count, which can need undoing before the object goes away.
        ~CPCSynthesizeAction() override;

        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        void OnCapture();
        void OnRelease();
        void CaptureTargets();
        void ReleaseTargets();

        Core::CCharString m_PropertyId;
        Core::CCharString m_XParamId;
        Core::CCharString m_YParamId;
        Core::CCharString m_ParamIds;
        Core::CCharString m_ClosestItemParamId;
        bool m_IgnoreLocked;
        // Const, because synthesis reads the stored analysis and leaves changing it to the
        // analysing action.
        const DataModel::IConstCaptureCustomProperty* m_Property = nullptr;
        // The point is an input here, hence the const interfaces; CPCProjectAction writes its
        // point and so holds ICaptureParam pointers.
        DataModel::IConstCaptureParam* m_X = nullptr;
        DataModel::IConstCaptureParam* m_Y = nullptr;
        DataModel::ICaptureParam* m_ClosestItem = nullptr;
        std::vector<DataModel::ICaptureParam*> m_Targets;
        // A number and not a flag, since two point parameters can be captured at overlapping
        // times. Zero means that nothing is captured.
        int m_CaptureCount = 0;
        // Both commands are members, so their addresses stay valid exactly as long as the action
        // does; nothing may call them after that.
        Core::TCommand<CPCSynthesizeAction> m_CaptureCommand;
        Core::TCommand<CPCSynthesizeAction> m_ReleaseCommand;
    };

    // "PCProject": moves the two map parameters to the point where the listed parameters' current values lie.
    class CPCProjectAction : public CBaseCustomAction
    {
    public:
        explicit CPCProjectAction(const Containers::IConstNamedAttributes& attributes);
        ~CPCProjectAction() override = default;

        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        Core::CCharString m_PropertyId;
        Core::CCharString m_XParamId;
        Core::CCharString m_YParamId;
        Core::CCharString m_ParamIds;
        const DataModel::IConstCaptureCustomProperty* m_Property = nullptr;
        DataModel::ICaptureParam* m_X = nullptr;
        DataModel::ICaptureParam* m_Y = nullptr;
        std::vector<DataModel::ICaptureParam*> m_Sources;
    };

    class CPCAnalyzeActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
        {
            // The factory keeps no pointer to the new action, so deleting it is up to the
            // receiver.
            return new CPCAnalyzeAction(attributes);
        }
    };

    class CPCSynthesizeActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
        {
            return new CPCSynthesizeAction(attributes);
        }
    };

    class CPCProjectActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
        {
            return new CPCProjectAction(attributes);
        }
    };
} // namespace Pellam::AppEngine::ModelActions
