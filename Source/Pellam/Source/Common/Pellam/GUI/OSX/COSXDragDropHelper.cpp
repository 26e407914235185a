/*
 * Runs both ends of native drag and drop for one widget. On the way out, a press remembers a
 * source, a drag past the threshold starts an AppKit session with two run-time Objective-C
 * objects, and those objects call back for the allowed operations, the data and the end. On the
 * way in, each dragging-destination message is turned into a clipboard, a mouse event and an
 * offered mask, then passed to the target under the mouse, with one current target kept so that
 * enter and leave calls pair up. The session objects hold bare pointers, so ReleaseSessionObjects
 * has to clear them before the helper or the dragged source goes away.
 */
#include "Pellam/GUI/OSX/COSXDragDropHelper.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/GUI/IDragDropSource.h"
#include "Pellam/GUI/IDragDropTarget.h"
#include "Pellam/GUI/OSX/COSXDropMouseEvent.h"
#include "Pellam/GUI/OSX/OSXCoordinates.h"
#include "Pellam/GUI/OSX/OSXDragOperations.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Pellam/Graphics/I2DGraphics.h"
#include "Pellam/Graphics/IAdaptedDrawSurface.h"
#include "Pellam/System/CClipboard.h"
#include "Pellam/System/PasteboardTypes.h"
#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/NSImage.h"
#include "Platform/AppKit/NSPasteboard.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/CoreGraphics/CGContext.h"
#include "Platform/ObjC/Runtime.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;

        // The variable names tie together the builders below, the functions that read the
        // variables, and OnMouseDrag and ReleaseSessionObjects, which spell the same names as
        // literals. A name changed in only one of these places would no longer find its variable.
        constexpr const char* kSourceClassName = "ObjCDraggingSourceClass";
        constexpr const char* kSourceHelperVariable = "ObjCDraggingSourceClass_source";
        constexpr const char* kSourceMaskVariable = "ObjCDraggingSourceClass_allowedOperations";
        constexpr const char* kProviderClassName = "ObjCDataProviderClass";
        constexpr const char* kProviderVariable = "ObjCDataProviderClass_provider";

        void* ReadSessionVariable(id object, const char* name)
        {
            // Starts as null so that callers get null when the runtime finds no such variable, the
            // same answer as for a variable that has been unhooked.
            void* value = nullptr;
            ObjC::object_getInstanceVariable(object, name, &value);
            return value;
        }

        // Tells the system what the drag allows, in every dragging context alike. The mask was
        // stored by OnMouseDrag, already in native form; an object without one allows nothing.
        unsigned int SourceOperationMask(id self, SEL, id, int)
        {
            const auto* mask = static_cast<const unsigned int*>(ReadSessionVariable(self, kSourceMaskVariable));
            return mask != nullptr ? *mask : 0;
        }

        void SourceSessionPoint(id, SEL, id, NSPoint) {}

        void SourceSessionEnded(id self, SEL, id, NSPoint, unsigned int operation)
        {
            // The variable is null once ReleaseSessionObjects has run, so an end that arrives
            // after the helper is destroyed or the source removed stops here instead of calling
            // into a dead object.
            if (auto* helper =
                    static_cast<Private::COSXDragDropHelper*>(ReadSessionVariable(self, kSourceHelperVariable)))
                helper->OnDraggingSessionEnded(operation);
        }

        // Answering NO lets the system narrow the source mask by the modifier keys held.
        // COSXDropMouseEvent::IsModifierKeyDown reads the keys back from that narrowed mask, so
        // for drags started here it depends on this answer.
        BOOL SourceIgnoresModifierKeys(id, SEL, id)
        {
            return ObjC::NO;
        }

        void SourceDealloc(id self, SEL selector)
        {
            // The mask is the one thing the object owns: OnMouseDrag allocates it and nothing else
            // frees it. The helper pointer is only borrowed and is left alone.
            delete static_cast<unsigned int*>(ReadSessionVariable(self, kSourceMaskVariable));
            ObjC::object_setInstanceVariable(self, kSourceMaskVariable, nullptr);
            // The call to super starts from the class built here, not from the object's own class,
            // so it would still go to the right parent if the object's class were a subclass. It
            // comes last because the inherited dealloc gives back the object's memory, variables
            // included.
            const Class cls = GetDraggingSourceClass();
            const Class superclass = cls != nullptr ? ObjC::class_getSuperclass(cls) : nullptr;
            if (superclass != nullptr && ObjC::class_respondsToSelector(superclass, selector) != ObjC::NO)
                ObjC::SendSuper<void>(self, cls, selector);
        }

        void BuildDraggingSourceClass(Class cls)
        {
            AddProtocol(cls, "NSDraggingSource");
            AddPointerIvar(cls, kSourceHelperVariable, "^v");
            // A pointer to the mask on the heap, as wide as a pointer.
            AddPointerIvar(cls, kSourceMaskVariable, "I");
            ObjC::AddMethod(cls, ObjC::sel_registerName("draggingSession:sourceOperationMaskForDraggingContext:"),
                            &SourceOperationMask);
            // The begin and move messages have the same signature and need no reaction, so one
            // empty function serves both.
            ObjC::AddMethod(cls, ObjC::sel_registerName("draggingSession:willBeginAtPoint:"), &SourceSessionPoint);
            ObjC::AddMethod(cls, ObjC::sel_registerName("draggingSession:movedToPoint:"), &SourceSessionPoint);
            ObjC::AddMethod(cls, ObjC::sel_registerName("draggingSession:endedAtPoint:operation:"),
                            &SourceSessionEnded);
            AddBoolObjectMethod(cls, ObjC::sel_registerName("ignoreModifierKeysForDraggingSession:"),
                                &SourceIgnoresModifierKeys);
            AddVoidMethod(cls, ObjC::sel_registerName("dealloc"), &SourceDealloc);
        }

        // Called when a receiver asks for the data of a type that the drag has only promised. The
        // dragged source itself is the provider, so the data is produced at this moment and not
        // when the drag starts.
        void ProvideData(id self, SEL, id pasteboard, id, id type)
        {
            auto* board = AppKit::NSObjectCast<AppKit::NSPasteboard>(pasteboard);
            auto* name = AppKit::NSObjectCast<AppKit::NSString>(type);
            auto* provider = static_cast<IClipboardDataProvider*>(ReadSessionVariable(self, kProviderVariable));
            // A null provider means that the session was unhooked; the late request is then left
            // unanswered and the receiver gets no data for the type.
            if (board == nullptr || name == nullptr || provider == nullptr)
                return;
            System::CClipboard clipboard(board);
            // The source knows types by the names its iterator lists, so the system's name is
            // mapped back first. A type with no such mapping is passed on under its pasteboard
            // name.
            Core::CCharString typeName(System::GetTypeNameFromPasteboardType(name), true);
            if (typeName.GetLength() == 0)
                typeName = name->UTF8String();
            provider->WriteData(clipboard, typeName.GetCString());
        }

        // Nothing is freed here: the helper holds its own reference to the provider object and
        // gives it up in ReleaseSessionObjects.
        void ProviderFinished(id, SEL, id) {}

        void BuildDataProviderClass(Class cls)
        {
            AddProtocol(cls, "NSPasteboardItemDataProvider");
            AddPointerIvar(cls, kProviderVariable, "^{IClipboardDataProvider=^^?}");
            ObjC::AddMethod(cls, ObjC::sel_registerName("pasteboard:item:provideDataForType:"), &ProvideData);
            AddVoidObjectMethod(cls, ObjC::sel_registerName("pasteboardFinishedWithDataProvider:"), &ProviderFinished);
        }
    } // namespace

    Class GetDraggingSourceClass()
    {
        return GetFixedClass(kSourceClassName, &BuildDraggingSourceClass);
    }

    Class GetDataProviderClass()
    {
        return GetFixedClass(kProviderClassName, &BuildDataProviderClass);
    }
} // namespace Pellam::GUI::OSXGUIUtils

namespace Pellam::GUI::Private
{
    namespace
    {
        namespace AppKit = Platform::AppKit;
        namespace ObjC = Platform::ObjC;
        using Platform::ObjC::BOOL;
        using Platform::ObjC::Class;
        using Platform::ObjC::id;
        using Platform::ObjC::SEL;

        // A press moved by at most this many pixels on both axes is still a click.
        constexpr std::int64_t kDragThreshold = 2;

        // The system's names of the types an iterator lists (deleted here), autoreleased; null for no iterator.
        AppKit::NSArray* NativeDragTypesOf(Containers::IConstValueIterator<const char*>* types)
        {
            // Null and an empty array are different answers: null means there was no iterator,
            // empty means that none of its names could be turned into a pasteboard type.
            // OnMouseDrag refuses to start on either.
            if (types == nullptr)
                return nullptr;
            std::vector<AppKit::NSObject*> names;
            ForEachTypeName(types, [&](const char* type) {
                if (AppKit::NSString* name = System::MakePasteboardType(type))
                    names.push_back(name);
            });
            AppKit::NSArray* array = AppKit::NSArray::Create(names);
            // The array keeps its own references, so the ones from making the names are given up
            // here. The array is autoreleased, which is why the callers open a CAutoreleasePool
            // first.
            for (AppKit::NSObject* name : names)
                AppKit::NSRelease(name);
            return static_cast<AppKit::NSArray*>(array->autorelease());
        }

        // Copies the names into strings that stay valid after the array is gone, so
        // RemoveDropTarget can compare them and register them again after it has cleared the
        // view's list. A null array gives an empty list.
        std::vector<std::string> DragTypeTexts(const AppKit::NSArray* array)
        {
            std::vector<std::string> texts;
            for (std::size_t index = 0; array != nullptr && index < array->count(); ++index)
                if (const auto* text = AppKit::NSObjectCast<AppKit::NSString>(array->objectAtIndex(index)))
                    texts.push_back(text->GetText());
            return texts;
        }

        AppKit::NSArray* DragTypeArray(const std::vector<std::string>& texts)
        {
            std::vector<AppKit::NSObject*> names;
            for (const std::string& text : texts)
                names.push_back(AppKit::NSString::Create(text));
            AppKit::NSArray* array = AppKit::NSArray::Create(names);
            for (AppKit::NSObject* name : names)
                AppKit::NSRelease(name);
            return static_cast<AppKit::NSArray*>(array->autorelease());
        }

        // The implementation of a dragging-destination message that the view's class inherits: the first class up
        // the chain whose method is not the one the view's own class runs. Answers none when there is no such
        // method.
        template <class R> R SendInheritedDragging(id view, SEL selector, id info, R none)
        {
            // The lookup begins at the object's actual class, which may be a subclass that merely
            // inherits the dragging method. Comparing implementations rather than classes copes
            // with that.
            const Class own = ObjC::object_getClass(view);
            const ObjC::Method ownMethod = own != nullptr ? ObjC::class_getInstanceMethod(own, selector) : nullptr;
            if (ownMethod == nullptr)
                return none;
            const ObjC::IMP ownCode = ObjC::method_getImplementation(ownMethod);
            // With classes A, B and C, each the parent of the one before, and a view of class A
            // that inherits B's method, the code found for A is B's. The first step sees the same
            // code in B and moves on; the second compares C's and, if it differs, sends to super
            // as seen from B. Sending to super from A would run B's method again, and if that
            // method leads back here the calls would never end.
            for (Class cls = own; cls != nullptr;)
            {
                const Class superclass = ObjC::class_getSuperclass(cls);
                const ObjC::Method inherited =
                    superclass != nullptr ? ObjC::class_getInstanceMethod(superclass, selector) : nullptr;
                // The method lookup already searches all ancestors, so a miss here means that no
                // class further up has the method either.
                if (inherited == nullptr)
                    return none;
                if (ObjC::method_getImplementation(inherited) != ownCode)
                    return ObjC::SendSuper<R>(view, cls, selector, info);
                cls = superclass;
            }
            return none;
        }

        // The same walk as SendInheritedDragging for a message without an answer, since a void
        // result has no fallback value to return.
        void SendInheritedDraggingExited(id view, id info)
        {
            const Class own = ObjC::object_getClass(view);
            const SEL selector = ObjC::sel_registerName("draggingExited:");
            const ObjC::Method ownMethod = own != nullptr ? ObjC::class_getInstanceMethod(own, selector) : nullptr;
            if (ownMethod == nullptr)
                return;
            const ObjC::IMP ownCode = ObjC::method_getImplementation(ownMethod);
            for (Class cls = own; cls != nullptr; cls = ObjC::class_getSuperclass(cls))
            {
                const Class superclass = ObjC::class_getSuperclass(cls);
                const ObjC::Method inherited =
                    superclass != nullptr ? ObjC::class_getInstanceMethod(superclass, selector) : nullptr;
                if (inherited == nullptr)
                    return;
                if (ObjC::method_getImplementation(inherited) != ownCode)
                {
                    ObjC::SendSuper<void>(view, cls, selector, info);
                    return;
                }
            }
        }

        // A 32-bit picture of the graphics at its size, with one reference for the caller; nil when empty or too
        // large.
        AppKit::NSImage* MakeDragImage(const Graphics::I2DGraphics& image)
        {
            const Core::C2DSize size = image.GetSize();
            if (size.width <= 0 || size.height <= 0)
                return nullptr;
            AppKit::NSBitmapImageRep* bitmap = AppKit::NSBitmapImageRep::Create(
                AppKit::NSSize{static_cast<AppKit::CGFloat>(size.width), static_cast<AppKit::CGFloat>(size.height)}, 1);
            if (bitmap == nullptr)
                return nullptr;
            // The bitmap's space grows upwards; graphics draw from the top left.
            Platform::CoreGraphics::CGContextRef context = bitmap->GetContext();
            // With a height of 20, a point drawn at y = 0 lands at 20 in the bitmap and one at y =
            // 20 lands at 0, so the picture comes out upright. The translation must come before
            // the scaling; the other way round the image would be moved out of the bitmap.
            Platform::CoreGraphics::CGContextTranslateCTM(context, 0, static_cast<AppKit::CGFloat>(size.height));
            Platform::CoreGraphics::CGContextScaleCTM(context, 1, -1);
            const std::unique_ptr<Graphics::IAdaptedDrawSurface> surface(
                Graphics::CreateAdaptedSurface(context, size.width, size.height));
            if (surface != nullptr)
            {
                image.Draw(*surface);
                // The surface is detached from the context before both go out of use; the context
                // belongs to the bitmap, which lives on inside the picture.
                surface->Detach();
            }
            AppKit::NSImage* picture = AppKit::NSImage::Create();
            picture->addRepresentation(bitmap);
            // The picture holds its own reference to the bitmap after addRepresentation, so the
            // one from creating it is given up.
            AppKit::NSRelease(bitmap);
            return picture;
        }
    } // namespace

    // What one destination message offers to a target, gathered once on the stack of the handler.
    // The constructor uses the dragging information without a check, so handlers create it only
    // after DragPasteboardOf has returned a pasteboard, which proves that the information is
    // there. The event reports no button as down.
    struct COSXDragDropHelper::CDropContext
    {
        CDropContext(id info, id view, AppKit::NSPasteboard* pasteboard)
            : m_Event(info, view, false), m_Position(m_Event.GetPosition()), m_Clipboard(pasteboard),
              m_Offered(OSXGUIUtils::FromNativeSourceMask(
                  AppKit::NSObjectCast<AppKit::NSDraggingInfo>(info)->draggingSourceOperationMask()))
        {}

        // The order of these members matters: they are initialised in the order declared, and
        // m_Position is computed from m_Event.
        COSXDropMouseEvent m_Event;
        Core::C2DPoint m_Position;
        System::CClipboard m_Clipboard;
        int m_Offered;
    };

    namespace
    {
        // The drag pasteboard of the dragging information; null when info is none.
        AppKit::NSPasteboard* DragPasteboardOf(id info)
        {
            const auto* dragging = AppKit::NSObjectCast<AppKit::NSDraggingInfo>(info);
            return dragging != nullptr ? dragging->draggingPasteboard() : nullptr;
        }
    } // namespace

    COSXDragDropHelper::~COSXDragDropHelper()
    {
        ReleaseSessionObjects();
    }

    bool COSXDragDropHelper::AddDragSource(IDragDropSource* source)
    {
        return m_DragDrop.AddDragSource(source);
    }

    bool COSXDragDropHelper::RemoveDragSource(IDragDropSource* source)
    {
        // The list is looked at after the removal, whatever the answer was. A source that is still
        // listed keeps its press and its session; one that is no longer listed is forgotten even
        // if this call removed nothing.
        const bool removed = m_DragDrop.RemoveDragSource(source);
        const std::vector<IDragDropSource*>& sources = m_DragDrop.GetDragSources();
        if (std::find(sources.begin(), sources.end(), source) != sources.end())
            return removed;
        // The source may go now: nothing may reach it through the press, the session's end or a late read.
        if (m_PendingSource == source)
            m_PendingSource = nullptr;
        if (m_SessionDragSource == source)
            ReleaseSessionObjects();
        return removed;
    }

    bool COSXDragDropHelper::AddDropTarget(IDragDropTarget* target)
    {
        // The types are registered without regard to the result, and registering does nothing
        // while there is no view. SetNativeView catches up for targets added before the view was
        // set.
        const bool added = m_DragDrop.AddDropTarget(target);
        RegisterTypesOf(target);
        return added;
    }

    // Withdrawing types takes a detour because the view's list does not say which target wanted
    // which type. If the view has A, B and C, the removed target takes A and B, and a remaining
    // one takes B, then C is left after the erase and the last loop brings B back. Types
    // registered on the view by others survive in the same way.
    bool COSXDragDropHelper::RemoveDropTarget(IDragDropTarget* target)
    {
        if (!m_DragDrop.RemoveDropTarget(target))
            return false;
        const std::vector<IDragDropTarget*>& targets = m_DragDrop.GetDropTargets();
        // The current target is dropped without a DragLeave, so a target being removed gets no
        // further call about the drag.
        if (m_DropTargets.GetCurrentTarget() == target &&
            std::find(targets.begin(), targets.end(), target) == targets.end())
            m_DropTargets.SetCurrentTarget(nullptr);
        auto* view = AppKit::NSObjectCast<AppKit::NSView>(m_View);
        if (view == nullptr)
            return true;
        const OSXGUIUtils::CAutoreleasePool pool;
        // Read before unregisterDraggedTypes, which empties the view's whole list.
        std::vector<std::string> rest = DragTypeTexts(view->registeredDraggedTypes());
        const std::vector<std::string> withdrawn =
            target != nullptr ? DragTypeTexts(NativeDragTypesOf(target->CreateSupportedTypesIterator()))
                              : std::vector<std::string>();
        std::erase_if(rest, [&](const std::string& type) {
            return std::find(withdrawn.begin(), withdrawn.end(), type) != withdrawn.end();
        });
        view->unregisterDraggedTypes();
        view->registerForDraggedTypes(DragTypeArray(rest));
        for (IDragDropTarget* remaining : targets)
            RegisterTypesOf(remaining);
        return true;
    }

    // Setting the same view again does nothing. A new view gets the types of every target already
    // added; nil only stops the helper from using the old one.
    void COSXDragDropHelper::SetNativeView(id view)
    {
        if (view == m_View)
            return;
        m_View = view;
        if (m_View == nullptr)
            return;
        for (IDragDropTarget* target : m_DragDrop.GetDropTargets())
            RegisterTypesOf(target);
    }

    bool COSXDragDropHelper::OnMouseDown(const IMouseEvent& event)
    {
        const Core::C2DPoint position = event.GetPosition();
        const std::vector<IDragDropSource*>& sources = m_DragDrop.GetDragSources();
        // Only a left press with sources present chooses anew: the first source hit wins, and a
        // press that hits none clears the old choice. Other presses leave the remembered source as
        // it was, though the press position below is still updated.
        if (!sources.empty() && event.IsButtonDown(kLeftButton))
        {
            m_PendingSource = nullptr;
            for (IDragDropSource* source : sources)
            {
                if (source != nullptr && source->HitTest(position))
                {
                    m_PendingSource = source;
                    break;
                }
            }
        }
        m_PressPosition = position;
        return m_PendingSource != nullptr;
    }

    // After this, OnMouseDrag starts nothing until another press picks a source, so a press and
    // release within the threshold stays a click.
    void COSXDragDropHelper::ClearPendingSource()
    {
        m_PendingSource = nullptr;
    }

    bool COSXDragDropHelper::OnMouseDrag(const IMouseEvent& event)
    {
        auto* view = AppKit::NSObjectCast<AppKit::NSView>(m_View);
        if (view == nullptr || m_PendingSource == nullptr || !event.IsButtonDown(kLeftButton))
            return false;
        const Core::C2DPoint position = event.GetPosition();
        // Widened before the subtraction so that coordinates far apart cannot overflow. After a
        // press at (10, 10), a move to (12, 8) gives 2 and -2 and is still a click, while (13, 10)
        // gives 3 and goes on to start a drag.
        const std::int64_t dx = static_cast<std::int64_t>(position.x) - m_PressPosition.x;
        const std::int64_t dy = static_cast<std::int64_t>(position.y) - m_PressPosition.y;
        if (dx <= kDragThreshold && dx >= -kDragThreshold && dy <= kDragThreshold && dy >= -kDragThreshold)
            return false;

        IDragDropSource* source = m_PendingSource;
        // Zero means that the source declines. Once it has answered anything else it has begun a
        // drag, so every failure further down has to balance this call with EndDrag.
        const int allowed = source->BeginDrag(event);
        if (allowed == 0)
            return false;

        const OSXGUIUtils::CAutoreleasePool pool;
        AppKit::NSArray* types = NativeDragTypesOf(source->CreateSupportedTypesIterator());
        const auto nsEvent = AppKit::NSObjectCast<AppKit::NSEvent>(event.GetNativeEvent().GetNSEvent());
        const Class sourceClass = OSXGUIUtils::GetDraggingSourceClass();
        const Class providerClass = OSXGUIUtils::GetDataProviderClass();
        // All that can be checked beforehand is checked before the previous session's objects are
        // released. AppKit needs the real mouse event to start a session, so an event with no
        // NSEvent behind it cannot start one.
        if (types == nullptr || types->count() == 0 || nsEvent == nullptr || sourceClass == nullptr ||
            providerClass == nullptr)
        {
            // The source began a drag that cannot start: it ends at once.
            source->EndDrag(kDragDropNone);
            return false;
        }

        // Unhooks and releases the previous session's objects before their members are
        // overwritten; otherwise those references would be lost and the old objects would keep
        // pointing here.
        ReleaseSessionObjects();
        // The new instance comes with one reference, which the helper keeps in the member until
        // ReleaseSessionObjects.
        m_SessionSource = ObjC::class_createInstance(sourceClass, 0);
        ObjC::object_setInstanceVariable(m_SessionSource, "ObjCDraggingSourceClass_source", this);
        ObjC::object_setInstanceVariable(
            m_SessionSource, "ObjCDraggingSourceClass_allowedOperations",
            new unsigned int(static_cast<unsigned int>(OSXGUIUtils::ToNativeSourceMask(allowed))));
        m_SessionProvider = ObjC::class_createInstance(providerClass, 0);
        // The cast is needed because the variable stores an untyped pointer that ProvideData reads
        // back as an IClipboardDataProvider. Storing the source's own address could give a wrong
        // pointer if that base does not sit at the start of the object.
        ObjC::object_setInstanceVariable(m_SessionProvider, "ObjCDataProviderClass_provider",
                                         static_cast<IClipboardDataProvider*>(source));
        m_SessionDragSource = source;

        AppKit::NSPasteboardItem* item = AppKit::NSPasteboardItem::Create();
        // Only the types are put on the item now; the provider object is asked for the data when a
        // receiver wants it.
        item->setDataProviderForTypes(m_SessionProvider, types);
        AppKit::NSDraggingItem* dragging = AppKit::NSDraggingItem::Create(item);
        AppKit::NSRelease(item);
        // The image is optional: without one, or when no picture can be made from it, the drag
        // still starts.
        if (const Graphics::I2DGraphics* image = source->GetDragImage())
        {
            if (AppKit::NSImage* picture = MakeDragImage(*image))
            {
                const Core::C2DRectangle frame(source->GetDragImageOffset(), image->GetSize());
                dragging->setDraggingFrameContents(OSXGUIUtils::ToNativeRect(view, frame), picture);
                AppKit::NSRelease(picture);
            }
        }
        AppKit::NSArray* items = AppKit::NSArray::Create({dragging});
        AppKit::NSRelease(dragging);
        const bool began = view->beginDraggingSession(items, nsEvent, m_SessionSource) != nullptr;
        AppKit::NSRelease(items);
        // The system refused the session, so no end message is to be expected from it. The objects
        // are unhooked first, and the source is told directly that nothing was done.
        if (!began)
        {
            ReleaseSessionObjects();
            source->EndDrag(kDragDropNone);
        }
        return began;
    }

    void COSXDragDropHelper::OnDraggingSessionEnded(unsigned long operation)
    {
        // The pointer is cleared before EndDrag runs, so a source that removes itself or starts
        // something new from that call finds no press pending. The session objects stay until the
        // next drag, the source's removal or the helper's end, as the data may still be asked for.
        IDragDropSource* source = std::exchange(m_PendingSource, nullptr);
        if (source != nullptr)
            source->EndDrag(OSXGUIUtils::FromNativeEndOperation(operation));
    }

    IDragDropTarget* COSXDragDropHelper::FindTarget(const Core::C2DPoint& position) const
    {
        // Where targets overlap, the one earliest in the list wins. Null entries are skipped.
        for (IDragDropTarget* target : m_DragDrop.GetDropTargets())
            if (target != nullptr && target->HitTest(position))
                return target;
        return nullptr;
    }

    // Used before preparing and dropping, in case the mouse reached another target since the last
    // update. A target already entered is not entered twice. The answer of DragEnter is not used,
    // because the caller goes on to PrepareDrop or Drop, and that answer decides.
    void COSXDragDropHelper::EnterTarget(IDragDropTarget* found, const CDropContext& context)
    {
        IDragDropTarget* current = m_DropTargets.GetCurrentTarget();
        if (found == current)
            return;
        if (current != nullptr)
            current->DragLeave();
        m_DropTargets.SetCurrentTarget(found);
        if (found != nullptr)
            found->DragEnter(context.m_Clipboard, context.m_Event, context.m_Offered);
    }

    unsigned long COSXDragDropHelper::DraggingEntered(id info)
    {
        AppKit::NSPasteboard* pasteboard = DragPasteboardOf(info);
        if (pasteboard == nullptr)
            return AppKit::NSDragOperationNone;
        const CDropContext context(info, m_View, pasteboard);
        IDragDropTarget* found = FindTarget(context.m_Position);
        // With no target under the mouse the view's inherited handling gets the message, so drops
        // the view supports by itself keep working.
        if (found == nullptr)
            return SendInheritedDragging<unsigned int>(m_View, ObjC::sel_registerName("draggingEntered:"), info,
                                                       AppKit::NSDragOperationNone);
        // Unlike in EnterTarget, a target that is already current is entered again, since the
        // system reports a new entry and needs an operation in reply. It gets no DragLeave in
        // between.
        IDragDropTarget* current = m_DropTargets.GetCurrentTarget();
        if (current != nullptr && current != found)
            current->DragLeave();
        m_DropTargets.SetCurrentTarget(found);
        return OSXGUIUtils::ToNativeDragAnswer(
            found->DragEnter(context.m_Clipboard, context.m_Event, context.m_Offered));
    }

    unsigned long COSXDragDropHelper::DraggingUpdated(id info)
    {
        AppKit::NSPasteboard* pasteboard = DragPasteboardOf(info);
        if (pasteboard == nullptr)
            return AppKit::NSDragOperationNone;
        const CDropContext context(info, m_View, pasteboard);
        IDragDropTarget* found = FindTarget(context.m_Position);
        IDragDropTarget* current = m_DropTargets.GetCurrentTarget();
        DragDropOperation operation = kDragDropNone;
        // This also covers a mouse that stays over no target: both pointers are null and the
        // answer is none. Moving off a target leaves it and answers none as well; the inherited
        // handling is not asked for updates.
        if (found == current)
        {
            if (current != nullptr)
                operation = current->DragOver(context.m_Clipboard, context.m_Event, context.m_Offered);
        }
        else
        {
            if (current != nullptr)
                current->DragLeave();
            m_DropTargets.SetCurrentTarget(found);
            if (found != nullptr)
                operation = found->DragEnter(context.m_Clipboard, context.m_Event, context.m_Offered);
        }
        return OSXGUIUtils::ToNativeDragAnswer(operation);
    }

    void COSXDragDropHelper::DraggingExited(id info)
    {
        if (IDragDropTarget* current = m_DropTargets.GetCurrentTarget())
        {
            // Cleared before the call, so the target is no longer current while it handles
            // DragLeave. The inherited handling hears of the exit only if no target was current.
            m_DropTargets.SetCurrentTarget(nullptr);
            current->DragLeave();
            return;
        }
        SendInheritedDraggingExited(m_View, info);
    }

    bool COSXDragDropHelper::PrepareForDragOperation(id info)
    {
        AppKit::NSPasteboard* pasteboard = DragPasteboardOf(info);
        if (pasteboard == nullptr)
            return false;
        const CDropContext context(info, m_View, pasteboard);
        IDragDropTarget* found = FindTarget(context.m_Position);
        if (found == nullptr)
            return SendInheritedDragging<BOOL>(m_View, ObjC::sel_registerName("prepareForDragOperation:"), info,
                                               ObjC::NO) != ObjC::NO;
        EnterTarget(found, context);
        // The target may have been removed or replaced during PrepareDrop, so the code below
        // compares the current target again and sends DragLeave only if it is still this one.
        if (found->PrepareDrop(context.m_Clipboard, context.m_Event, context.m_Offered) != kDragDropNone)
            return true;
        // Refused: no drop follows, so the target is left as well as forgotten.
        if (m_DropTargets.GetCurrentTarget() == found)
        {
            m_DropTargets.SetCurrentTarget(nullptr);
            found->DragLeave();
        }
        return false;
    }

    bool COSXDragDropHelper::PerformDragOperation(id info)
    {
        AppKit::NSPasteboard* pasteboard = DragPasteboardOf(info);
        if (pasteboard == nullptr)
            return false;
        const CDropContext context(info, m_View, pasteboard);
        IDragDropTarget* found = FindTarget(context.m_Position);
        if (found == nullptr)
            return SendInheritedDragging<BOOL>(m_View, ObjC::sel_registerName("performDragOperation:"), info,
                                               ObjC::NO) != ObjC::NO;
        EnterTarget(found, context);
        // A drop ends the drag over the target without a DragLeave. Forgetting it before Drop
        // means that a later draggingExited: does not send one either, and that removing the
        // target during Drop finds nothing to reset.
        m_DropTargets.SetCurrentTarget(nullptr);
        return found->Drop(context.m_Clipboard, context.m_Event, context.m_Offered) != kDragDropNone;
    }

    void COSXDragDropHelper::RegisterTypesOf(IDragDropTarget* target)
    {
        auto* view = AppKit::NSObjectCast<AppKit::NSView>(m_View);
        if (view == nullptr || target == nullptr)
            return;
        const OSXGUIUtils::CAutoreleasePool pool;
        // This relies on the view adding to the types it already has: targets are registered one
        // after another and each must keep the types of those before it.
        if (AppKit::NSArray* types = NativeDragTypesOf(target->CreateSupportedTypesIterator()); types != nullptr)
            view->registerForDraggedTypes(types);
    }

    // The variables are cleared before the references are given up, because the system may hold
    // the objects longer and call them later. The operation mask is left in place, as the source
    // object frees it in its own dealloc. Calling this with no session does nothing, so the
    // destructor and a new drag can both call it freely.
    void COSXDragDropHelper::ReleaseSessionObjects()
    {
        if (id source = std::exchange(m_SessionSource, nullptr))
        {
            ObjC::object_setInstanceVariable(source, "ObjCDraggingSourceClass_source", nullptr);
            AppKit::NSRelease(source);
        }
        if (id provider = std::exchange(m_SessionProvider, nullptr))
        {
            ObjC::object_setInstanceVariable(provider, "ObjCDataProviderClass_provider", nullptr);
            AppKit::NSRelease(provider);
        }
        m_SessionDragSource = nullptr;
    }
} // namespace Pellam::GUI::Private
