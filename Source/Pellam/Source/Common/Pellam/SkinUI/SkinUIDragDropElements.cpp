// Drag sources and drop targets of model objects and files on any widget of a skin: the objects named by the
// widget's attributes are wired once the document is built, dragged objects travel as clipboard data, and files
// dropped from the system are loaded into an object.

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/GUIActions/CObjectClipboardActions.h"
#include "Pellam/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/Core/TIReturnCommand.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/GUI/CDragDropSourceBase.h"
#include "Pellam/GUI/CDragDropTargetBase.h"
#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/GUI/IClipboardDataReceiver.h"
#include "Pellam/GUI/IDragDropSource.h"
#include "Pellam/GUI/IDragDropTarget.h"
#include "Pellam/GUI/IWidgetBase.h"
#include "Pellam/GUI/OSXRuntime/OSXClipboardFunctions.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerialize.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/System/PathList.h"
#include "Pellam/System/PathUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <set>
#include <string>
#include <vector>

namespace Pellam::AppEngine
{
    namespace DragDropElements
    {
        using Attributes = Containers::IConstNamedAttributes;

        // The objects that drops wrote during the drag under way: a move onto a target that holds the dragged
        // object must not have the source's clean-up reset what the drop just wrote. Drags run on the interface
        // thread, one at a time, and may cross skins; the record is emptied when a drag begins and when it ends.
        class CDropWrites
        {
        public:
            // Objects are known by address alone and are not accessed through the record. Marking
            // one twice still counts as one mark.
            void Mark(const Runtime::IDynamicObject* object) { m_Written.insert(object); }
            // True once per mark.
            bool Take(const Runtime::IDynamicObject* object) { return m_Written.erase(object) != 0; }
            void Clear() { m_Written.clear(); }

        private:
            std::set<const Runtime::IDynamicObject*> m_Written;
        };

        // One record for the sources and targets of all skins, since a drag that starts in one
        // skin may be dropped in another.
        CDropWrites& DropWrites()
        {
            static CDropWrites writes;
            return writes;
        }

        // Lets go of the widget's registration before the skin model deletes the source or the target.
        class CUnregisterDragDrop : public virtual Core::ICommand
        {
        public:
            // Either pointer may be null; the connect commands below each pass just the one they
            // registered.
            CUnregisterDragDrop(GUI::IWidgetBase& widget, GUI::IDragDropSource* source, GUI::IDragDropTarget* target)
                : m_Widget(widget), m_Source(source), m_Target(target)
            {}
            void Execute() override
            {
                // The member is set to null as the pointer is handed over, so running the command
                // a second time removes nothing twice.
                if (m_Source != nullptr)
                    m_Widget.RemoveDragSource(std::exchange(m_Source, nullptr));
                if (m_Target != nullptr)
                    m_Widget.RemoveDropTarget(std::exchange(m_Target, nullptr));
            }

        private:
            // Held by reference, so the widget has to exist until the command has run.
            GUI::IWidgetBase& m_Widget;
            GUI::IDragDropSource* m_Source;
            GUI::IDragDropTarget* m_Target;
        };

        // The splits of a ';' list; an empty text has no fields.
        std::vector<std::string> Fields(const char* text, char separator = ';')
        {
            std::vector<std::string> fields;
            if (text == nullptr || text[0] == '\0')
                return fields;
            std::string current;
            for (const char* c = text; *c != '\0'; ++c)
            {
                if (*c == separator)
                {
                    // Empty fields are kept, because parallel lists are matched by position:
                    // "a;;b" gives "a", "" and "b", and "b" stays at index 2.
                    fields.push_back(current);
                    current.clear();
                }
                else
                    current += *c;
            }
            // The last field has no separator after it. A text that ends in one gets a final empty
            // field: "a;" gives "a" and "".
            fields.push_back(current);
            return fields;
        }

        // Returns a copy, so the text can outlive the attributes; an absent attribute reads as an
        // empty text.
        std::string Text(const Attributes& attributes, const char* name)
        {
            const char* value = attributes.GetValue(name);
            return value != nullptr ? value : "";
        }

        // A list shorter than the ids gives null, while an empty field gives an empty text. The
        // pointer belongs to the vector's string and is good only while that vector is unchanged.
        const char* FieldOrNull(const std::vector<std::string>& fields, std::size_t index)
        {
            return index < fields.size() ? fields[index].c_str() : nullptr;
        }

        // Only regular files within the object documents' bound load: a FIFO or a device would block or never end,
        // and a larger file is refused before it is read.
        bool IsLoadableFile(const char* path)
        {
            // The word struct is required, because stat is also the name of the function called
            // below.
            struct stat status
            {
            };
            // stat follows symbolic links, so a link is judged by the file it points to.
            if (path == nullptr || stat(path, &status) != 0)
                return false;
            // A file of exactly the maximum size is still accepted.
            return S_ISREG(status.st_mode) && status.st_size <= kMaxObjectDocumentBytes;
        }
    } // namespace DragDropElements

    // A drag source whose capture spans a whole drag.
    class CModelDragSourceCapture : public GUI::CDragDropSourceBase, public Core::CCapture
    {
    public:
        // The record is emptied and the capture taken before the base class runs, so whatever it
        // changes on starting falls within the capture. The result is the set of allowed
        // operations, 0 when no drag starts.
        int BeginDrag(const GUI::IMouseEvent& event) override
        {
            DragDropElements::DropWrites().Clear();
            Capture();
            const int allowed = CDragDropSourceBase::BeginDrag(event);
            if (allowed == 0)
            {
                // No drag follows, so no end: the dragging state goes back at once.
                CDragDropSourceBase::EndDrag(GUI::kDragDropNone);
                Release();
            }
            return allowed;
        }
        // The base class goes first: the clean-ups registered as move commands ask the record what
        // a drop wrote. Were it emptied earlier, a clean-up run from the base class would reset an
        // object that has just received data.
        void EndDrag(GUI::DragDropOperation operation) override
        {
            CDragDropSourceBase::EndDrag(operation);
            DragDropElements::DropWrites().Clear();
            Release();
        }
    };

    // A drop target whose capture spans from the drag's entry to its exit or drop; it marks the objects a drop
    // wrote for the source's clean-up.
    class CModelDropTargetCapture : public Core::CCapture, public GUI::CDragDropTargetBase
    {
    public:
        // The capture is kept even when the drag is refused here; the next DragOver, DragLeave or
        // Drop settles it.
        GUI::DragDropOperation DragEnter(const System::IClipboard& clipboard, const GUI::IMouseEvent& event,
                                         int allowed) override
        {
            Capture();
            return CDragDropTargetBase::DragEnter(clipboard, event, allowed);
        }
        // Released last, so that the base class's changes on leaving still belong to the capture.
        void DragLeave() override
        {
            CDragDropTargetBase::DragLeave();
            Release();
        }
        GUI::DragDropOperation DragOver(const System::IClipboard& clipboard, const GUI::IMouseEvent& event,
                                        int allowed) override
        {
            // Taken again on each move, because an earlier refusal may have given it up while the
            // drag stayed over the widget.
            Capture();
            const GUI::DragDropOperation operation = CDragDropTargetBase::DragOver(clipboard, event, allowed);
            // Over a place that takes nothing the capture is let go although the drag has not
            // left; the next DragOver takes it back.
            if (operation == GUI::kDragDropNone)
                Release();
            return operation;
        }
        GUI::DragDropOperation Drop(const System::IClipboard& clipboard, const GUI::IMouseEvent& event,
                                    int allowed) override
        {
            Capture();
            // The flag is up just for the base class's call, in which the receivers read the data
            // and report through MarkWritten. The capture is released after that, so the whole
            // drop lies within it.
            m_Dropping = true;
            const GUI::DragDropOperation operation = CDragDropTargetBase::Drop(clipboard, event, allowed);
            m_Dropping = false;
            Release();
            return operation;
        }

        // Receivers tell the target what they wrote while a drop runs.
        void MarkWritten(const Runtime::IDynamicObject* object)
        {
            // A read outside a drop leaves no mark; otherwise a later clean-up could take it for
            // the result of its own drag and skip the reset.
            if (m_Dropping)
                DragDropElements::DropWrites().Mark(object);
        }

    private:
        bool m_Dropping = false;
    };

    // The object receiver of a drop target, telling the target which object a drop wrote.
    class CMarkingObjectDataReceiver : public GUIActions::CObjectDataReceiver
    {
    public:
        CMarkingObjectDataReceiver(CModelDropTargetCapture& target, Runtime::IDynamicObject* object)
            : m_Target(target), m_Written(object)
        {
            // The base class loads into the object, and m_Written keeps its address for the mark.
            // Both have to name the same object, or the clean-up would spare the wrong one.
            SetObject(object);
        }
        bool ReadData(const System::IClipboard& clipboard) override
        {
            const bool read = LoadData(clipboard);
            // A failed load leaves no mark, so it does not keep the source's clean-up from
            // resetting the object.
            if (read)
                m_Target.MarkWritten(m_Written);
            return read;
        }

    private:
        CModelDropTargetCapture& m_Target;
        Runtime::IDynamicObject* m_Written;
    };

    // A file dropped from the system, loaded into an object; its path, name and root index reported.
    class CObjectFileDataReceiver : public virtual GUI::IClipboardDataReceiver
    {
    public:
        // The receiver starts without object, file types or strings; CDropTargetsConnect fills
        // them in before adding it to the target.
        CObjectFileDataReceiver(CModelDropTargetCapture& target) : m_Target(target) {}

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
        {
            return new GUI::CTypeNamesIterator({Core::CCharString(GUI::OSXGUIUtils::GetFileType())});
        }
        // The tests run from the type on the clipboard, through the file itself, to its extension.
        // Nothing is loaded here.
        bool CanRead(const System::IClipboard& clipboard) const override
        {
            if (!clipboard.HasType(GUI::OSXGUIUtils::GetFileType()))
                return false;
            const std::unique_ptr<char[]> path(DroppedPath(clipboard));
            if (path == nullptr || !DragDropElements::IsLoadableFile(path.get()))
                return false;
            // Just an empty filter or exactly "*.*" accepts all files. Within a longer list "*.*"
            // is compared as text like the other entries.
            if (m_FileTypes.empty() || m_FileTypes == "*.*")
                return true;
            const std::unique_ptr<char[]> extension(System::GetFileExtension(Core::CCharString(path.get())));
            const std::string pattern = std::string("*") + (extension != nullptr ? extension.get() : "");
            // Entries are separated by commas and compared exactly, so case and blanks count. In
            // "*.a, *.b" the second entry is " *.b" with its blank, which matches nothing, since
            // the pattern built here begins with '*'.
            for (const std::string& accepted : DragDropElements::Fields(m_FileTypes.c_str(), ','))
                if (accepted == pattern)
                    return true;
            return false;
        }
        bool ReadData(const System::IClipboard& clipboard) override
        {
            const std::unique_ptr<char[]> path(DroppedPath(clipboard));
            // The file is tested again, because it may have been replaced or have grown since
            // CanRead looked at it.
            if (path == nullptr || !DragDropElements::IsLoadableFile(path.get()) || !m_Loader.Load(path.get()))
                return false;
            // Marked as soon as the load has succeeded, since from here on the object holds the
            // dropped content.
            m_Target.MarkWritten(m_Loader.GetLoaderObject());
            if (m_PathString != nullptr || m_RootIndex != nullptr)
            {
                Core::CCharString relative(path.get());
                const int root = System::PathList::FindRoot(m_Roots, relative);
                if (m_RootIndex != nullptr)
                {
                    m_RootIndex->Capture();
                    m_RootIndex->SetValue(root);
                    m_RootIndex->Release();
                }
                if (m_PathString != nullptr)
                    m_PathString->SetValue(path.get());
            }
            if (m_NameString != nullptr)
            {
                const std::unique_ptr<char[]> name(System::GetFileNameWithoutExtension(Core::CCharString(path.get())));
                // When no name can be derived the string is emptied, so it does not go on showing
                // the name of an earlier file.
                m_NameString->SetValue(name != nullptr ? name.get() : "");
            }
            return true;
        }

        // Gives the connect command access to the loader, which has to know its object before the
        // first file is dropped.
        CObjectFileLoader& GetLoader() { return m_Loader; }
        void SetFileTypes(const char* types) { m_FileTypes = types != nullptr ? types : ""; }
        // Roots are separated by ',' because ';' already separates the objects: in "a,b;c" the
        // first object has the roots a and b, the second has c.
        void SetRoots(const char* roots) { System::PathList::Parse(m_Roots, roots, ','); }
        void SetRootIndex(DataModel::ICaptureParam* index) { m_RootIndex = index; }
        void SetPathString(DataModel::ICaptureString* string) { m_PathString = string; }
        void SetNameString(DataModel::ICaptureString* string) { m_NameString = string; }

    private:
        // The caller owns the returned characters and frees them as an array, hence the
        // unique_ptr<char[]> at both calls. Null when the clipboard yields no file.
        static char* DroppedPath(const System::IClipboard& clipboard)
        {
            char* path = nullptr;
            return GUI::OSXGUIUtils::GetFile(clipboard, path) ? path : nullptr;
        }

        CModelDropTargetCapture& m_Target;
        CObjectFileLoader m_Loader;
        std::string m_FileTypes;
        System::PathList m_Roots;
        // These pointers are not owned here; a null one means that its value is not reported.
        DataModel::ICaptureString* m_PathString = nullptr;
        DataModel::ICaptureString* m_NameString = nullptr;
        DataModel::ICaptureParam* m_RootIndex = nullptr;
    };

    // After a completed move: the dragged object back to its default, the model disabled meanwhile; an object that
    // a drop of this skin has just written keeps what it received.
    class CCleanupCb : public virtual Core::ICommand
    {
    public:
        CCleanupCb(Runtime::IDynamicObject* object, ISkinModel& model) : m_Object(object), m_Model(model)
        {}
        void Execute() override
        {
            // Take also removes the mark. Moving A onto a target that holds A marks A, so A keeps
            // the dropped data. Moving A onto B marks only B, so A is reset, and the mark of B
            // goes when the drag ends.
            if (m_Object == nullptr || DragDropElements::DropWrites().Take(m_Object))
                return;
            // The earlier state is remembered, so a model that was already disabled stays disabled
            // after the reset.
            const bool enabled = m_Model.IsEnabled();
            m_Model.SetEnabled(false);
            DataModel::ResetToDefaults(*m_Object);
            if (enabled)
                m_Model.SetEnabled(true);
        }

    private:
        Runtime::IDynamicObject* m_Object;
        ISkinModel& m_Model;
    };

    // The drag source's objects, found once the document is built: a provider and a clean-up per object.
    class CDragSourcesConnect : public Core::TIReturnCommand<bool>
    {
    public:
        // The texts are copied because Execute runs at link time, when the attributes passed here
        // may be gone. Source, handler and widget are kept by reference and must still exist then.
        CDragSourcesConnect(CModelDragSourceCapture& source, CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                            const Containers::IConstNamedAttributes& attributes)
            : m_Ids(DragDropElements::Text(attributes, "drag_source_ids")),
              m_ApplicativeTypes(DragDropElements::Text(attributes, "drag_applicative_types")),
              m_Context(DragDropElements::Text(attributes, "drag_context")), m_Source(source), m_Handler(handler),
              m_Widget(widget)
        {}

        // A bad id does not stop the others: the result becomes false, but the loop goes on and
        // the widget still gets a source with the objects that could be used.
        bool Execute() override
        {
            using namespace DragDropElements;
            CSkinModelFactory& factory = m_Handler.GetModelFactory();
            ISkinModel& model = m_Handler.GetSkinUI()->GetSkinModel();
            const std::vector<std::string> ids = Fields(m_Ids.c_str());
            const std::vector<std::string> types = Fields(m_ApplicativeTypes.c_str());
            bool ok = true;
            // Only separators name nothing either.
            if (std::none_of(ids.begin(), ids.end(), [](const std::string& id) { return !id.empty(); }))
            {
                Log("drag_source_ids string is empty");
                ok = false;
            }
            // The index counts empty fields too, because it also selects the applicative type:
            // with ids "a;;b" and types "x;;y", b gets y.
            for (std::size_t index = 0; index < ids.size(); ++index)
            {
                if (ids[index].empty())
                    continue;
                Runtime::IDynamicObject* object =
                    factory.GetObjectsDictionary()->GetObject<Runtime::IDynamicObject>(ids[index].c_str(), true);
                if (object == nullptr)
                {
                    ok = false;
                    continue;
                }
                // The provider has to turn the object into clipboard data, so one that cannot be
                // serialized is refused here rather than during a drag.
                if (Runtime::GetInterfaceOf<Serialization::IValueSerialize>(*object) == nullptr)
                {
                    Log(ids[index] + ": cannot use as drag source, object is not serializable.");
                    ok = false;
                    continue;
                }
                auto* provider = new CObjectDataProvider();
                model.AddDisconnectable(provider, 1);
                provider->SetContext(m_Context.c_str());
                // Null when the list of types is shorter than the list of ids.
                provider->SetApplicativeType(FieldOrNull(types, index));
                provider->SetObject(object);
                // The call stands to the left of ok so that an earlier failure cannot skip it.
                ok = m_Source.AddDataProvider(*provider) && ok;
                // Each object has its own clean-up, so after a move of several objects those a
                // drop has just written are kept while the others are reset.
                auto* cleanup = new CCleanupCb(object, model);
                model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(cleanup));
                m_Source.AddMoveCommand(cleanup);
            }
            // When the widget refuses the source there is no registration to undo, so no
            // disconnect command is added.
            if (!m_Widget.AddDragSource(&m_Source))
                return false;
            // The null target limits this command to the source; a drop target on the same widget
            // has its own.
            m_Handler.GetSkinUI()->AddDisconnectCommand(
                new DragDropElements::CUnregisterDragDrop(m_Widget, &m_Source, nullptr));
            return ok;
        }

    private:
        void Log(const std::string& text) const
        {
            // Without a log the message is dropped; the caller still reports the failure through
            // its result.
            if (Core::IMessageLog* log = m_Handler.GetLog())
                log->LogMessage(0, text.c_str(), 0);
        }

        std::string m_Ids;
        std::string m_ApplicativeTypes;
        std::string m_Context;
        CModelDragSourceCapture& m_Source;
        CSkinUIElementsHandler& m_Handler;
        GUI::IWidgetBase& m_Widget;
    };

    // The drop target's objects, found once the document is built: an object receiver per object and, for the
    // ids with file types, a file receiver.
    class CDropTargetsConnect : public Core::TIReturnCommand<bool>
    {
    public:
        // Copied for the same reason as in CDragSourcesConnect. Apart from the context, which is
        // one text for all objects, these are ';' lists matched by position with the ids.
        CDropTargetsConnect(CModelDropTargetCapture& target, CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                            const Containers::IConstNamedAttributes& attributes)
            : m_Ids(DragDropElements::Text(attributes, "drop_target_ids")),
              m_FileTypes(DragDropElements::Text(attributes, "drop_file_types")),
              m_ApplicativeTypes(DragDropElements::Text(attributes, "drop_applicative_types")),
              m_Context(DragDropElements::Text(attributes, "drop_context")),
              m_NameIds(DragDropElements::Text(attributes, "dropped_file_name_string_ids")),
              m_PathIds(DragDropElements::Text(attributes, "dropped_file_path_string_ids")),
              m_Roots(DragDropElements::Text(attributes, "dropped_file_root_paths")), m_Target(target),
              m_Handler(handler), m_Widget(widget)
        {}

        // Unlike the drag source, a list without ids is not reported as an error: the target is
        // then registered without receivers.
        bool Execute() override
        {
            using namespace DragDropElements;
            CSkinModelFactory& factory = m_Handler.GetModelFactory();
            IAppObjectsDictionary* objects = factory.GetObjectsDictionary();
            ISkinModel& model = m_Handler.GetSkinUI()->GetSkinModel();
            const std::vector<std::string> ids = Fields(m_Ids.c_str());
            const std::vector<std::string> types = Fields(m_ApplicativeTypes.c_str());
            const std::vector<std::string> fileTypes = Fields(m_FileTypes.c_str());
            const std::vector<std::string> names = Fields(m_NameIds.c_str());
            const std::vector<std::string> paths = Fields(m_PathIds.c_str());
            const std::vector<std::string> roots = Fields(m_Roots.c_str());
            bool ok = true;
            // With ids "a;b" and file types ";*.x", a takes only dragged objects, while b takes
            // objects and files.
            for (std::size_t index = 0; index < ids.size(); ++index)
            {
                if (ids[index].empty())
                    continue;
                Runtime::IDynamicObject* object = objects->GetObject<Runtime::IDynamicObject>(ids[index].c_str(), true);
                if (object == nullptr)
                {
                    ok = false;
                    continue;
                }
                // Dropped data is read into the object, so it has to be deserializable; the drag
                // source asks for the opposite ability.
                if (Runtime::GetInterfaceOf<Serialization::IValueDeSerialize>(*object) == nullptr)
                {
                    Log(ids[index] + ": cannot use as drop target, object is not deserializable.");
                    ok = false;
                    continue;
                }
                auto* receiver = new CMarkingObjectDataReceiver(m_Target, object);
                model.AddDisconnectable(receiver, 1);
                receiver->SetContext(m_Context.c_str());
                receiver->SetApplicativeType(FieldOrNull(types, index));
                DataModel::ICaptureParam* alive = objects->GetObject<DataModel::ICaptureParam>("alive", true);
                receiver->SetAliveParameter(alive);
                ok = m_Target.AddReceiver(receiver, GUI::kDragDropCopy | GUI::kDragDropMove) && ok;

                // An object without file types is finished at this point; its object receiver is
                // already in place.
                const char* accepted = FieldOrNull(fileTypes, index);
                if (accepted == nullptr || accepted[0] == '\0')
                    continue;
                auto* files = new CObjectFileDataReceiver(m_Target);
                // The adapter leaves the deletion to the model, so the target merely refers to the
                // receiver.
                model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<CObjectFileDataReceiver>(files));
                // The loader gets the same type, alive parameter and object as the object
                // receiver, so a dropped file ends up where a dragged object would.
                files->GetLoader().SetApplicativeType(FieldOrNull(types, index));
                files->GetLoader().SetAliveParameter(alive);
                files->GetLoader().SetLoaderObject(object);
                files->SetFileTypes(accepted);
                // An empty or missing field leaves the string unset, and ReadData then reports no
                // name; the path below is treated alike.
                if (const char* name = FieldOrNull(names, index); name != nullptr && name[0] != '\0')
                    files->SetNameString(objects->GetObject<DataModel::ICaptureString>(name, true));
                if (const char* path = FieldOrNull(paths, index); path != nullptr && path[0] != '\0')
                    files->SetPathString(objects->GetObject<DataModel::ICaptureString>(path, true));
                if (const char* root = FieldOrNull(roots, index); root != nullptr && root[0] != '\0')
                    files->SetRoots(root);
                // Files are taken as copies only, whereas the object receiver above accepts a copy
                // or a move.
                ok = m_Target.AddReceiver(files, GUI::kDragDropCopy) && ok;
            }
            // A refusal ends here without a disconnect command, as for the drag source.
            if (!m_Widget.AddDropTarget(&m_Target))
                return false;
            m_Handler.GetSkinUI()->AddDisconnectCommand(
                new DragDropElements::CUnregisterDragDrop(m_Widget, nullptr, &m_Target));
            return ok;
        }

    private:
        void Log(const std::string& text) const
        {
            if (Core::IMessageLog* log = m_Handler.GetLog())
                log->LogMessage(0, text.c_str(), 0);
        }

        std::string m_Ids;
        std::string m_FileTypes;
        std::string m_ApplicativeTypes;
        std::string m_Context;
        std::string m_NameIds;
        std::string m_PathIds;
        std::string m_Roots;
        CModelDropTargetCapture& m_Target;
        CSkinUIElementsHandler& m_Handler;
        GUI::IWidgetBase& m_Widget;
    };

    namespace DragDropElements
    {
        // These getters are free functions because ExposeState takes plain function pointers with
        // the object as argument.
        bool IsSourceDragging(CModelDragSourceCapture& source)
        {
            return source.IsDragging();
        }
        int GetSourceOperation(CModelDragSourceCapture& source)
        {
            return static_cast<int>(source.GetOperation());
        }
        bool IsTargetDropping(CModelDropTargetCapture& target)
        {
            // Follows the drag being over the target, not the moment of the drop, so ".dropping"
            // is already on while the drag hovers.
            return target.IsDragOver();
        }
        int GetTargetOperation(CModelDropTargetCapture& target)
        {
            // The operation is passed on as a number so that it fits a parameter.
            return static_cast<int>(target.GetOperation());
        }

        // A read-only parameter "<id><suffix>" over a getter of the source or target, when the filter accepts it.
        template <class Object, class V>
        bool ExposeState(ISkinModel& model, ISkinModelExposure* filter, const char* id, const char* suffix,
                         Object& object, V (*getter)(Object&), Core::IEventProvider& event, int type)
        {
            // The id "pad" with the suffix ".dragging" gives "pad.dragging".
            const std::string fullId = std::string(id) + suffix;
            // A state that is not exposed counts as success, so that the chained calls in
            // ReadDragDropAttributes go on to the next one. Without a filter nothing is exposed.
            if (filter == nullptr || !filter->IsExposed(fullId.c_str()))
                return true;
            // The wrapper stores the addresses of the object and of its event, so both must live
            // as long as the parameter is used.
            auto* wrapper = new TConstSettingParam<Object, V>(&object, getter, &event);
            DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
            info.SetName(fullId.c_str());
            info.SetMin(0.0);
            // Type 0 goes with the two bool getters and ranges from 0 to 1; type 1 goes with the
            // two operation getters and ranges up to 4.
            info.SetMax(type == 0 ? 1.0 : 4.0);
            info.SetDefault(0.0);
            info.SetType(type);
            return model.AddConstParam(fullId.c_str(), static_cast<DataModel::IConstCaptureParam*>(wrapper), filter, 1);
        }
    } // namespace DragDropElements

    // Source and target are created at once, so their states can be exposed while the document is
    // being read. The objects they serve are looked up later by the link commands, so an id may
    // name an object that comes further down.
    bool CSkinUIElementsHandler::ReadDragDropAttributes(GUI::IWidgetBase& widget, const Attributes& attributes,
                                                        Graphics::I2DGraphics* dragImage)
    {
        using namespace DragDropElements;
        ISkinUI* skinUI = GetSkinUI();
        // Without a skin interface there is nothing to attach to, which does not count as a
        // failure.
        if (skinUI == nullptr)
            return true;
        ISkinModel& model = skinUI->GetSkinModel();
        CSkinModelFactory& factory = GetModelFactory();
        ISkinModelExposure* filter = factory.GetRequiredFilter();
        const char* id = attributes.GetValue("id");
        // The exposed states are named after the widget's id. A widget without one can still drag
        // and drop, but exposes none of them.
        const bool hasId = id != nullptr && id[0] != '\0';
        bool ok = true;
        if (const char* ids = attributes.GetValue("drag_source_ids"); ids != nullptr && ids[0] != '\0')
        {
            auto* source = new CModelDragSourceCapture();
            model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<CModelDragSourceCapture>(source));
            // When the attribute is absent the source keeps its own default; when it is present
            // but empty, no operation is allowed.
            if (const char* words = attributes.GetValue("drag_operations"))
            {
                int operations = 0;
                // "Copy;MOVE" allows copy and move. An unknown word adds nothing, and neither does
                // a known one with a blank beside it.
                for (std::string word : Fields(words))
                {
                    // The character goes in as unsigned char because tolower is undefined for
                    // negative values other than EOF, which plain char can produce for non-ASCII
                    // bytes.
                    std::transform(word.begin(), word.end(), word.begin(),
                                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                    operations |= word == "copy" ? GUI::kDragDropCopy
                                  : word == "move" ? GUI::kDragDropMove
                                  : word == "link" ? GUI::kDragDropLink
                                                   : 0;
                }
                source->SetAllowedOperations(operations);
            }
            source->SetDragImage(dragImage);
            skinUI->AddCapture(source);
            // The command keeps references to this handler and to the widget, so both have to last
            // until the link commands have run.
            factory.AddLinkCommand(new CDragSourcesConnect(*source, *this, widget, attributes));
            if (hasId)
                ok = factory.ExposeEnabled(*source, attributes, "drag_") &&
                     ExposeState(model, filter, id, ".dragging", *source, &IsSourceDragging,
                                 source->GetDraggingChangedEvent(), 0) &&
                     ExposeState(model, filter, id, ".drag_operation", *source, &GetSourceOperation,
                                 source->GetOperationChangedEvent(), 1);
        }
        // Here the attribute only has to be present, even if empty, while drag_source_ids must
        // hold some text.
        if (attributes.GetValue("drop_target_ids") != nullptr)
        {
            auto* target = new CModelDropTargetCapture();
            model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<CModelDropTargetCapture>(target));
            skinUI->AddCapture(target);
            factory.AddLinkCommand(new CDropTargetsConnect(*target, *this, widget, attributes));
            // The earlier result stands last in the chain: a failure on the source side is kept,
            // yet does not prevent the target's states from being exposed.
            if (hasId)
                ok = factory.ExposeEnabled(*target, attributes, "drop_") &&
                     ExposeState(model, filter, id, ".dropping", *target, &IsTargetDropping,
                                 target->GetDragOverChangedEvent(), 0) &&
                     ExposeState(model, filter, id, ".drop_operation", *target, &GetTargetOperation,
                                 target->GetOperationChangedEvent(), 1) &&
                     ok;
        }
        // Covers the exposure of the states only. Ids that cannot be found or used show up later,
        // in the results of the link commands.
        return ok;
    }
} // namespace Pellam::AppEngine
