#include "Platform/AppKit/NSPasteboard.h"

#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/PresenterPrivate.h"
#include "Platform/AppKit/UTType.h"
#include "Platform/Foundation/NSAutoreleasePool.h"
#include "Platform/ObjC/Runtime.h"

#include <map>
#include <utility>

namespace Pellam::Platform::AppKit
{
    namespace
    {
        constexpr const char* kGeneralPasteboardName = "general";

        struct CRegistry
        {
            std::mutex m_Mutex;
            std::map<std::string, NSPasteboard*> m_Pasteboards;
            unsigned long m_UniqueCount = 0;
        };

        // Never destroyed: pasteboards hold their data until the process ends, whatever static destructors do.
        CRegistry& Registry()
        {
            static auto* registry = new CRegistry;
            return *registry;
        }

        std::string IdentifierOf(const std::string& type)
        {
            if (UTTypeIsIdentifier(type.c_str()))
                return type;
            NSString* identifier =
                UTTypeCreatePreferredIdentifierForTag(kUTTagClassNSPboardType, type.c_str(), kUTTypeData);
            std::string text = identifier != nullptr ? identifier->GetText() : type;
            NSRelease(identifier);
            return text;
        }

        // The name that types lists for an identifier.
        NSString* ListedName(const std::string& identifier)
        {
            NSString* tag = UTTypeCopyPreferredTagWithClass(identifier.c_str(), kUTTagClassNSPboardType);
            return tag != nullptr ? tag : NSString::Create(identifier);
        }
    } // namespace

    Class NSPasteboard::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSPasteboard", NSObject::ClassObject(), sizeof(NSPasteboard),
            [](void* memory) -> NSObject* { return new (memory) NSPasteboard; }, nullptr);
        return cls;
    }

    NSPasteboard* NSPasteboard::Make()
    {
        return ObjC::NewObject<NSPasteboard>(ClassObject(), [](void* memory) { return new (memory) NSPasteboard; });
    }

    NSPasteboard* NSPasteboard::generalPasteboard()
    {
        // The registry keeps it for good; the display asks for it at every turn of the run loop.
        static NSPasteboard* const general = pasteboardWithName(kGeneralPasteboardName);
        return general;
    }

    NSPasteboard* NSPasteboard::pasteboardWithName(const char* name)
    {
        if (name == nullptr)
            return nullptr;
        CRegistry& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.m_Mutex);
        NSPasteboard*& pasteboard = registry.m_Pasteboards[name];
        // The registry keeps the first reference for good.
        if (pasteboard == nullptr)
            pasteboard = Make();
        return pasteboard;
    }

    NSPasteboard* NSPasteboard::pasteboardWithUniqueName()
    {
        CRegistry& registry = Registry();
        const std::lock_guard<std::mutex> lock(registry.m_Mutex);
        std::string name;
        do
            name = "unique." + std::to_string(++registry.m_UniqueCount);
        while (registry.m_Pasteboards.count(name) != 0);
        NSPasteboard* pasteboard = Make();
        registry.m_Pasteboards.emplace(name, pasteboard);
        return pasteboard;
    }

    NSPasteboard::~NSPasteboard()
    {
        for (NSObject* promiser : ReleaseItems())
            NSRelease(promiser);
    }

    long NSPasteboard::declareTypes(const NSArray* types)
    {
        std::vector<NSObject*> promisers;
        long changeCount = 0;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            promisers = ReleaseItems();
            AddTypes(types);
            changeCount = ++m_ChangeCount;
        }
        Detail::FinishPromises(this, promisers);
        return changeCount;
    }

    long NSPasteboard::clearContents()
    {
        const NSArray* noTypes = nullptr;
        return declareTypes(noTypes);
    }

    BOOL NSPasteboard::writeObjects(const NSArray* objects)
    {
        if (objects == nullptr)
            return ObjC::NO;
        bool wrote = false;
        const ObjC::CAutoreleaseScope pool;
        const std::lock_guard<std::mutex> lock(m_Mutex);
        for (std::size_t index = 0; index < objects->count(); ++index)
        {
            NSPasteboardItem* writer = NSObjectCast<NSPasteboardItem>(objects->objectAtIndex(index));
            if (writer == nullptr)
                continue;
            NSArray* names = writer->types();
            for (std::size_t at = 0; at < names->count(); ++at)
            {
                const NSString* name = NSObjectCast<NSString>(names->objectAtIndex(at));
                if (name == nullptr)
                    continue;
                std::string identifier = IdentifierOf(name->GetText());
                CItem* item = FindItem(identifier);
                if (item == nullptr)
                {
                    m_Items.push_back(CItem{std::move(identifier), nullptr, nullptr, {}, false});
                    item = &m_Items.back();
                }
                if (NSData* data = writer->GetOwnData(name->GetText()))
                    NSRelease(std::exchange(item->m_Data, NSRetain(data)));
                else if (writer->dataProvider() != nullptr && item->m_Data == nullptr && item->m_Promiser == nullptr)
                {
                    item->m_Promiser = NSRetain(writer);
                    item->m_PromisedName = name->GetText();
                }
                wrote = true;
            }
        }
        return wrote ? ObjC::YES : ObjC::NO;
    }

    long NSPasteboard::addTypes(const NSArray* types)
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        AddTypes(types);
        return m_ChangeCount;
    }

    bool NSPasteboard::setData(NSData* data, const NSString* type)
    {
        if (data == nullptr || type == nullptr)
            return false;
        const std::string identifier = IdentifierOf(type->GetText());
        NSData* replaced = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            CItem* item = FindItem(identifier);
            if (item == nullptr)
                return false;
            replaced = item->m_Data;
            item->m_Data = NSRetain(data);
        }
        NSRelease(replaced);
        return true;
    }

    NSData* NSPasteboard::dataForType(const NSString* type) const
    {
        if (type == nullptr)
            return nullptr;
        Detail::RefreshPasteboardFromDisplay(const_cast<NSPasteboard*>(this));
        const std::string identifier = IdentifierOf(type->GetText());
        NSObject* promiser = nullptr;
        std::string promisedName;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            CItem* item = const_cast<NSPasteboard*>(this)->FindItem(identifier);
            if (item == nullptr || item->m_Data != nullptr || item->m_Promiser == nullptr || item->m_Asked)
                return item != nullptr ? NSRetain(item->m_Data) : nullptr;
            // Asked once: a provider that writes nothing is not asked again.
            item->m_Asked = true;
            promiser = NSRetain(item->m_Promiser);
            promisedName = item->m_PromisedName;
        }
        // Outside the lock: the provider writes through this pasteboard.
        Detail::ProvidePromisedData(const_cast<NSPasteboard*>(this), promiser, promisedName);
        NSRelease(promiser);
        const std::lock_guard<std::mutex> lock(m_Mutex);
        const CItem* item = FindItem(identifier);
        return item != nullptr ? NSRetain(item->m_Data) : nullptr;
    }

    NSArray* NSPasteboard::types() const
    {
        Detail::RefreshPasteboardFromDisplay(const_cast<NSPasteboard*>(this));
        std::vector<std::string> identifiers;
        {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            for (const CItem& item : m_Items)
                identifiers.push_back(item.m_Type);
        }
        std::vector<NSObject*> names;
        names.reserve(identifiers.size());
        for (const std::string& identifier : identifiers)
            names.push_back(ListedName(identifier));
        NSArray* array = NSArray::Create(names);
        for (NSObject* name : names)
            NSRelease(name);
        return array;
    }

    NSString* NSPasteboard::availableTypeFromArray(const NSArray* types) const
    {
        if (types == nullptr)
            return nullptr;
        Detail::RefreshPasteboardFromDisplay(const_cast<NSPasteboard*>(this));
        for (std::size_t index = 0; index < types->count(); ++index)
        {
            NSString* type = NSObjectCast<NSString>(types->objectAtIndex(index));
            if (type == nullptr)
                continue;
            const std::string identifier = IdentifierOf(type->GetText());
            const std::lock_guard<std::mutex> lock(m_Mutex);
            if (FindItem(identifier) != nullptr)
                return NSRetain(type);
        }
        return nullptr;
    }

    long NSPasteboard::changeCount() const
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_ChangeCount;
    }

    std::vector<NSObject*> NSPasteboard::ReleaseItems()
    {
        std::vector<NSObject*> promisers;
        for (CItem& item : m_Items)
        {
            NSRelease(item.m_Data);
            if (item.m_Promiser != nullptr)
                promisers.push_back(item.m_Promiser);
        }
        m_Items.clear();
        return promisers;
    }

    NSPasteboard::CItem* NSPasteboard::FindItem(const std::string& type)
    {
        for (CItem& item : m_Items)
        {
            if (item.m_Type == type)
                return &item;
        }
        return nullptr;
    }

    const NSPasteboard::CItem* NSPasteboard::FindItem(const std::string& type) const
    {
        return const_cast<NSPasteboard*>(this)->FindItem(type);
    }

    void NSPasteboard::AddTypes(const NSArray* types)
    {
        if (types == nullptr)
            return;
        for (std::size_t index = 0; index < types->count(); ++index)
        {
            const NSString* type = NSObjectCast<NSString>(types->objectAtIndex(index));
            if (type == nullptr)
                continue;
            std::string identifier = IdentifierOf(type->GetText());
            if (FindItem(identifier) == nullptr)
                m_Items.push_back(CItem{std::move(identifier), nullptr, nullptr, {}, false});
        }
    }
} // namespace Pellam::Platform::AppKit
