#pragma once

#include "Platform/AppKit/NSObject.h"

#include <mutex>
#include <string>
#include <vector>

namespace Pellam::Platform::AppKit
{
    // A named store of typed items shared by every user in the process: a list of declared types, the data put
    // under each, and a change count that advances whenever the contents are declared anew. Pasteboards live
    // until the process ends, so their data outlive whoever wrote them. Every operation is safe from any thread.
    //
    // Types are uniform type identifiers; any other name is taken as a pasteboard type name and stored under the
    // dynamic identifier of that name (UTTypeCreatePreferredIdentifierForTag with kUTTagClassNSPboardType and
    // kUTTypeData), and types lists it again under that name.
    //
    // Objects returned by these operations carry one reference for the caller, except the pasteboards themselves.
    class PELLAM_PLATFORM_API NSPasteboard final : public NSObject
    {
    public:
        static Class ClassObject();

        // The pasteboard of copy and paste.
        static NSPasteboard* generalPasteboard();
        // The pasteboard of that name, made on first use; null for a null name.
        static NSPasteboard* pasteboardWithName(const char* name);
        // A pasteboard of a name no other has.
        static NSPasteboard* pasteboardWithUniqueName();

        // Drops every item, declares types (entries that are not strings are skipped) without data, and advances
        // the change count. Returns the new change count.
        long declareTypes(const NSArray* types);
        // Declares the types not declared yet, after the others; the change count stays. Returns it.
        long addTypes(const NSArray* types);
        // Stores data under a declared type, replacing what was there; false for a type not declared or null data.
        bool setData(NSData* data, const NSString* type);
        // The data under type; null when the type is not declared or holds no data.
        NSData* dataForType(const NSString* type) const;
        // clearContents: declareTypes with no type.
        long clearContents();
        // Declares the types of each NSPasteboardItem (NSDragging.h) not declared yet, with the item's own data or
        // its provider's promise; NO when no item gave a type.
        BOOL writeObjects(const NSArray* objects);
        // The declared types in the order of declaration, as a snapshot.
        NSArray* types() const;
        // The first entry of types that is declared here; null when none is.
        NSString* availableTypeFromArray(const NSArray* types) const;
        long changeCount() const;

    private:
        struct CItem
        {
            std::string m_Type;
            NSData* m_Data;
            // The NSPasteboardItem (retained) whose provider promised the data, under the type name it gave, and
            // whether it was asked.
            NSObject* m_Promiser = nullptr;
            std::string m_PromisedName;
            bool m_Asked = false;
        };

        NSPasteboard() = default;
        ~NSPasteboard() override;
        static NSPasteboard* Make();

        // Callers hold m_Mutex. Answers the promisers, whose references pass to the caller.
        std::vector<NSObject*> ReleaseItems();
        CItem* FindItem(const std::string& type);
        const CItem* FindItem(const std::string& type) const;
        void AddTypes(const NSArray* types);

        mutable std::mutex m_Mutex;
        std::vector<CItem> m_Items;
        long m_ChangeCount = 0;
    };
} // namespace Pellam::Platform::AppKit
