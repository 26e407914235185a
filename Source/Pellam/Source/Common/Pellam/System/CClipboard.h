#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/IClipboard.h"

namespace Pellam::Platform::AppKit
{
    class NSArray;
    class NSData;
    class NSPasteboard;
} // namespace Pellam::Platform::AppKit

namespace Pellam::System
{
    using NSPasteboard = Pellam::Platform::AppKit::NSPasteboard;

    // A clipboard over a system pasteboard: the general one of copy and paste, or one handed over (the drag
    // pasteboard of a drag and drop). Type names are converted as MakePasteboardType does.
    class CClipboard : public virtual IClipboard
    {
    public:
        // Null means the general pasteboard. The pasteboard is retained while the clipboard lives.
        explicit CClipboard(NSPasteboard* pasteboard);
        ~CClipboard() override;
        CClipboard(const CClipboard&) = delete;
        CClipboard& operator=(const CClipboard&) = delete;

        // The clipboard of the general pasteboard, made on first use and kept until the process ends.
        static IClipboard& GetGeneralClipboard();

        bool Clear() override;
        bool SetData(const void* data, int size, const char* type) override;
        bool HasType(const char* type) const override;
        int GetChangeCount() const override;
        Core::IConstBuffer* GetData(const char* type) const override;
        Containers::IConstValueIterator<const char*>* CreateTypesIterator() const override;

    private:
        // Null unless the held object is a pasteboard.
        NSPasteboard* GetPasteboard() const;

        NSPasteboard* m_Pasteboard;
    };

    // The bytes of one system data object, which it retains.
    class CNSDataBuffer : public virtual Core::IConstBuffer
    {
    public:
        explicit CNSDataBuffer(Pellam::Platform::AppKit::NSData* data);
        ~CNSDataBuffer() override;
        CNSDataBuffer(const CNSDataBuffer&) = delete;
        CNSDataBuffer& operator=(const CNSDataBuffer&) = delete;

        const void* GetData() const override;
        // At most the largest int: a longer item reads as cut short, never past its end.
        int GetSize() const override;

    private:
        Pellam::Platform::AppKit::NSData* m_Data;
    };

    // The type names of a pasteboard as listed when the iterator was made, which it retains.
    class COSXClipboardFormatsIter : public virtual Containers::IConstValueIterator<const char*>
    {
    public:
        explicit COSXClipboardFormatsIter(Pellam::Platform::AppKit::NSArray* types);
        ~COSXClipboardFormatsIter() override;
        COSXClipboardFormatsIter(const COSXClipboardFormatsIter&) = delete;
        COSXClipboardFormatsIter& operator=(const COSXClipboardFormatsIter&) = delete;

        bool IsAtEnd() const override;
        void MoveToEnd() override;
        void MoveToFirst() override;
        void MoveToNext() override;
        // The empty text at the end and for an entry that is not a string.
        const char* GetValue() const override;

    private:
        void TakeEntry(int index);

        Pellam::Platform::AppKit::NSArray* m_Types;
        Core::CCharString m_Value;
        int m_Index;
    };
} // namespace Pellam::System
