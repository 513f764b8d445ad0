#pragma once

#include "cmn/model/objects/DesignContext.h"

class DrawObj;
class GenPoint;
class GenRect;
class VaskoSList;

namespace tools {

// What the select tool's clipboard and file transfers ask of the active design. The
// formats of the clipboard data and of the files belong to the application's design,
// which supplies the five transfers; the design document supplies the two documentation
// objects a paste or an import can bring.
class TransferDesign {
public:
    virtual ~TransferDesign() = default;

    // The selected objects go to the clipboard, to a file or to an export target, with
    // the selection's outline and reference point (null when it has none). False when
    // the design did not make the transfer.
    virtual bool CopyToClipboard(const GenRect& outline, const GenPoint* refPoint) = 0;
    virtual bool CopyToFile(const GenRect& outline, const GenPoint* refPoint, int target) = 0;
    virtual bool Export(const GenRect& outline, const GenPoint* refPoint, int target) = 0;
    // New objects from the clipboard or from a file are appended to `objects` (the caller
    // owns them, also after a refusal), with the point they are anchored at and their
    // extent. False when the design refused. They are not in the design.
    virtual bool PasteToList(GenPoint* anchor, GenRect* extent, VaskoSList* objects, bool checkFormat) = 0;
    virtual bool ImportToList(const char* path, GenPoint* anchor, GenRect* extent, VaskoSList* objects) = 0;

    // A new placed picture read from a metafile; null when the file cannot be read as
    // one. The caller owns it.
    virtual DrawObj* ReadPictureFile(const char* path) = 0;
    // A pasted table lays its cells out again for the design it now belongs to.
    virtual void RefreshPastedTable(DrawObj* table) = 0;

    // The active design's, or null when there is no active design or it makes no
    // transfers.
    static TransferDesign* GetActive() { return dynamic_cast<TransferDesign*>(DesignContext::GetActive()); }

protected:
    TransferDesign() = default;
    TransferDesign(const TransferDesign&) = default;
    TransferDesign& operator=(const TransferDesign&) = default;
};

// The program's clipboard store, as far as the select tool asks whether it holds design
// data. The store that registered the program's clipboard format installs itself.
class TransferClipboard {
public:
    virtual ~TransferClipboard() = default;

    // The program's format is on the clipboard.
    virtual bool HasData() = 0;

    // The installed store, or null.
    static TransferClipboard* Get() { return s_clipboard; }
    static void Set(TransferClipboard* clipboard) { s_clipboard = clipboard; }

protected:
    TransferClipboard() = default;
    TransferClipboard(const TransferClipboard&) = default;
    TransferClipboard& operator=(const TransferClipboard&) = default;

private:
    static inline TransferClipboard* s_clipboard = nullptr;
};

}  // namespace tools
