/*
 * Supplies what the ECO tests need around the manager: an active design with observers and nets,
 * an observer that turns each delivered event into a line of text, and dialogs that answer from
 * preset fields. The design and the dialogs register themselves when constructed and unregister
 * when destroyed, so the lifetime of the object decides when they are in use. A test sets the
 * public fields, calls the manager and then reads the log or the counters.
 */
#pragma once

#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/tests/RecordingObserver.h"
#include "gen/GenStr.h"
#include "cmn/rules/EcoMgr.h"
#include "testsupport/ActiveContextWriter.h"
#include "testsupport/FakeDesign.h"
#include "testsupport/FixedAnswerEcoMgr.h"

#include <memory>
#include <string>
#include <vector>

namespace ecotest {

// The design the ECO manager works for: its observer manager and its nets; the shared
// fake keeps its type and path and counts what the manager asked of it.
class EcoDesign : public testsupport::FakeDesign {
public:
    // The base gets pointers to members of this very object, so a design must stay where it was
    // built. The last step makes it the active design, replacing the one before it.
    EcoDesign()
    {
        netMgr.InitDefault(false);
        nets = &netMgr;
        observerMgr = &observers;
        testsupport::SetActiveDesign(this);
    }
    // Leaves no design active and does not bring back an earlier one: after an inner design ends,
    // an outer one is no longer active. This runs before the members are destroyed, so the active
    // design never points to dead nets.
    ~EcoDesign() override { testsupport::SetActiveDesign(nullptr); }

    ObserverMgr observers;
    NetMgr netMgr;
};

// An ECO manager whose host-level apply hooks all refuse, as the application's do.
class TestEcoMgr : public testsupport::FixedAnswerEcoMgr {
public:
    TestEcoMgr() : FixedAnswerEcoMgr(false) {}
};

// Logs the handlers of the ECO events besides those of the other change events.
class EcoObserver : public RecordingObserver {
public:
    using RecordingObserver::RecordingObserver;

    void OnGateSwap(const char* a, int g, const char* b, int h) override
    {
        // Notes take text only, so the gate numbers are converted: gates 1 and 2 give
        // "GateSwap(U1,1,U2,2)".
        Note("GateSwap", {a, std::to_string(g), b, std::to_string(h)});
    }
    void OnPinSwap(const char* a, const char* b, const char* c, const char* d) override { Note("PinSwap", {a, b, c, d}); }
    void OnNetRename(const char* a, const char* b) override { Note("NetRename", {a, b}); }
    void OnNetAdd(const char* a) override { Note("NetAdd", {a}); }
    void OnNetDelete(const char* a) override { Note("NetDelete", {a}); }
    void OnNetNodeAdd(const char* a, const char* b, const char* c) override { Note("NetNodeAdd", {a, b, c}); }
    void OnNetNodeDelete(const char* a, const char* b, const char* c) override { Note("NetNodeDelete", {a, b, c}); }
    void OnNetMerge(const char* a, const char* b) override { Note("NetMerge", {a, b}); }
    void OnNetSplit(const char* a, const Net& net) override
    {
        // Only the net's name is logged, not its nodes. The cast is needed because GetName cannot
        // be called on a const net.
        char name[64] = "";
        const_cast<Net&>(net).GetName(name, sizeof name, 0);
        Note("NetSplit", {a, name});
    }
    void OnCompAdd(const char* a, const char* b, const char* c) override { Note("CompAdd", {a, b, c}); }
    void OnCompDelete(const char* a) override { Note("CompDelete", {a}); }
    void OnCompReplace(const char* a, const char* b, const char* c) override { Note("CompReplace", {a, b, c}); }
    void OnWasIs(const char* a, const char* b) override { Note("WasIs", {a, b}); }
    void OnNetClassAdd(const char* a) override { Note("NetClassAdd", {a}); }
    void OnNetClassDelete(const char* a) override { Note("NetClassDelete", {a}); }
    void OnNetClassRename(const char* a, const char* b) override { Note("NetClassRename", {a, b}); }
    void OnNetClassAttrAdd(const char* a, const Attr& attr) override { Note("NetClassAttrAdd", {a, AttrText(attr)}); }
    void OnNetClassAttrModify(const char* a, const Attr& attr) override
    {
        Note("NetClassAttrModify", {a, AttrText(attr)});
    }
    void OnNetClassAttrDelete(const char* a, const char* b) override { Note("NetClassAttrDelete", {a, b}); }
    void OnNetClassNetAdd(const char* a, const char* b) override { Note("NetClassNetAdd", {a, b}); }
    void OnNetClassNetDelete(const char* a, const char* b) override { Note("NetClassNetDelete", {a, b}); }
    void OnClassToClassAdd(const char* a, const char* b) override { Note("ClassToClassAdd", {a, b}); }
    void OnClassToClassDelete(const char* a, const char* b) override { Note("ClassToClassDelete", {a, b}); }
    void OnClassToClassAttrAdd(const char* a, const char* b, const Attr& attr) override
    {
        Note("ClassToClassAttrAdd", {a, b, AttrText(attr)});
    }
    void OnClassToClassAttrModify(const char* a, const char* b, const Attr& attr) override
    {
        Note("ClassToClassAttrModify", {a, b, AttrText(attr)});
    }
    void OnClassToClassAttrDelete(const char* a, const char* b, const char* c) override
    {
        Note("ClassToClassAttrDelete", {a, b, c});
    }

    // Gives name and value as one field, such as "WIDTH=10". Both buffers start out empty and have
    // room for 63 characters, so test attributes should stay shorter than that.
    static std::string AttrText(const Attr& attr)
    {
        char name[64] = "";
        char value[64] = "";
        attr.GetName(name, sizeof name);
        attr.GetValue(value, sizeof value);
        return std::string(name) + "=" + value;
    }
};

// An attribute without a text style, so that it needs no design of its own.
inline std::unique_ptr<Attr> MakeAttr(const char* name, const char* value)
{
    // The caller owns the attribute and must keep it alive during the record calls, which get a
    // plain pointer; one attribute can serve many of them.
    auto attr = std::make_unique<Attr>();
    attr->styleId = -1;
    attr->SetName(name);
    attr->SetValue(value);
    return attr;
}

// The dialogs answer from a script and note what they were shown.
class ScriptedDialogs : public rules::EcoDialogs {
public:
    // Installs this object for the whole program, and the destructor leaves none installed, so
    // only one should exist at a time. Copying is ruled out because the address is what is
    // registered.
    ScriptedDialogs() { rules::EcoDialogs::Install(this); }
    ~ScriptedDialogs() override { rules::EcoDialogs::Install(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    bool RunSaveDialog(EcoMgr&, char* path, int pathSize, char* note, int noteSize) override
    {
        // The path buffer works both ways: it arrives with the proposed path, which has to be
        // noted before the scripted one overwrites it.
        shownPath = path;
        ++saveShown;
        // An empty savePath accepts the proposed path, like a user who presses OK without changing
        // it.
        if (!savePath.empty())
            GenStrCopy(path, savePath.c_str(), pathSize);
        GenStrCopy(note, saveNote.c_str(), noteSize);
        // Path and note are filled in even when the answer is a cancel, so the manager has to go
        // by the result and not by the buffers.
        return confirmSave;
    }
    bool RunExportDialog(EcoMgr&) override
    {
        ++exportShown;
        return confirmExport;
    }
    bool RunImportDialog(EcoMgr&, char* path, int pathSize) override
    {
        shownPath = path;
        // Unlike the save dialog, this replaces the path even when importPath is empty.
        GenStrCopy(path, importPath.c_str(), pathSize);
        return confirmImport;
    }

    // Every dialog is confirmed unless a test says otherwise.
    bool confirmSave = true;
    bool confirmExport = true;
    bool confirmImport = true;
    std::string importPath;
    std::string savePath;
    std::string saveNote;
    // Shared by the save and the import dialog; it holds the path of whichever was shown last.
    std::string shownPath;
    // Both counters rise on each showing, whether it is confirmed or cancelled.
    int saveShown = 0;
    int exportShown = 0;
};

}  // namespace ecotest
