#pragma once

#include "cmn/tools/UndoMgr.h"
#include "gen/GenPoint.h"

#include <cstdint>
#include <vector>

// The events of the undo manager. Each one's Undo and Redo act on the active design;
// what it holds belongs to the design while its change is in effect and to the event
// otherwise.

// A drawable object entered the design.
class UndoMgr::AddObject : public UndoEvent {
public:
    explicit AddObject(DrawObj* added);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;
    DrawObj* GetAddedObject() override { return obj; }
    void SetStepTag(int id) override;

private:
    DrawObj* obj;
};

// A drawable object left the design.
class UndoMgr::DeleteObject : public UndoEvent {
public:
    explicit DeleteObject(DrawObj* deleted);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;
    DrawObj* GetDeletedObject() override { return obj; }
    void SetStepTag(int id) override;

private:
    DrawObj* obj;
};

// A node joined the net of that id.
class UndoMgr::AddNode : public UndoEvent {
public:
    AddNode(DrawObj* node, std::int16_t netId);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;
    DrawObj* GetAddedObject() override { return node; }

private:
    DrawObj* node;
    std::int16_t netId;
};

// A node left the net of that id.
class UndoMgr::DeleteNode : public UndoEvent {
public:
    DeleteNode(DrawObj* node, std::int16_t netId);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;
    DrawObj* GetDeletedObject() override { return node; }

private:
    DrawObj* node;
    std::int16_t netId;
};

class UndoMgr::AddNet : public UndoEvent {
public:
    explicit AddNet(Net* added);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;

private:
    Net* net;
};

class UndoMgr::DeleteNet : public UndoEvent {
public:
    explicit DeleteNet(Net* deleted);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;

private:
    Net* net;
};

// An ECO event joined the ECO manager's list.
class UndoMgr::AddEco : public UndoEvent {
public:
    explicit AddEco(EcoEvent* added);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;

private:
    EcoEvent* event;
};

// An ECO event left the ECO manager's list.
class UndoMgr::DeleteEco : public UndoEvent {
public:
    explicit DeleteEco(EcoEvent* deleted);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;

private:
    EcoEvent* event;
};

class UndoMgr::AddComp : public UndoEvent {
public:
    explicit AddComp(DrawObj* added);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;

private:
    DrawObj* component;
};

class UndoMgr::DeleteComp : public UndoEvent {
public:
    explicit DeleteComp(DrawObj* deleted);
    bool Undo(model::DrawPort* port) override;
    bool Redo(model::DrawPort* port) override;
    void Forget() override;
    void Purge() override;

private:
    DrawObj* component;
};

// The events that only keep what they were recorded with: undo and redo change nothing
// and report success, and forgetting frees nothing.
class RecordOnlyEvent : public UndoEvent {
public:
    bool Undo(model::DrawPort*) override { return true; }
    bool Redo(model::DrawPort*) override { return true; }
    void Forget() override {}
    void Purge() override {}
};

// An object was connected to another; only the second object is ever freed.
class UndoMgr::AddObjectConnectedToObj : public RecordOnlyEvent {
public:
    AddObjectConnectedToObj(DrawObj* obj, DrawObj* connectedTo);
    void Purge() override;

private:
    DrawObj* obj;
    DrawObj* connectedTo;
};

// A net's connection objects were replaced; the objects of the second list are freed
// when the step is purged.
class UndoMgr::ReplaceConnectedNetObjects : public RecordOnlyEvent {
public:
    ReplaceConnectedNetObjects(std::vector<DrawObj*> first, std::vector<DrawObj*> second,
                               std::vector<std::int32_t> third, std::vector<std::int32_t> fourth, std::int32_t value);
    void Purge() override;

private:
    std::vector<DrawObj*> first;
    std::vector<DrawObj*> second;
    std::vector<std::int32_t> third;
    std::vector<std::int32_t> fourth;
    std::int32_t value;
};

// A pad or via is about to move; its location when recorded.
class UndoMgr::ModifyPadViaLocation : public RecordOnlyEvent {
public:
    explicit ModifyPadViaLocation(DrawObj* obj);

private:
    DrawObj* obj;
    GenPoint location;
};

// A line's first end point is about to move; the point when recorded.
class UndoMgr::MoveLineOneEndPoint : public RecordOnlyEvent {
public:
    explicit MoveLineOneEndPoint(Line* line);

private:
    Line* line;
    GenPoint point;
};

// A line's second end point is about to move; the point when recorded.
class UndoMgr::MoveLineOtherEndPoint : public RecordOnlyEvent {
public:
    explicit MoveLineOtherEndPoint(Line* line);

private:
    Line* line;
    GenPoint point;
};
