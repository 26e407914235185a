/*
 * Finds the framework object that belongs to a system view or window. Objects of the toolkit's
 * run-time classes carry a pointer in an instance variable; foreign objects are looked up in one
 * of two registries, one for views and one for windows. The lookups try the variable first and the
 * registry second. Both hold plain pointers without ownership, so links must be cleared and
 * entries removed before either side dies.
 */
#include "Pellam/GUI/OSX/OSXNativeLinks.h"

#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSX/OSXWindowServices.h"
#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Pellam/GUI/OSXRuntime/OSXRuntimeClasses.h"
#include "Platform/ObjC/Runtime.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace ObjC = Platform::ObjC;

        // The registry's hash: the address plus the address shifted right by 3 (objects are aligned).
        struct CAddressHash
        {
            std::size_t operator()(const void* key) const
            {
                const auto value = reinterpret_cast<std::uintptr_t>(key);
                // Aligned addresses have zero low bits; adding the shifted value mixes higher bits
                // into them. 0x1000 hashes to 0x1000 + 0x200 = 0x1200.
                return static_cast<std::size_t>(value + (value >> 3));
            }
        };

        template <class T> class CRegistry
        {
        public:
            void Add(const void* key, T* value)
            {
                const std::lock_guard lock(m_Lock);
                // emplace does not overwrite: adding a second value for the same key is silently
                // ignored until Remove has been called for it.
                m_Map.emplace(key, value);
            }
            void Remove(const void* key)
            {
                const std::lock_guard lock(m_Lock);
                m_Map.erase(key);
            }
            T* Find(const void* key) const
            {
                // The lock protects the map only. The returned pointer is used after it is
                // released, so the caller must know that the object still lives.
                const std::lock_guard lock(m_Lock);
                const auto found = m_Map.find(key);
                return found != m_Map.end() ? found->second : nullptr;
            }

        private:
            mutable std::mutex m_Lock;
            std::unordered_map<const void*, T*, CAddressHash> m_Map{11};
        };

        CRegistry<CWidgetRoot>& AdoptedViews()
        {
            // A function-local static is built on first use, and the language makes that safe when
            // several threads arrive at once.
            static CRegistry<CWidgetRoot> registry;
            return registry;
        }

        CRegistry<CWindowRoot>& AdoptedWindows()
        {
            static CRegistry<CWindowRoot> registry;
            return registry;
        }

        std::string WithSuffix(const char* baseName)
        {
            return std::string(baseName) + GetUniqueClassSuffix();
        }

        void* ReadVariable(ObjC::id object, const char* name)
        {
            void* value = nullptr;
            // The runtime returns a null Ivar when the object's class has no variable of this
            // name, which is the normal case for foreign objects. The result is then null, the
            // same as for a variable that was never set.
            if (object == nullptr || ObjC::object_getInstanceVariable(object, name, &value) == nullptr)
                return nullptr;
            return value;
        }
    } // namespace

    const char* GetWidgetLinkName()
    {
        // The static string owns the characters, so the returned pointer stays valid and the
        // suffix is fetched once.
        static const std::string name = WithSuffix(kWidgetLinkBaseName);
        return name.c_str();
    }

    const char* GetWindowLinkName()
    {
        static const std::string name = WithSuffix(kWindowLinkBaseName);
        return name.c_str();
    }

    void SetNativeWidget(ObjC::id view, CWidgetRoot* widget)
    {
        if (view != nullptr)
            ObjC::object_setInstanceVariable(view, GetWidgetLinkName(), widget);
    }

    CWidgetRoot* WidgetFromNativeHandle(NativeView view)
    {
        if (AsNSView(view) == nullptr)
            return nullptr;
        // A null link, whether missing or cleared, falls through to the registry, so clearing the
        // link does not hide an adopted entry.
        if (void* linked = ReadVariable(view, GetWidgetLinkName()))
            return static_cast<CWidgetRoot*>(linked);
        return AdoptedViews().Find(view);
    }

    void SetNativeWindow(NativeWindow window, CWindowRoot* framework)
    {
        if (AsNSWindow(window) != nullptr)
            ObjC::object_setInstanceVariable(window, GetWindowLinkName(), framework);
    }

    CWindowRoot* WindowFromNativeHandle(NativeWindow window)
    {
        // Anything that is not a window stops here, even if it was registered; FindAdoptedWindow
        // makes no such check.
        if (AsNSWindow(window) == nullptr)
            return nullptr;
        if (void* linked = ReadVariable(window, GetWindowLinkName()))
            return static_cast<CWindowRoot*>(linked);
        return AdoptedWindows().Find(window);
    }

    void AddAdoptedView(ObjC::id view, CWidgetRoot* widget)
    {
        AdoptedViews().Add(view, widget);
    }
    void RemoveAdoptedView(ObjC::id view)
    {
        AdoptedViews().Remove(view);
    }
    CWidgetRoot* FindAdoptedView(ObjC::id view)
    {
        return AdoptedViews().Find(view);
    }
    void AddAdoptedWindow(ObjC::id window, CWindowRoot* framework)
    {
        AdoptedWindows().Add(window, framework);
    }
    void RemoveAdoptedWindow(ObjC::id window)
    {
        AdoptedWindows().Remove(window);
    }
    CWindowRoot* FindAdoptedWindow(ObjC::id window)
    {
        return AdoptedWindows().Find(window);
    }

    bool IsNullWindow(ObjC::id window)
    {
        // The marker variable's name carries no suffix, unlike the link names, so it reads the
        // same whichever bundle set it.
        return AsNSWindow(window) != nullptr && ReadVariable(window, kNullWindowVariable) != nullptr;
    }

    void SetNullWindow(ObjC::id window, bool isNull)
    {
        // Only the address matters, as a non-null value to store; the int itself is never read.
        static int s_Marker = 0;
        if (AsNSWindow(window) != nullptr)
            ObjC::object_setInstanceVariable(window, kNullWindowVariable, isNull ? &s_Marker : nullptr);
    }
} // namespace Pellam::GUI::OSXGUIUtils
