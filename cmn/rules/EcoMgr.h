#pragma once

#include "cmn/model/objects/ModelChanges.h"
#include "platform/CString.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Attr;
class EcoEvent;
class FileObj;
class VaskoCollection;
class SetMgr;
class VaskoSList;

// The records of an ECO file, by record id; the id is also the keyword's entry id.
enum EcoRecord {
    kEcoWasIs = 0,
    kEcoGateSwap,
    kEcoPinSwap,
    kEcoDesignAttrAdd,
    kEcoDesignAttrModify,
    kEcoDesignAttrDelete,
    kEcoNetRename,
    kEcoNetAdd,
    kEcoNetDelete,
    kEcoNetNodeAdd,
    kEcoNetNodeDelete,
    kEcoNetMerge,
    kEcoNetSplit,
    kEcoCompAdd,
    kEcoCompDelete,
    kEcoCompReplace,
    kEcoCompAttrAdd,
    kEcoCompAttrModify,
    kEcoCompAttrDelete,
    kEcoNetAttrAdd,
    kEcoNetAttrModify,
    kEcoNetAttrDelete,
    kEcoCompAttrAddShort,
    kEcoCompAttrModifyShort,
    kEcoCompAttrDeleteShort,
    kEcoNetClassAdd,
    kEcoNetClassDelete,
    kEcoNetClassRename,
    kEcoNetClassAttrAdd,
    kEcoNetClassAttrModify,
    kEcoNetClassAttrDelete,
    kEcoNetClassNetAdd,
    kEcoNetClassNetDelete,
    kEcoClassToClassAdd,
    kEcoClassToClassDelete,
    kEcoClassToClassAttrAdd,
    kEcoClassToClassAttrModify,
    kEcoClassToClassAttrDelete,
    kEcoVariantAdd,
    kEcoVariantDelete,
    kEcoVariantRename,
    kEcoVariantDescription,
    kEcoVariantComponentInclude,
    kEcoVariantComponentExclude,
    kEcoVariantComponentAttr,
    kEcoRecordCount
};

// The design's engineering-change recorder. Design operations report each change
// through one Record operation per kind of change. While the change events are on, the
// manager posts a matching ECO event to the design's observer manager; while recording
// is on as well, it keeps a second, separate event in its ECO list and, when asked,
// registers that one with the undo manager so that undoing the edit takes it out again.
// With the change events off nothing happens, whatever recording says.
//
// The ECO list is what the ECO file writer appends to an ECO (or Was/Is) file. The
// manager also holds the 45 ECO keywords the writer and the importer share.
//
// The first 22 operations apply host-level records of an imported file; the
// application's derived manager supplies them.
class EcoMgr;

namespace rules {

// The ECO dialogs, which belong to the application; installed by it. Without them
// every dialog answers cancelled.
class EcoDialogs {
public:
    virtual ~EcoDialogs() = default;
    // The save dialog, which may change the path and the note in their buffers; true
    // when confirmed.
    virtual bool RunSaveDialog(EcoMgr& manager, char* path, int pathSize, char* note, int noteSize) = 0;
    // The export dialog; true when confirmed.
    virtual bool RunExportDialog(EcoMgr& manager) = 0;

    static EcoDialogs* Get() { return s_installed; }
    static void Install(EcoDialogs* dialogs) { s_installed = dialogs; }

private:
    static inline EcoDialogs* s_installed = nullptr;
};

}  // namespace rules

class EcoMgr : public model::ChangeRecorder {
public:
    static constexpr int kKeywordCount = kEcoRecordCount;
    // The string id of each record's keyword, by record id.
    static constexpr std::array<int, kKeywordCount> kKeywordStringIds = {
        8067, 8068, 8069, 8077, 8078, 8079, 8070, 8071, 8072, 8073, 8074, 8075, 8076, 8080, 8081,
        8082, 8083, 8084, 8085, 8086, 8087, 8088, 8089, 8090, 8091, 8180, 8181, 8182, 8183, 8184,
        8185, 8186, 8187, 8188, 8189, 8190, 8191, 8192, 8560, 8561, 8562, 8563, 8564, 8565, 8566};
    static constexpr int kMaxPathLength = 259;
    static constexpr int kMaxNoteLength = 1999;
    // Design-file record of the manager's state.
    static constexpr int kStateRecord = 61;

    EcoMgr();
    EcoMgr(const EcoMgr&) = delete;
    EcoMgr& operator=(const EcoMgr&) = delete;

    virtual bool ApplyWasIs(const char* oldName, const char* newName) = 0;
    virtual bool ApplyGateSwap(const char* first, const char* second) = 0;
    virtual bool ApplyPinSwap(const char* comp1, const char* pin1, const char* comp2, const char* pin2) = 0;
    virtual bool ApplyNetRename(const char* oldName, const char* newName) = 0;
    virtual bool ApplyCompAdd(const char* first, const char* second, const char* third) = 0;
    virtual bool ApplyCompDelete(const char* comp) = 0;
    virtual bool ApplyCompReplace(const char* first, const char* second, const char* third) = 0;
    virtual bool ApplyCompAttrAdd(const char* comp, const char* name, const char* value, const char* firstText,
                                  const char* typeName, const char* secondText) = 0;
    virtual bool ApplyCompAttrModify(const char* comp, const char* name, const char* value, const char* firstText,
                                     const char* typeName, const char* secondText) = 0;
    virtual bool ApplyCompAttrDelete(const char* comp, const char* name) = 0;
    virtual bool ApplyCompAttrAddShort(const char* comp, const char* name, const char* value) = 0;
    virtual bool ApplyCompAttrModifyShort(const char* comp, const char* name, const char* value) = 0;
    virtual bool ApplyCompAttrDeleteShort(const char* comp, const char* name) = 0;
    virtual bool ApplyNetAdd(const char* net) = 0;
    virtual bool ApplyNetDelete(const char* net) = 0;
    virtual bool ApplyNetNodeAdd(const char* net, const char* comp, const char* pin) = 0;
    virtual bool ApplyNetNodeDelete(const char* net, const char* comp, const char* pin) = 0;
    virtual bool ApplyNetMerge(const char* first, const char* second) = 0;
    // nodes: for each pin reference its component text followed by its pin text.
    virtual bool ApplyNetSplit(const char* net, const char* newNet, VaskoSList* nodes) = 0;
    virtual bool ApplyNetAttrAdd(const char* net, const char* name, const char* value, const char* firstText,
                                 const char* typeName, const char* secondText) = 0;
    virtual bool ApplyNetAttrModify(const char* net, const char* name, const char* value, const char* firstText,
                                    const char* typeName, const char* secondText) = 0;
    virtual bool ApplyNetAttrDelete(const char* net, const char* name) = 0;

    // Deletes the kept events and the file WriteToFileAndOpen writes by default.
    virtual ~EcoMgr();

    // Every Record operation answers false when its event cannot be built or kept (the
    // change itself stays made); `undo` registers the kept event with the undo
    // manager, so callers pass whether the net manager's undo step is open.
    bool RecordWasIs(const char* oldName, const char* newName, bool undo) override;
    virtual bool RecordNetNodeAdd(const char* net, const char* comp, const char* pin, bool undo);
    virtual bool RecordNetNodeDelete(const char* net, const char* comp, const char* pin, bool undo);
    virtual bool RecordDesignAttrAdd(const Attr* attr, bool undo);
    virtual bool RecordDesignAttrModify(const Attr* attr, bool undo);
    virtual bool RecordDesignAttrDelete(const char* attrName, bool undo);
    virtual bool RecordCompAttrAdd(const char* comp, const Attr* attr, bool undo);
    virtual bool RecordCompAttrModify(const char* comp, const Attr* attr, bool undo);
    virtual bool RecordCompAttrDelete(const char* comp, const char* attrName, bool undo);

    // Variants: apply imported variant records to the active design's variants
    // manager. Each is true when the manager made the change, false when it refused or
    // the design has no variants manager.
    virtual bool ApplyVariantAdd(const char* variant);
    virtual bool ApplyVariantDelete(const char* variant);
    virtual bool ApplyVariantRename(const char* oldName, const char* newName);
    virtual bool ApplyVariantDescription(const char* variant, const char* description);
    virtual bool ApplyVariantComponentInclude(const char* variant, const char* comp);
    virtual bool ApplyVariantComponentExclude(const char* variant, const char* comp);
    virtual bool ApplyVariantComponentAttrModify(const char* variant, const char* comp, const char* attrName,
                                                 const char* value);

    // The import dialog's option; the base offers none.
    virtual bool IsImportOptionAvailable() { return false; }
    virtual bool IsSecondOptionAvailable() { return false; }
    virtual void SetImportOption(bool) {}

    bool RecordGateSwap(const char* first, int firstGate, const char* second, int secondGate, bool undo);
    bool RecordPinSwap(const char* comp1, const char* pin1, const char* comp2, const char* pin2, bool undo);
    bool RecordNetRename(const char* oldNet, const char* newNet, bool undo);
    bool RecordNetAdd(const char* net, bool undo) override;
    bool RecordNetDelete(const char* net, bool undo) override;
    bool RecordNetMerge(const char* first, const char* second, bool undo);
    // netNames: the names (char*) of the nets the split left.
    bool RecordNetSplit(const char* net, VaskoCollection* netNames, bool undo);
    bool RecordCompAdd(const char* first, const char* second, const char* third, bool undo);
    bool RecordCompDelete(const char* comp, bool undo);
    bool RecordCompReplace(const char* first, const char* second, const char* third, bool undo);
    bool RecordNetAttrAdd(const char* net, const Attr* attr, bool undo) override;
    bool RecordNetAttrModify(const char* net, const Attr* attr, bool undo) override;
    bool RecordNetAttrDelete(const char* net, const char* attrName, bool undo) override;
    bool RecordNetClassAdd(const char* netClass, bool undo) override;
    bool RecordNetClassDelete(const char* netClass, bool undo) override;
    bool RecordNetClassRename(const char* oldName, const char* newName, bool undo) override;
    bool RecordNetClassAttrAdd(const char* netClass, const Attr* attr, bool undo) override;
    bool RecordNetClassAttrModify(const char* netClass, const Attr* attr, bool undo) override;
    bool RecordNetClassAttrDelete(const char* netClass, const char* attrName, bool undo) override;
    bool RecordNetClassNetAdd(const char* netClass, const char* net, bool undo) override;
    bool RecordNetClassNetDelete(const char* netClass, const char* net, bool undo) override;
    bool RecordClassToClassAdd(const char* first, const char* second, bool undo) override;
    bool RecordClassToClassDelete(const char* first, const char* second, bool undo) override;
    bool RecordClassToClassAttrAdd(const char* first, const char* second, const Attr* attr, bool undo) override;
    bool RecordClassToClassAttrModify(const char* first, const char* second, const Attr* attr, bool undo) override;
    bool RecordClassToClassAttrDelete(const char* first, const char* second, const char* attrName, bool undo) override;
    // Takes every event of the vector: posts it while the change events are on (and
    // keeps a clone while recording is on too), deletes it otherwise. No undo
    // registration.
    bool RecordEvents(const std::vector<EcoEvent*>& events);

    void EnableChangeEvents(bool on) override;
    bool AreChangeEventsEnabled() const override { return m_changeEvents; }
    // Switching recording off with events kept asks first when askToSave is true.
    void SetRecording(bool on, bool askToSave);
    bool IsRecording() const { return m_recording; }

    bool HasEvents() const { return !m_events.empty(); }
    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    // The kept events in recording order; still owned by the manager.
    const std::vector<EcoEvent*>& GetEvents() const { return m_events; }
    bool AppendEvent(EcoEvent* event);
    // Takes the event out of the list; the caller owns it then.
    bool RemoveEvent(EcoEvent* event);
    void DeleteAllEvents();

    // Fills the keyword table from the string table; false (table left empty) when a
    // keyword is missing or repeated.
    bool InitKeywords();
    // The record id of a keyword (any case), -1 when it is none.
    int FindKeyword(const char* keyword);
    // The keyword of a record id in upper case; empty for an id outside 0-44.
    CString GetKeyword(int recordId) const;

    void ClearEcoPath() { m_ecoPath.Empty(); }
    const CString& GetEcoPath() const { return m_ecoPath; }

    // Design-file record 61: the recording switch.
    bool ReadState(FileObj* file);
    bool WriteState(FileObj* file) const;

    // Appends one block (header, note, every kept event) to the file at path.
    bool WriteEcoFile(const char* path, const char* note);
    bool MakeDefaultEcoPath(const char* designPath);
    bool SaveEcoFile(const char* designPath);
    // Saves the events and, once they are written, deletes them; false when nothing
    // was written.
    bool ExportEcoFile();
    // Null path: the program's scratch ECO file, replaced.
    bool WriteToFileAndOpen(const char* path);
    // The scratch ECO file, in the user's runtime folder; empty when there is none.
    static std::string ScratchEcoPath();

private:
    template <typename Event, typename... Args>
    bool Record(bool undo, const Args&... args);
    bool KeepEvent(EcoEvent* event, bool undo);
    // written: whether the file was written (the user may cancel the save).
    bool SaveEcoFile(const char* designPath, bool* written);
    static void Post(EcoEvent* event);
    // Registers a kept event with the undo manager as added in the open step.
    static bool RegisterUndo(EcoEvent* event);

    std::vector<EcoEvent*> m_events;
    bool m_changeEvents = false;
    bool m_recording = false;
    std::unique_ptr<SetMgr> m_keywords;
    CString m_ecoPath;
};
