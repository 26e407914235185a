#pragma once

namespace Pellam::Serialization
{
    class IDeSerialize;
    class ISerialize;
    class ITypeSerializable;

    // Copy and paste of serializable objects through a clipboard. Items carry a context and a data type in their
    // type name, so that a paste only finds copies made for what it asks; a null context or data type asks for
    // any.
    class IObjectClipboard
    {
    public:
        virtual bool Clear() = 0;
        // Records the object's class, so that a paste can re-create it. A null data type stands for that class.
        virtual bool Copy(const ITypeSerializable& object, const char* dataType, const char* context) = 0;
        virtual bool Copy(const ISerialize& object, const char* dataType, const char* context) = 0;
        virtual bool HasData(const char* dataType, const char* context) const = 0;
        // Some item holds an object whose class implements interfaceID.
        virtual bool CanPasteObject(const char* interfaceID, const char* context) const = 0;
        // The object reads itself from the first matching item.
        virtual bool Paste(IDeSerialize& object, const char* dataType, const char* context) const = 0;
        // A new object of the stored class seen as interfaceID, owned by the caller and not yet read from the item
        // (Paste fills it); null when there is none.
        virtual void* PasteObject(const char* interfaceID, const char* context) const = 0;
        virtual ~IObjectClipboard() = default;
    };
} // namespace Pellam::Serialization
