#pragma once

#include "cmn/core/AString.h"
#include "cmn/core/HashTable.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/Net.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/model/objects/UndoRecorder.h"

#include <cstdint>
#include <memory>
#include <vector>

class EcoEvent;
class Line;
class Locator;
class StyleObj;

namespace model {

class WorkProgress;

// How the object hash reads a placed object's name.
struct DrawObjNameOf {
    void operator()(const DrawObj& obj, char* buffer, int size) const
    {
        // GetName only reads, but it is a virtual of the non-const root interface.
        const_cast<DrawObj&>(obj).GetName(buffer, size, 0);
    }
};

}  // namespace model

// The design's nets (a set manager whose members are Net objects, ids from 1, names
// upper case), the hash of its named placed objects (component instances, found and
// renamed by name), and the design's undo history, which the net manager fronts for the
// whole object model. Every change to the net set is reported to the design's change
// recorder.
//
// The manager belongs to one design, which its maker gives it: the nets it files enter
// that design's classes, their changes go to that design's change recorder, and its
// placed objects are renamed in that design's layers and rooms, whether the design is the
// active one or not. A manager given no design files its nets without classes or records,
// and renames nothing.
//
// The application derives its own manager, which places objects into layers and
// nets, keeps the nets dirtied by moves up to date and refreshes after undo and redo;
// the base leaves those hooks empty.
class NetMgr : public SetMgr, public model::NetLinks {
public:
    using ObjectHash = HashTable<DrawObj, model::DrawObjNameOf>;

    // Buckets of the object hash, and of the net names as the design sets them up.
    static constexpr unsigned kObjectBuckets = 1009;
    static constexpr int kNetBuckets = 1009;
    // Placed-object names are compared up to this many characters (buffer size).
    static constexpr int kObjectNameSize = 1000;

    // A walk of the object hash of its own, independent of GetFirstObject/GetNextObject.
    class ObjectIterator {
    public:
        explicit ObjectIterator(const ObjectHash* hash) : m_hash(hash) {}
        // The next object, bucket by bucket; null at the end.
        DrawObj* Next();

    private:
        const ObjectHash* m_hash;
        unsigned m_bucket = 0;
        int m_position = 0;
    };

    // The manager keeps the undo history it is given (the editing tools' undo manager);
    // without one no undo step opens and nothing is recorded.
    explicit NetMgr(std::unique_ptr<model::UndoRecorder> undo = nullptr);
    // Empties the object hash (its objects are not deleted), closes an open undo step
    // without notifying and drops the undo history, then deletes every net.
    ~NetMgr() override;
    NetMgr(const NetMgr&) = delete;
    NetMgr& operator=(const NetMgr&) = delete;

    // The design the manager belongs to; null until its maker gives it one.
    void SetDesign(DesignContext* design) { m_design = design; }
    DesignContext* GetDesign() const { return m_design; }

    // Files a net (its id given first, as a rule GetFreeId), makes the net one of this
    // manager's, enters it into its class and records the addition. False only when the
    // net was not filed (the caller still owns it).
    bool Add(SetObj* net) override;
    // Ignores case: net names are stored upper case.
    Net* FindByName(const char* name) override;
    // Empties the object hash (objects not deleted) and deletes every net.
    bool DeleteAll(bool keepSlotZero) override;
    virtual void SaveUndoDepth();
    virtual void LoadUndoDepth();
    // Objects in the object hash.
    virtual int GetObjectCount() const;
    virtual Net* Delete(Net* net);
    // Takes the net out of the manager and its class and records the deletion; the
    // caller owns the net answered, which belongs to no manager any more. Null when no
    // net has the id.
    virtual Net* DeleteById(short id);
    // Undo and redo of component events call these; the base has nothing to do.
    virtual bool AddComponent(DrawObj* component, int, int, int, int);
    virtual bool DeleteComponent(DrawObj* component, int);
    // AddObject (element, 1, 1) for each in order; false at the first refusal.
    virtual bool AddObjects(const std::vector<DrawObj*>& objects, int);
    // Entering objects into their layer, the object hash and their nets, and taking
    // them out again, belong to the application; the base refuses.
    virtual bool AddObject(DrawObj* obj, int, int);
    virtual bool RemoveObject(DrawObj* obj, int, int, int, int recordUndo);
    virtual bool ReinsertObject(DrawObj* obj);
    virtual bool WithdrawObject(DrawObj* obj, int, int, int);
    // Every net's Update(mode, port), in id order; with a progress, the work goes on
    // (Continue) after each net.
    virtual void UpdateNets(int mode, model::DrawPort* port, model::WorkProgress* progress = nullptr);
    // Asks every net its consistency query and reports each that fails it.
    virtual void CheckNets();
    // Each is UpdateNets(1, port).
    virtual void NetsChangedA(model::DrawPort* port);
    virtual void NetsChangedB(model::DrawPort* port);
    virtual void NetsChangedC(model::DrawPort* port);
    virtual void NetsChangedD(model::DrawPort* port);
    virtual void NetsChangedE(model::DrawPort* port);
    // The refresh after an undo or redo is the application's.
    virtual void RefreshPendingComponents();
    // Renames a placed object on layer 0, first moving another holder of the name to a
    // free name with a numeric suffix. Both renames reach the ECO manager and the
    // room manager.
    virtual bool RenameObject(DrawObj* obj, const char* newName, int);
    // Exact, case-sensitive; null when absent.
    virtual DrawObj* FindPlacedObject(const char* name);
    virtual void ObjectNotice(DrawObj* obj);
    virtual bool GetObjectText(DrawObj* obj, char* buffer, int length);
    virtual bool ObjectCommand(DrawObj* obj);
    virtual bool ObjectQuery(int, int, int);
    // A new net with id 0, not yet in the manager (the caller owns it).
    virtual Net* CreateNet();
    // An object the nets make and take away themselves as their pads move (a connection
    // line): it follows its pads, and the editing tools never move, turn, flip or delete it
    // on its own. The base makes none.
    virtual bool IsMadeByNet(const DrawObj* obj) const;
    // Tell the net of obj (the first net for a placed component) to erase or draw
    // its from-to lines on the port of the view the drag runs in.
    virtual void BeginFeedbackEraseAll(DrawObj* obj, model::DrawPort* port);
    virtual void EndFeedbackEraseAll(DrawObj* obj, model::DrawPort* port);
    // Forwarders to the net of obj; false (reported) when its net id names no net.
    // An object starts moving as its dragged copy: the copy's net swaps the copy in
    // for the real object.
    virtual bool BeginComponentDrag(DrawObj* copy, DrawObj* real, const GenPoint* point);
    virtual bool ObjectMoved(DrawObj* obj, int, int);
    virtual bool ObjectMoveCommitted(DrawObj* obj, int, int);
    virtual bool ObjectMoveTracked(DrawObj* obj, int, int);
    // Upkeep of the nets dirtied by moves, rotations and flips is the application's.
    // The live rubber bands of a drag of components: shown at the start, followed
    // after each move, turn or flip, and at the end kept or taken back, drawn on the
    // port of the view the drag runs in (none draws nothing).
    virtual void ShowDragStart(model::DrawPort* port);
    virtual void DragStep(const GenPoint& point, model::DrawPort* port);
    virtual void DragRotateStep(int a, int b, model::DrawPort* port);
    virtual void DragRotate90(int a, model::DrawPort* port);
    virtual void DragFlip(int a, model::DrawPort* port);
    virtual void CommitDrag(model::DrawPort* port);
    virtual void CancelDrag(model::DrawPort* port);
    // A dragged component is about to show other pattern graphics after a turn by
    // angle (or a flip).
    virtual void ChangeComponentGraphics(DrawObj* instance, int angle, bool flip, model::DrawPort* port);
    virtual bool ObjectRotated(DrawObj* obj, int, int);
    virtual bool ObjectFlipped(DrawObj* obj, int);
    virtual bool ObjectMirrored(DrawObj* obj, int);
    virtual void StyleChanged(StyleObj* style);
    virtual bool QueryState();
    // Not supported: reported, nothing done.
    virtual void CopyNetInto(Net* source, Net* target);
    // Advances the undo step serial and opens an undo step; false without a history.
    virtual bool BeginUndoStep();
    // Closes the open undo step; rollBack takes the step back, drawing on the port the
    // change was drawn on, and drops it.
    virtual bool EndUndoStep(bool rollBack, model::DrawPort* port = nullptr);
    // Adds step to the name's numeric suffix (at most five digits; leading zeros kept),
    // or appends 1 when it has none. False (name unchanged) when the suffix would need
    // more than five digits.
    virtual bool IncrementNameSuffix(char* name, unsigned size, int step);

    // The net the object's net id names takes it as a connection, or lets it go.
    bool ConnectObject(DrawObj* obj);
    bool DisconnectObject(DrawObj* obj, int flag);

    // The object hash's own walk: every object once, bucket by bucket.
    DrawObj* GetFirstObject();
    DrawObj* GetNextObject();
    std::unique_ptr<ObjectIterator> CreateObjectIterator() const;

    // The first free default name NETnnnnn from the process-wide counter. The name is
    // not reserved: two calls without an Add between them give the same name.
    void MakeUniqueNetName(AString* out);
    // The same into a buffer (at most length - 1 characters); the length written.
    int MakeUniqueNetName(char* buffer, int length);
    // "NET" followed by five digits.
    static bool IsDefaultNetName(const char* name);
    // Every net in natural name order; the caller owns the array (not the nets).
    std::unique_ptr<VaskoArray> CreateSortedNetArray();
    // Gives the name a numeric suffix when it ends without a digit (or forceIncrement),
    // then, with checkExisting, steps it while a placed object holds it.
    bool MakeNameUnique(char* name, unsigned size, int step, bool checkExisting, bool forceIncrement);
    bool MakeNameUniqueCopy(const char* source, char* buffer, unsigned size, int step, bool checkExisting,
                            bool forceIncrement);
    bool MakeNameUniqueString(AString* name, int step, bool checkExisting, bool forceIncrement);

    // Undo forwarders: each records only while an undo step is open and then answers
    // the undo manager's answer. With no step open the first five answer true and the
    // others false.
    bool RecordUndoEco(int change, EcoEvent* event);
    bool RecordUndoNet(int change, Net* net);
    bool RecordUndoNode(int change, DrawObj* node, int nodeIndex);
    bool RecordUndoComp(int change, DrawObj* component);
    bool RecordUndoObject(int change, DrawObj* obj);
    bool RecordUndoObjectConnectedToObj(DrawObj* obj, DrawObj* connectedTo);
    bool RecordUndoReplaceConnectedNetObjects(const std::vector<DrawObj*>& first, const std::vector<DrawObj*>& second,
                                              const std::vector<std::int32_t>& third,
                                              const std::vector<std::int32_t>& fourth, std::int32_t value);
    bool RecordUndoPadViaLocation(DrawObj* padOrVia);
    bool RecordUndoLineOneEndPoint(Line* line, int);
    bool RecordUndoLineOtherEndPoint(Line* line, int);

    // The design's undo history; null when the manager keeps none (then no step ever
    // opens). The manager owns it.
    model::UndoRecorder* GetUndoRecorder() { return m_undo.get(); }
    // True between BeginUndoStep and EndUndoStep: the undo argument of ECO records.
    bool IsRecordingUndo() const;
    std::int32_t GetUndoStepSerial() const { return m_undoStepSerial; }
    // The net with the id, null for none.
    Net* GetNetById(short id) const;

    // The net manager as the members of nets see it.
    bool HasNet(std::int32_t netId) override;
    NetConnectivityGraph* GetConnectivityGraph(std::int32_t netId) override;
    void BringGraphUpToDate(std::int32_t netId, model::DrawPort* port) override;
    bool AddConnection(DrawObj* obj) override { return ConnectObject(obj); }
    bool RemoveConnection(DrawObj* obj, int option) override { return DisconnectObject(obj, option); }
    int GetNetName(std::int32_t netId, char* buffer, int length) override;
    int GetRipupSetting(std::int32_t netId) override;

protected:
    ObjectHash& GetObjectHash() { return m_objects; }

private:
    // The net of the object's net id, reporting a missing object, id or net.
    Net* NetOfObject(DrawObj* obj);
    void EmptyObjectHash();
    // Moves obj under name: out of the hash and locator, renamed, back in both.
    bool MoveObjectToName(DrawObj* obj, const char* name, Locator* locator);
    // Tells the ECO manager and the room manager that a placed object was renamed.
    void NoteRename(const char* oldName, const char* newName);
    // Whether obj renamed to name still lies inside the workspace.
    bool FitsUnderName(DrawObj* obj, const char* name, const GenRect& workspace);

    DesignContext* m_design = nullptr;
    std::int32_t m_undoStepSerial = 0;
    ObjectHash m_objects{kObjectBuckets};
    std::unique_ptr<model::UndoRecorder> m_undo;
};
