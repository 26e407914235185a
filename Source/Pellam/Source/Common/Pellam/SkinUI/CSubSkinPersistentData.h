#pragma once

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/TTypeInfo.h"

#include <memory>

namespace Pellam::AppEngine
{
    class CGUISubSkinLightWidget;
}

// What rebuilds a sub-skin as it was: the source it shows (a file path or PLML text) and its inner model's state.
// Saved with the outer skin's state under the element's id followed by ".persistent_data"; the inner state may hold
// the saved data of sub-skins nested in it.
class CSubSkinPersistentData : public virtual Pellam::DataModel::Objects::IDynamicPropertyValue
{
public:
    // Source types.
    static constexpr int kFile = 0;
    static constexpr int kString = 1;

    CSubSkinPersistentData();
    // The text and the state are copied.
    CSubSkinPersistentData(const CSubSkinPersistentData& other);
    CSubSkinPersistentData& operator=(const CSubSkinPersistentData&) = delete;
    ~CSubSkinPersistentData() override;

    // The value itself for its own type identifier, else null.
    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    Pellam::DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // Never: every store of the value counts as a change.
    bool IsEqual(const Pellam::DataModel::Objects::IDynamicPropertyValue& other) const override;
    const char* GetTypeName() const override;
    // "srcType" ("file" or "string"), "src", "state"; false when a write fails or the type is neither.
    bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
    // Reads over the current content: an unknown or absent "srcType" keeps the type, an absent "src" the text.
    // True when "src" and "state" were both read, else whether the stream is incremental.
    bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

    // A value of this class behind the interface, or null.
    static const CSubSkinPersistentData* From(const Pellam::DataModel::Objects::IDynamicPropertyValue& value);

    int GetSrcType() const { return m_SrcType; }
    void SetSrcType(int type) { m_SrcType = type; }
    const char* GetSrc() const { return m_Src.GetCString(); }
    void SetSrc(const char* src) { m_Src = src != nullptr ? src : ""; }
    Pellam::AppEngine::CModelState& GetState() { return *m_State; }
    const Pellam::AppEngine::CModelState& GetState() const { return *m_State; }
    // A copy of state replaces the held one (state may be the held one).
    void SetState(const Pellam::AppEngine::CModelState& state);

private:
    int m_SrcType = kFile;
    Pellam::Core::CCharString m_Src;
    // Never null.
    std::unique_ptr<Pellam::AppEngine::CModelState> m_State;
};

PELLAM_DECLARE_TYPE_INFO(::CSubSkinPersistentData);

// The ".persistent_data" property of a PLML_WIDGET: reading it captures the sub-skin's source and (when the inner
// model changed since the last read) its state; writing it switches the sub-skin to the stored source and applies
// the stored state. A stored PLML text is taken only by an element that is inline itself, and a stored file only
// inside the skin's allowed folders: anything else resets the sub-skin to the element's own source (its "src", or
// its text when inline) with an empty state and is reported as a warning in the outer skin's log, so that a shared
// preset never loads a skin of its own choosing. A value of another class (a property's default) resets the same
// way, without a warning. Owned by the outer skin model, which disconnects it before the sub-skin goes. Interface thread.
class CSubSkinPersistentWrapper : public virtual Pellam::DataModel::ICaptureCustomProperty,
                                  public virtual Pellam::Core::IDisconnect
{
public:
    // The widget is borrowed; the wrapper listens to it and to its inner model until Disconnect.
    explicit CSubSkinPersistentWrapper(Pellam::AppEngine::CGUISubSkinLightWidget* widget);
    CSubSkinPersistentWrapper(const CSubSkinPersistentWrapper&) = delete;
    CSubSkinPersistentWrapper& operator=(const CSubSkinPersistentWrapper&) = delete;
    ~CSubSkinPersistentWrapper() override;

    Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChanged; }
    const Pellam::DataModel::Objects::IDynamicPropertyValue& GetValue() const override;
    const Pellam::DataModel::Objects::IConstCustomPropertyInfo& GetInfo() const override { return m_Info; }
    const Pellam::DataModel::Objects::IConstCustomPropertyInfo& GetInfo() override { return m_Info; }
    Pellam::DataModel::Objects::CCustomPropertyInfo& GetWritableInfo() { return m_Info; }
    void Disconnect() override;
    void SetValue(const Pellam::DataModel::Objects::IDynamicPropertyValue& value) override;
    void Capture() override;
    void Release() override;
    Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
    Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
    bool IsCaptured() const override { return m_Captured; }

    // The name the warnings give; the element's id followed by ".persistent_data".
    void SetId(const char* id) { m_Id = id != nullptr ? id : ""; }
    // The inner model changed since its state was last captured.
    bool IsDirty() const { return m_Dirty; }

private:
    void OnSourceChanged() { m_ValueChanged.Notify(); }
    void OnInnerModelChanged();
    // Whether the widget may switch to the stored source; warns when not.
    bool Accepts(const CSubSkinPersistentData& data);

    Pellam::DataModel::Objects::CCustomPropertyInfo m_Info;
    Pellam::Core::CEventProvider m_ValueChanged;
    Pellam::Core::CEventProvider m_CaptureEvent;
    Pellam::Core::CEventProvider m_ReleaseEvent;
    bool m_Captured = false;
    Pellam::AppEngine::CGUISubSkinLightWidget* m_Widget;
    using Listener = Pellam::Core::TCommand<CSubSkinPersistentWrapper>;
    std::unique_ptr<Listener> m_SrcListener;
    std::unique_ptr<Listener> m_InnerListener;
    std::unique_ptr<Listener> m_ModelListener;
    // GetValue brings it up to date.
    mutable CSubSkinPersistentData m_Data;
    mutable bool m_Dirty = true;
    bool m_Restoring = false;
    Pellam::Core::CCharString m_Id;
};
