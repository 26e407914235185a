/*
 * Keeps the class, protocol, selector and encoding tables of an object runtime and carries out the
 * calls on them. A class is allocated, filled with variables and methods, registered and then
 * instantiated; compiled classes enter through RegisterCompiledClass with their layout already
 * fixed. NewInstance runs the constructor of the nearest compiled ancestor in memory enlarged by
 * the added variables, and DestroyInstance undoes that. A lookup that the class's cache cannot
 * answer walks the superclass chain under the main lock and caches the result, found or not, while
 * adding a method empties the caches of the class and its subclasses. Replaced caches stay
 * allocated until their class is disposed, because a reader may still be in them. Selectors and
 * encodings have locks of their own, and their records are never freed.
 */
#include "Platform/ObjC/Runtime.h"

#include "Platform/ObjC/InstanceAccess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace Pellam::Platform::ObjC
{
    // Interned by InternEncoding, so two encodings of equal text are the same pointer and
    // PerformMessage can compare types by address.
    struct CEncoding
    {
        std::string m_Text;
    };

    struct objc_selector
    {
        std::string m_Name;
    };

    // Held through a unique_ptr in its class, so an Ivar handle stays valid while further
    // variables are added and ends with the class.
    struct objc_ivar
    {
        std::string m_Name;
        std::string m_Types;
        // Counted from the start of the whole object, not from the part that m_Class adds.
        std::ptrdiff_t m_Offset;
        std::size_t m_Size;
        // The class that added it.
        Class m_Class;
    };

    struct objc_protocol
    {
        std::string m_Name;
        // False between objc_allocateProtocol and objc_registerProtocol; objc_getProtocol hides
        // the protocol during that time, though its name is already taken.
        bool m_Registered;
    };

    namespace Detail
    {
        // What is needed to build the C++ part of an object: its size in bytes and a function that
        // constructs it in given memory. A class made at run time borrows the record of its
        // nearest compiled ancestor.
        struct CCompiledClass
        {
            std::size_t m_Size;
            // May be null; class_createInstance then answers nil for the class and for run-time
            // classes below it.
            AppKit::NSObject* (*m_Construct)(void* memory);
        };

        // An open-addressed table from selector to method together with the header that a class
        // publishes. It must not move once published, since the class points at m_Header inside
        // it; that is why it is held by unique_ptr.
        struct COwnedCache
        {
            explicit COwnedCache(std::size_t capacity) : m_Storage(new CCacheSlot[capacity])
            {
                // Works as a mask only when the capacity is a power of two: 8 gives 7, binary 111.
                // FillCache starts at 8 and doubles, which keeps this true.
                m_Header.m_Mask = capacity - 1;
                m_Header.m_Slots = m_Storage.get();
            }

            CMethodCache m_Header{};
            std::unique_ptr<CCacheSlot[]> m_Storage;
            // Counts filled slots, including those that record a selector without a method.
            std::size_t m_Used = 0;
        };

        // Everything but the lookup cache, guarded by the runtime's lock (the live count is atomic).
        struct CClassData
        {
            std::string m_Name;
            // The nearest compiled ancestor's (the class's own for a compiled class).
            const CCompiledClass* m_Compiled = nullptr;
            // Set for compiled classes only, so it also serves as the test for one: such a class
            // takes no added variables and is not disposed.
            std::unique_ptr<CCompiledClass> m_OwnCompiled;
            bool m_Registered = false;
            // The compiled size plus the added variables and the padding before them. It starts as
            // a copy of the superclass's size, so a superclass must not grow once it has
            // subclasses.
            std::size_t m_InstanceSize = 0;
            // Holds only the class's own methods; inherited ones are found by walking up. Entries
            // are added and never replaced, and the unique_ptr keeps each record in place when the
            // map rehashes, so caches and Method handles can hold plain pointers.
            std::unordered_map<SEL, std::unique_ptr<objc_method>> m_Methods;
            std::vector<std::unique_ptr<objc_ivar>> m_Ivars;
            std::vector<Protocol*> m_Protocols;
            // Direct subclasses only; FlushCaches reaches the deeper ones by recursion.
            std::vector<Class> m_Subclasses;
            // Counts objects whose class is exactly this one. Objects of a subclass count there,
            // which is why disposal checks m_Subclasses as well.
            std::atomic<long> m_LiveInstances{0};
            // The cache the class points at (null while it points at the shared empty one), and the ones it
            // pointed at before: a reader may still be in them, so they go with the class.
            std::unique_ptr<COwnedCache> m_Cache;
            std::vector<std::unique_ptr<COwnedCache>> m_RetiredCaches;
        };
    } // namespace Detail

    namespace
    {
        using Detail::CCacheSlot;
        using Detail::CClassData;
        using Detail::CMethodCache;
        using Detail::COwnedCache;

        // Every class starts with this one: no slot is ever filled in it, so the first lookup takes the slow way.
        CCacheSlot s_EmptySlot;
        // With a mask of 0 every selector maps to index 0, the one empty slot, so a lookup ends
        // there at once without a null check on the cache.
        const CMethodCache s_EmptyCache{0, &s_EmptySlot};

        constexpr std::size_t kFirstCacheCapacity = 8;
        // The largest alignment code class_addIvar takes: 16 bytes, what operator new gives.
        constexpr std::uint8_t kLargestAlignment = 4;

        // The process-wide tables. The main lock, the selector lock and the encoding lock are
        // separate, so interning a name or an encoding does not wait for work on classes.
        struct CRuntime
        {
            CRuntime()
            {
                // These are registered from the start: objc_getProtocol finds them at once, and
                // objc_allocateProtocol refuses their names.
                for (const char* name :
                     {"NSObject", "NSDraggingSource", "NSPasteboardItemDataProvider", "AUCocoaUIBase"})
                    m_Protocols.emplace(name, std::make_unique<objc_protocol>(objc_protocol{name, true}));
            }

            // Not recursive: a function that holds it must not call one of the public functions
            // that take it. It guards the class and protocol tables and the contents of
            // CClassData.
            std::mutex m_Lock;
            // Allocated and registered classes by name.
            std::unordered_map<std::string, Class> m_Classes;
            std::unordered_map<std::string, std::unique_ptr<objc_protocol>> m_Protocols;

            std::mutex m_SelectorLock;
            std::unordered_map<std::string, std::unique_ptr<objc_selector>> m_Selectors;

            std::mutex m_EncodingLock;
            std::unordered_map<std::string, std::unique_ptr<CEncoding>> m_Encodings;

            std::atomic<FaultReporter> m_Reporter{nullptr};
        };

        // Never destroyed: objects and classes of modules' static objects may outlive this library's statics.
        CRuntime& Runtime()
        {
            static auto* runtime = new CRuntime;
            return *runtime;
        }

        CClassData& DataOf(Class cls)
        {
            return *cls->m_Data;
        }

        // Skips one type of an encoding (with its qualifiers); false when text does not begin with one.
        bool SkipType(const char*& text)
        {
            // The test for the terminator has to come first, because strchr also finds the '\0'
            // that ends its own search string and the loop would run past the end of text.
            while (*text != '\0' && std::strchr("rnNoORV", *text) != nullptr)
                ++text;
            const char kind = *text;
            if (kind == '\0')
                return false;
            ++text;
            switch (kind)
            {
            case 'c':
            case 'C':
            case 's':
            case 'S':
            case 'i':
            case 'I':
            case 'l':
            case 'L':
            case 'q':
            case 'Q':
            case 'f':
            case 'd':
            case 'B':
            case 'v':
            case '*':
            case '#':
            case ':':
            case '?':
                return true;
            case '@':
                // A block ("@?") or a class name ('@"NSView"').
                if (*text == '?')
                    ++text;
                else if (*text == '"')
                {
                    const char* end = std::strchr(text + 1, '"');
                    if (end == nullptr)
                        return false;
                    text = end + 1;
                }
                return true;
            case '^':
                // A pointer is one type together with what it points at, so "^^i" is skipped whole
                // by two nested calls, and a "^" with nothing after it fails.
                return SkipType(text);
            case 'b':
                // A bit field needs its width, and the digits belong to the type. Taking them here
                // keeps NormalizeMethodTypes from dropping them as a frame offset.
                if (*text < '0' || *text > '9')
                    return false;
                while (*text >= '0' && *text <= '9')
                    ++text;
                return true;
            case '[':
                // For "[4i]" this passes the 4, the recursive call passes the i, and the closing
                // bracket must follow.
                while (*text >= '0' && *text <= '9')
                    ++text;
                if (!SkipType(text) || *text != ']')
                    return false;
                ++text;
                return true;
            case '{':
            case '(': {
                const char close = kind == '{' ? '}' : ')';
                // Passes the tag name. Without "=" the aggregate is opaque, as in "{CGPoint}", and
                // the closing character must come next.
                while (*text != '\0' && *text != '=' && *text != close)
                    ++text;
                if (*text == '=')
                {
                    ++text;
                    // Stops at the matching close only, since nested aggregates are consumed whole
                    // by the recursive call. Text that ends too early makes SkipType return false,
                    // which ends the loop.
                    while (*text != close)
                        if (!SkipType(text))
                            return false;
                }
                if (*text != close)
                    return false;
                ++text;
                return true;
            }
            default:
                return false;
            }
        }

        // The types of a method without the frame offsets that may follow each of them; empty when they are not
        // a result, a receiver ("@"), a selector (":") and arguments.
        std::string NormalizeMethodTypes(const char* types)
        {
            // For "v24@0:8@16" the result is "v@:@" and starts is 0, 1, 2, 3. Equal signatures
            // thus get equal text whatever offsets they were written with, and intern to one
            // encoding.
            std::string normal;
            std::vector<std::size_t> starts;
            const char* text = types;
            while (*text != '\0')
            {
                const char* start = text;
                if (!SkipType(text))
                    return {};
                starts.push_back(normal.size());
                normal.append(start, text);
                while (*text >= '0' && *text <= '9')
                    ++text;
            }
            // The receiver must be exactly "@" and the selector exactly ":", so a class name or a
            // qualifier on either one is refused. With no arguments there is no starts[3], and the
            // selector's text runs to the end.
            if (starts.size() < 3 || normal.compare(starts[1], starts[2] - starts[1], "@") != 0 ||
                normal.compare(starts[2], (starts.size() > 3 ? starts[3] : normal.size()) - starts[2], ":") != 0)
                return {};
            return normal;
        }

        void Report(const std::string& message)
        {
            Detail::ReportFault(message.c_str());
        }

        // Under the lock: the method of the chain for the selector, or null.
        Method ResolveMethod(Class cls, SEL selector)
        {
            // Starts at the class itself, so a method of a subclass hides one of the same selector
            // further up.
            for (Class current = cls; current != nullptr; current = current->m_Superclass)
            {
                const auto& methods = DataOf(current).m_Methods;
                if (const auto found = methods.find(selector); found != methods.end())
                    return found->second.get();
            }
            return nullptr;
        }

        // Under the lock: records the answer for the selector in the class's cache, growing it to stay at most
        // three quarters full.
        void FillCache(Class cls, SEL selector, Method method)
        {
            CClassData& data = DataOf(cls);
            COwnedCache* cache = data.m_Cache.get();
            // Counts the entry about to be added. With 8 slots the sixth still fits (6 * 4 = 24,
            // not above 24), while the seventh (28) first doubles the table to 16. Some slot
            // therefore stays empty, and that is what ends the probing loops.
            if (cache == nullptr || (cache->m_Used + 1) * 4 > (cache->m_Header.m_Mask + 1) * 3)
            {
                const std::size_t capacity = cache != nullptr ? (cache->m_Header.m_Mask + 1) * 2 : kFirstCacheCapacity;
                auto grown = std::make_unique<COwnedCache>(capacity);
                if (cache != nullptr)
                    for (std::size_t index = 0; index <= cache->m_Header.m_Mask; ++index)
                    {
                        const CCacheSlot& slot = cache->m_Storage[index];
                        const SEL held = slot.m_Selector.load(std::memory_order_relaxed);
                        if (held == nullptr)
                            continue;
                        // The low four bits are dropped because allocated records tend to share
                        // them. An address ending in 0x1230 gives 0x123, and with 8 slots the mask
                        // 7 leaves index 3. Taken slots are passed one by one, wrapping at the
                        // end.
                        std::size_t target = (reinterpret_cast<std::uintptr_t>(held) >> 4) & (capacity - 1);
                        while (grown->m_Storage[target].m_Selector.load(std::memory_order_relaxed) != nullptr)
                            target = (target + 1) & (capacity - 1);
                        grown->m_Storage[target].m_Method.store(slot.m_Method.load(std::memory_order_relaxed),
                                                                std::memory_order_relaxed);
                        grown->m_Storage[target].m_Selector.store(held, std::memory_order_relaxed);
                        ++grown->m_Used;
                    }
                // The release store publishes the copied entries along with the pointer, which is
                // why relaxed stores were enough while nobody else could see the new table.
                cls->m_Cache.store(&grown->m_Header, std::memory_order_release);
                // The old table is retired, not freed, since a reader that loaded its address
                // earlier may still be probing it.
                if (cache != nullptr)
                    data.m_RetiredCaches.push_back(std::move(data.m_Cache));
                data.m_Cache = std::move(grown);
                cache = data.m_Cache.get();
            }
            std::size_t index = (reinterpret_cast<std::uintptr_t>(selector) >> 4) & cache->m_Header.m_Mask;
            for (;;)
            {
                CCacheSlot& slot = cache->m_Storage[index];
                const SEL held = slot.m_Selector.load(std::memory_order_relaxed);
                // Another thread may have missed on the same selector and filled it while this one
                // waited for the lock.
                if (held == selector)
                    return;
                if (held == nullptr)
                {
                    // The method goes in before the selector, and the selector with release order:
                    // a reader that acquires the selector then also sees its method. The other way
                    // round it could match the selector and read a method not yet stored.
                    slot.m_Method.store(method, std::memory_order_relaxed);
                    slot.m_Selector.store(selector, std::memory_order_release);
                    ++cache->m_Used;
                    return;
                }
                index = (index + 1) & cache->m_Header.m_Mask;
            }
        }

        // Under the lock: the class and its subclasses forget what they looked up.
        void FlushCaches(Class cls)
        {
            CClassData& data = DataOf(cls);
            if (data.m_Cache != nullptr)
            {
                // Readers are sent to the empty cache before the old one is retired, so their next
                // lookup takes the slow way and sees the changed methods.
                cls->m_Cache.store(&s_EmptyCache, std::memory_order_release);
                data.m_RetiredCaches.push_back(std::move(data.m_Cache));
            }
            // Runs even when this class has no cache of its own, because a subclass may have
            // cached an answer inherited through it.
            for (Class subclass : data.m_Subclasses)
                FlushCaches(subclass);
        }

        // Under the lock.
        Class AllocateClass(Class superclass, const std::string& name, const Detail::CCompiledClass* compiled)
        {
            CRuntime& runtime = Runtime();
            // Names of classes that are allocated but not yet registered count as taken too.
            if (runtime.m_Classes.count(name) != 0)
                return nullptr;
            auto data = std::make_unique<CClassData>();
            data->m_Name = name;
            if (compiled != nullptr)
            {
                // The record is copied, so the caller may pass one from its stack. m_Compiled
                // points at the copy, and subclasses inherit that pointer.
                data->m_OwnCompiled = std::make_unique<Detail::CCompiledClass>(*compiled);
                data->m_Compiled = data->m_OwnCompiled.get();
                data->m_InstanceSize = compiled->m_Size;
            }
            else
            {
                // Without a compiled record there must be a superclass; objc_allocateClassPair
                // checks this. The size is taken as it stands now and does not follow later
                // changes above.
                data->m_Compiled = DataOf(superclass).m_Compiled;
                data->m_InstanceSize = DataOf(superclass).m_InstanceSize;
            }
            // The class owns its data from here on through a plain pointer, and
            // objc_disposeClassPair deletes both.
            const Class cls = new objc_class(&s_EmptyCache, superclass, data.release());
            if (superclass != nullptr)
                DataOf(superclass).m_Subclasses.push_back(cls);
            runtime.m_Classes.emplace(name, cls);
            return cls;
        }

        // True for the class itself as well as for its ancestors.
        bool IsInChain(Class cls, Class ancestor)
        {
            for (Class current = cls; current != nullptr; current = current->m_Superclass)
                if (current == ancestor)
                    return true;
            return false;
        }

        // Under the lock.
        Ivar FindIvar(Class cls, const char* name)
        {
            for (Class current = cls; current != nullptr; current = current->m_Superclass)
                for (const auto& ivar : DataOf(current).m_Ivars)
                    if (ivar->m_Name == name)
                        return ivar.get();
            return nullptr;
        }

        [[noreturn]] void Die(const std::string& message)
        {
            std::fprintf(stderr, "%s\n", message.c_str());
            // Flushed by hand because abort need not write out buffered output.
            std::fflush(stderr);
            std::abort();
        }

        std::string EncodingTextOf(const CEncoding* encoding)
        {
            return encoding != nullptr ? encoding->m_Text : std::string();
        }
    } // namespace

    namespace Detail
    {
        const CEncoding* InternEncoding(const char* types)
        {
            CRuntime& runtime = Runtime();
            const std::lock_guard lock(runtime.m_EncodingLock);
            // Creates an empty entry for a new text, which is then filled. The records are held by
            // pointer, so the result stays valid when the map grows.
            std::unique_ptr<CEncoding>& entry = runtime.m_Encodings[types];
            if (entry == nullptr)
                entry = std::make_unique<CEncoding>(CEncoding{types});
            return entry.get();
        }

        const char* GetEncodingText(const CEncoding* encoding)
        {
            return encoding != nullptr ? encoding->m_Text.c_str() : "";
        }

        Method LookUpMethodSlow(Class cls, SEL selector)
        {
            if (cls == nullptr || selector == nullptr)
                return nullptr;
            const std::lock_guard lock(Runtime().m_Lock);
            // A null answer is cached like any other, so asking again for a selector that the
            // class lacks is cheap too. class_addMethod has to flush for this reason as well as
            // for overrides.
            const Method method = ResolveMethod(cls, selector);
            FillCache(cls, selector, method);
            return method;
        }

        void DieUnknownSelector(Class cls, SEL selector, const CEncoding* sent)
        {
            Die(std::string("Send: class '") + class_getName(cls) + "' does not answer the selector '" +
                sel_getName(selector) + "' (sent as \"" + EncodingTextOf(sent) + "\")");
        }

        void DieMismatchedTypes(Class cls, SEL selector, Method method, const CEncoding* sent)
        {
            Die(std::string("Send: the selector '") + sel_getName(selector) + "' of class '" + class_getName(cls) +
                "' takes \"" + EncodingTextOf(method->m_Types) + "\" but was sent as \"" + EncodingTextOf(sent) + "\"");
        }

        void ReportFault(const char* message)
        {
            // Loaded once into a local, so a change made by SetFaultReporter in between cannot
            // turn the tested pointer into null before the call.
            if (FaultReporter reporter = Runtime().m_Reporter.load(); reporter != nullptr)
                reporter(message);
            else
                std::fprintf(stderr, "object runtime: %s\n", message);
        }

        id NewInstance(Class cls, std::size_t compiledSize, ConstructFunction construct, void* context)
        {
            std::size_t size = 0;
            {
                const std::lock_guard lock(Runtime().m_Lock);
                if (cls == nullptr || !DataOf(cls).m_Registered)
                    return nullptr;
                CClassData& data = DataOf(cls);
                // The size passed in must be that of the compiled ancestor, because it marks where
                // the added variables begin and where the zeroing below starts.
                if (data.m_Compiled->m_Size != compiledSize)
                    Die(std::string("NewObject: class '") + data.m_Name +
                        "' does not descend from the compiled class being built");
                size = data.m_InstanceSize;
                // Counted before it exists, so that no disposal can slip in between.
                data.m_LiveInstances.fetch_add(1, std::memory_order_relaxed);
            }
            // Allocation and construction happen outside the lock, so the constructor may itself
            // use the runtime.
            void* memory = ::operator new(size);
            AppKit::NSObject* object = nullptr;
            try
            {
                object = construct(memory, context);
            }
            catch (...)
            {
                ::operator delete(memory);
                DataOf(cls).m_LiveInstances.fetch_sub(1, std::memory_order_relaxed);
                throw;
            }
            // The object must start at the allocated address: added variables are found by offset
            // from it, and DestroyInstance frees the memory through the same pointer.
            if (static_cast<void*>(object) != memory)
                Die(std::string("NewObject: the compiled ancestor of '") + class_getName(cls) +
                    "' does not begin with its NSObject");
            // Clears only what lies past the compiled part, which the constructor has set up. With
            // a compiled size of 24 and one added pointer, size is 32 and the last 8 bytes become
            // zero; for a compiled class itself the length is 0.
            std::memset(static_cast<char*>(memory) + compiledSize, 0, size - compiledSize);
            // The class is set after construction, so a constructor does not yet see cls as the
            // class of its object.
            CInstanceAccess::SetIsa(object, cls);
            return object;
        }

        void DestroyInstance(id object)
        {
            // Read before the destructors run, since the field goes away with the object.
            const Class cls = object->GetIsa();
            CInstanceAccess::Destruct(object);
            ::operator delete(static_cast<void*>(object));
            // Comes last, because the class may be disposed as soon as its count reaches zero. The
            // release order pairs with the acquire load in objc_disposeClassPair, so the
            // destruction is complete when the zero is seen.
            DataOf(cls).m_LiveInstances.fetch_sub(1, std::memory_order_release);
        }

        id PerformMessage(id target, SEL selector, bool withArgument, id argument)
        {
            if (target == nullptr)
                return nullptr;
            const Class cls = target->GetIsa();
            const Method method = LookUpMethod(cls, selector);
            // Methods store interned encodings, so comparing pointers with these four compares the
            // signatures. Any other signature ends in DieMismatchedTypes.
            static const CEncoding* const objectNone = InternEncoding("@@:");
            static const CEncoding* const voidNone = InternEncoding("v@:");
            static const CEncoding* const objectOne = InternEncoding("@@:@");
            static const CEncoding* const voidOne = InternEncoding("v@:@");
            // Used for the fault messages only; the call itself follows the method's own type.
            const CEncoding* const sent = withArgument ? voidOne : voidNone;
            if (method == nullptr)
                DieUnknownSelector(cls, selector, sent);
            // As the platform does, a method without argument ignores the one given, and one with an argument
            // takes nil when none is given.
            const IMP code = method->m_Imp;
            // The code has to be cast back to its exact function type before the call. A "@@:@"
            // method sent without an argument gets nil here, while a "@@:" method below is called
            // without the argument it was sent.
            if (method->m_Types == objectOne)
                return reinterpret_cast<id (*)(id, SEL, id)>(code)(target, selector, withArgument ? argument : nullptr);
            if (method->m_Types == objectNone)
                return reinterpret_cast<id (*)(id, SEL)>(code)(target, selector);
            if (method->m_Types == voidOne)
            {
                reinterpret_cast<void (*)(id, SEL, id)>(code)(target, selector, withArgument ? argument : nullptr);
                return nullptr;
            }
            if (method->m_Types == voidNone)
            {
                reinterpret_cast<void (*)(id, SEL)>(code)(target, selector);
                return nullptr;
            }
            DieMismatchedTypes(cls, selector, method, sent);
        }
    } // namespace Detail

    Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes)
    {
        // A new root cannot be made this way, and extra bytes for the class are refused rather
        // than ignored.
        if (superclass == nullptr || name == nullptr || *name == '\0' || extraBytes != 0)
            return nullptr;
        const std::lock_guard lock(Runtime().m_Lock);
        // An unregistered superclass could still get variables, and the size copied into the
        // subclass would then be too small.
        if (!DataOf(superclass).m_Registered)
            return nullptr;
        return AllocateClass(superclass, name, nullptr);
    }

    void objc_registerClassPair(Class cls)
    {
        if (cls == nullptr)
            return;
        const std::lock_guard lock(Runtime().m_Lock);
        // Fixes the layout: class_addIvar refuses from now on, while methods and protocols may
        // still be added. The class can now be found by name, subclassed and instantiated.
        DataOf(cls).m_Registered = true;
    }

    void objc_disposeClassPair(Class cls)
    {
        if (cls == nullptr)
            return;
        // Filled under the lock but reported after it, so that a reporter may call the runtime
        // without deadlocking on the lock.
        std::string refusal;
        {
            CRuntime& runtime = Runtime();
            const std::lock_guard lock(runtime.m_Lock);
            CClassData& data = DataOf(cls);
            // NewInstance counts an object under the same lock before building it, so a zero here
            // means that none is under construction either.
            const long live = data.m_LiveInstances.load(std::memory_order_acquire);
            if (data.m_OwnCompiled != nullptr)
                refusal = "the compiled class '" + data.m_Name + "' is never disposed";
            else if (live != 0)
                refusal = "class '" + data.m_Name + "' not disposed: " + std::to_string(live) +
                          " instance(s) of it are alive";
            else if (!data.m_Subclasses.empty())
                refusal = "class '" + data.m_Name + "' not disposed: it has subclasses, '" +
                          DataOf(data.m_Subclasses.front()).m_Name + "' first";
            else
            {
                runtime.m_Classes.erase(data.m_Name);
                // The superclass is never null here: compiled classes were refused above, and any
                // other class was allocated with one.
                std::vector<Class>& siblings = DataOf(cls->m_Superclass).m_Subclasses;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), cls), siblings.end());
            }
        }
        if (!refusal.empty())
        {
            Report("objc_disposeClassPair: " + refusal);
            return;
        }
        // The class has left the table and its superclass's list, so no lookup by name and no
        // flush reaches it any more. Its methods, variables and caches, retired ones included, go
        // with the data; handles to them end here.
        delete cls->m_Data;
        delete cls;
    }

    Class objc_getClass(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        CRuntime& runtime = Runtime();
        const std::lock_guard lock(runtime.m_Lock);
        const auto found = runtime.m_Classes.find(name);
        // A class that is allocated but not registered is treated as absent.
        return found != runtime.m_Classes.end() && DataOf(found->second).m_Registered ? found->second : nullptr;
    }

    Class objc_lookUpClass(const char* name)
    {
        return objc_getClass(name);
    }

    const char* class_getName(Class cls)
    {
        // Takes no lock, since the name is set before the class is published and does not change.
        // The pointer is valid until the class is disposed.
        return cls != nullptr ? DataOf(cls).m_Name.c_str() : "nil";
    }

    Class class_getSuperclass(Class cls)
    {
        return cls != nullptr ? cls->m_Superclass : nullptr;
    }

    std::size_t class_getInstanceSize(Class cls)
    {
        if (cls == nullptr)
            return 0;
        const std::lock_guard lock(Runtime().m_Lock);
        return DataOf(cls).m_InstanceSize;
    }

    BOOL class_addMethod(Class cls, SEL name, IMP imp, const char* types)
    {
        if (cls == nullptr || name == nullptr || imp == nullptr || types == nullptr)
            return NO;
        const std::string normal = NormalizeMethodTypes(types);
        if (normal.empty())
            return NO;
        // Interned before the main lock is taken, so the encoding lock is not acquired inside it.
        const CEncoding* encoding = Detail::InternEncoding(normal.c_str());
        const std::lock_guard lock(Runtime().m_Lock);
        CClassData& data = DataOf(cls);
        // Looks at the class's own methods only: an inherited method can be overridden, but one of
        // this class is not replaced.
        if (data.m_Methods.count(name) != 0)
            return NO;
        data.m_Methods.emplace(name, std::make_unique<objc_method>(
                                         objc_method{name, imp, encoding, Detail::HashEncoding(normal.c_str())}));
        // The class and its subclasses may have cached an inherited method or a null for this
        // selector, and both answers are now out of date.
        FlushCaches(cls);
        return YES;
    }

    Method class_getInstanceMethod(Class cls, SEL name)
    {
        if (cls == nullptr || name == nullptr)
            return nullptr;
        return Detail::LookUpMethod(cls, name);
    }

    BOOL class_respondsToSelector(Class cls, SEL name)
    {
        // Inherited methods count as well, since the lookup walks the superclass chain.
        return class_getInstanceMethod(cls, name) != nullptr ? YES : NO;
    }

    BOOL class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment, const char* types)
    {
        if (cls == nullptr || name == nullptr || *name == '\0' || types == nullptr || size == 0 ||
            alignment > kLargestAlignment)
            return NO;
        const char* kind = types;
        // The text must be exactly one type; "ii" leaves an i behind and is refused.
        if (!SkipType(kind) || *kind != '\0')
            return NO;
        kind = types;
        // Needs no check for the terminator, because SkipType has already found a type after the
        // qualifiers.
        while (std::strchr("rnNoORV", *kind) != nullptr)
            ++kind;
        // object_getIvar and object_setIvar copy a whole pointer without looking at the size, so
        // an object variable must have exactly that size.
        if ((*kind == '^' || *kind == '@') && size != sizeof(void*))
            return NO;
        const std::lock_guard lock(Runtime().m_Lock);
        CClassData& data = DataOf(cls);
        // Registered classes may have instances and subclasses built on the present size, and a
        // compiled layout is fixed by the C++ compiler. A name used anywhere up the chain is
        // refused too.
        if (data.m_Registered || data.m_OwnCompiled != nullptr || FindIvar(cls, name) != nullptr)
            return NO;
        // alignment is a power of two's exponent: 3 means 8 bytes. With an instance size of 25 the
        // offset is (25 + 7) / 8 * 8 = 32, and an 8-byte variable brings the size to 40.
        const std::size_t align = std::size_t{1} << alignment;
        const std::size_t offset = (data.m_InstanceSize + align - 1) / align * align;
        data.m_Ivars.push_back(
            std::make_unique<objc_ivar>(objc_ivar{name, types, static_cast<std::ptrdiff_t>(offset), size, cls}));
        data.m_InstanceSize = offset + size;
        return YES;
    }

    Ivar class_getInstanceVariable(Class cls, const char* name)
    {
        if (cls == nullptr || name == nullptr)
            return nullptr;
        const std::lock_guard lock(Runtime().m_Lock);
        return FindIvar(cls, name);
    }

    BOOL class_addProtocol(Class cls, Protocol* protocol)
    {
        if (cls == nullptr || protocol == nullptr)
            return NO;
        const std::lock_guard lock(Runtime().m_Lock);
        std::vector<Protocol*>& protocols = DataOf(cls).m_Protocols;
        // Only the class's own list is searched, so a protocol that a superclass already has can
        // be added again here.
        if (std::find(protocols.begin(), protocols.end(), protocol) != protocols.end())
            return NO;
        protocols.push_back(protocol);
        return YES;
    }

    BOOL class_conformsToProtocol(Class cls, Protocol* protocol)
    {
        if (cls == nullptr || protocol == nullptr)
            return NO;
        const std::lock_guard lock(Runtime().m_Lock);
        // Protocols of superclasses do not count.
        const std::vector<Protocol*>& protocols = DataOf(cls).m_Protocols;
        return std::find(protocols.begin(), protocols.end(), protocol) != protocols.end() ? YES : NO;
    }

    id class_createInstance(Class cls, std::size_t extraBytes)
    {
        if (cls == nullptr || extraBytes != 0)
            return nullptr;
        const Detail::CCompiledClass* compiled = nullptr;
        {
            const std::lock_guard lock(Runtime().m_Lock);
            // The record stays valid after the lock is released, because it belongs to a compiled
            // class and those are not disposed.
            compiled = DataOf(cls).m_Compiled;
        }
        if (compiled == nullptr || compiled->m_Construct == nullptr)
            return nullptr;
        // Adapts the one-argument constructor to the form NewInstance takes. The lambda captures
        // nothing, so it converts to a plain function pointer, and the record travels as the
        // context.
        const Detail::ConstructFunction construct = [](void* memory, void* context) -> AppKit::NSObject* {
            return static_cast<const Detail::CCompiledClass*>(context)->m_Construct(memory);
        };
        return Detail::NewInstance(cls, compiled->m_Size, construct, const_cast<Detail::CCompiledClass*>(compiled));
    }

    Class object_setClass(id object, Class cls)
    {
        if (object == nullptr || cls == nullptr)
            return nullptr;
        const std::lock_guard lock(Runtime().m_Lock);
        const Class previous = object->GetIsa();
        const CClassData& from = DataOf(previous);
        CClassData& to = DataOf(cls);
        // The object keeps its memory and its C++ type, so both classes need the same compiled
        // ancestor and the same size. Two siblings without added variables qualify; a class of 32
        // bytes and its parent of 24 do not.
        if (!to.m_Registered || to.m_Compiled != from.m_Compiled || to.m_InstanceSize != from.m_InstanceSize)
            return nullptr;
        if (previous != cls)
        {
            // Counted in the new class before it leaves the old one, so the object is missing from
            // neither count at any moment.
            to.m_LiveInstances.fetch_add(1, std::memory_order_relaxed);
            Detail::CInstanceAccess::SetIsa(object, cls);
            DataOf(previous).m_LiveInstances.fetch_sub(1, std::memory_order_release);
        }
        return previous;
    }

    const char* object_getClassName(id object)
    {
        return class_getName(object_getClass(object));
    }

    void* object_getIvarAddress(id object, Ivar ivar)
    {
        // The offset means something only in objects whose class added or inherited the variable;
        // for other objects the answer is null.
        if (object == nullptr || ivar == nullptr || !IsInChain(object->GetIsa(), ivar->m_Class))
            return nullptr;
        return reinterpret_cast<char*>(object) + ivar->m_Offset;
    }

    Ivar object_setInstanceVariable(id object, const char* name, void* value)
    {
        const Ivar ivar = class_getInstanceVariable(object_getClass(object), name);
        // value itself is the data: its bytes are copied, not what it points at, and no reference
        // count changes. A 1-byte variable gets the first byte of the pointer, and of a 16-byte
        // one only the first sizeof(void*) bytes are written.
        if (void* address = object_getIvarAddress(object, ivar); address != nullptr)
            std::memcpy(address, &value, std::min(ivar->m_Size, sizeof(value)));
        return ivar;
    }

    Ivar object_getInstanceVariable(id object, const char* name, void** outValue)
    {
        const Ivar ivar = class_getInstanceVariable(object_getClass(object), name);
        // Starts as null, so the bytes beyond a smaller variable read as zero, and outValue
        // receives null when there is no such variable.
        void* value = nullptr;
        if (const void* address = object_getIvarAddress(object, ivar); address != nullptr)
            std::memcpy(&value, address, std::min(ivar->m_Size, sizeof(value)));
        if (outValue != nullptr)
            *outValue = value;
        return ivar;
    }

    id object_getIvar(id object, Ivar ivar)
    {
        const void* address = object_getIvarAddress(object, ivar);
        // The address is tested first because it is null for a null ivar, which must not be
        // dereferenced. Only the plain "@" passes; a variable declared with a class name or as a
        // block gives nil.
        if (address == nullptr || ivar->m_Types != "@")
            return nullptr;
        id value = nullptr;
        std::memcpy(&value, address, sizeof(value));
        return value;
    }

    void object_setIvar(id object, Ivar ivar, id value)
    {
        void* address = object_getIvarAddress(object, ivar);
        // Stores the pointer without retaining the new value or releasing the old one, and does
        // nothing for a variable of another type.
        if (address != nullptr && ivar->m_Types == "@")
            std::memcpy(address, &value, sizeof(value));
    }

    const char* ivar_getName(Ivar ivar)
    {
        return ivar != nullptr ? ivar->m_Name.c_str() : nullptr;
    }

    const char* ivar_getTypeEncoding(Ivar ivar)
    {
        return ivar != nullptr ? ivar->m_Types.c_str() : nullptr;
    }

    std::ptrdiff_t ivar_getOffset(Ivar ivar)
    {
        return ivar != nullptr ? ivar->m_Offset : 0;
    }

    SEL method_getName(Method method)
    {
        return method != nullptr ? method->m_Selector : nullptr;
    }

    IMP method_getImplementation(Method method)
    {
        return method != nullptr ? method->m_Imp : nullptr;
    }

    const char* method_getTypeEncoding(Method method)
    {
        // Gives the normalized text: a method added with "v24@0:8@16" reports "v@:@".
        return method != nullptr ? method->m_Types->m_Text.c_str() : nullptr;
    }

    SEL sel_registerName(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        CRuntime& runtime = Runtime();
        const std::lock_guard lock(runtime.m_SelectorLock);
        // The record is held by pointer and never erased, so a selector stays valid and unique for
        // the life of the process.
        std::unique_ptr<objc_selector>& entry = runtime.m_Selectors[name];
        if (entry == nullptr)
            entry = std::make_unique<objc_selector>(objc_selector{name});
        return entry.get();
    }

    const char* sel_getName(SEL selector)
    {
        return selector != nullptr ? selector->m_Name.c_str() : "<null selector>";
    }

    Protocol* objc_getProtocol(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        CRuntime& runtime = Runtime();
        const std::lock_guard lock(runtime.m_Lock);
        const auto found = runtime.m_Protocols.find(name);
        return found != runtime.m_Protocols.end() && found->second->m_Registered ? found->second.get() : nullptr;
    }

    Protocol* objc_allocateProtocol(const char* name)
    {
        if (name == nullptr || *name == '\0')
            return nullptr;
        CRuntime& runtime = Runtime();
        const std::lock_guard lock(runtime.m_Lock);
        // The lookup creates an empty entry for a new name. An entry already filled, registered or
        // not, means the name is taken.
        std::unique_ptr<objc_protocol>& entry = runtime.m_Protocols[name];
        if (entry != nullptr)
            return nullptr;
        entry = std::make_unique<objc_protocol>(objc_protocol{name, false});
        return entry.get();
    }

    void objc_registerProtocol(Protocol* protocol)
    {
        if (protocol == nullptr)
            return;
        const std::lock_guard lock(Runtime().m_Lock);
        // Protocol is a const type for callers, but the record was created non-const, so changing
        // it through the cast is allowed.
        const_cast<objc_protocol*>(protocol)->m_Registered = true;
    }

    const char* protocol_getName(Protocol* protocol)
    {
        return protocol != nullptr ? protocol->m_Name.c_str() : nullptr;
    }

    FaultReporter SetFaultReporter(FaultReporter reporter)
    {
        // Returns the reporter that was set before, so a caller can put it back; null sends faults
        // to stderr again.
        return Runtime().m_Reporter.exchange(reporter);
    }

    long GetLiveInstanceCount(Class cls)
    {
        // A snapshot taken without the lock. It includes objects still under construction, since
        // NewInstance counts them first.
        return cls != nullptr ? DataOf(cls).m_LiveInstances.load(std::memory_order_acquire) : 0;
    }

    Class RegisterCompiledClass(const char* name, Class superclass, std::size_t size,
                                AppKit::NSObject* (*constructDefault)(void* memory), void (*addMethods)(Class cls))
    {
        const Detail::CCompiledClass compiled{size, constructDefault};
        Class cls = nullptr;
        {
            const std::lock_guard lock(Runtime().m_Lock);
            // superclass may be null here, which makes a root class; the compiled record supplies
            // the size that would otherwise come from above.
            cls = AllocateClass(superclass, name, &compiled);
        }
        if (cls == nullptr)
            Die(std::string("RegisterCompiledClass: the name '") + name + "' is taken");
        // Called without the lock, since class_addMethod takes it itself. Registration follows, so
        // objc_getClass does not return the class before its methods are in place.
        if (addMethods != nullptr)
            addMethods(cls);
        objc_registerClassPair(cls);
        return cls;
    }
} // namespace Pellam::Platform::ObjC
