#pragma once

#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/EditHandles.h"
#include "testsupport/ActiveContextWriter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// Stand-ins for the design, its managers and the framework, and a plain drawable
// object, for the tests of the drawable base and the locator.
namespace modeltest {

// A drawable object whose box is whatever the test gives it. ComputeBoundingBox takes
// the next box from `recomputedBox` when one is set.
class BoxObj : public DrawObj {
public:
    BoxObj() = default;
    explicit BoxObj(const GenRect& rect, std::int32_t kindCode = kDrawObj)
    {
        box = rect;
        kind = kindCode;
    }
    BoxObj(const BoxObj&) = default;
    ~BoxObj() override
    {
        if (deletions)
            ++*deletions;
    }

    bool Read(FileObj* store) override { return DrawObj::Read(store); }
    bool Write(FileObj* store) override { return DrawObj::Write(store); }
    void ComputeBoundingBox() override
    {
        if (recomputedBox)
            box = *recomputedBox;
    }
    // The outline is the box when `hasOutline` is set; every request is recorded.
    bool GetPolygon(AppPoly* out, int layer, int expand, int mode) const override
    {
        outlineRequests.push_back({layer, expand, mode});
        if (!hasOutline)
            return false;
        const GenPoint low(box.x1, box.y1);
        const GenPoint high(box.x2, box.y2);
        return out->SetRectangle(&low, &high);
    }
    bool IntersectsRect(const GenRect*) override { return false; }
    bool HitTest(const GenPoint*) override { return false; }
    DrawObj* Clone() override
    {
        auto* clone = new BoxObj(box, kind);
        clone->CopyBaseFrom(this);
        return clone;
    }
    void Draw(model::DrawPort*, int mode, std::uint32_t colour) override { draws.emplace_back(mode, colour); }
    void Erase(model::DrawPort*) override {}
    bool BeginPlace(model::DrawPort*, const GenPoint*) override { return true; }
    bool TrackPlace(model::DrawPort*, const GenPoint*) override { return true; }
    bool EndPlace(model::DrawPort*, const GenPoint*) override { return true; }
    bool BeginMove(const GenPoint*, DrawObj*, const GenRect*) override { return true; }
    bool TrackMove(int, const GenPoint*, const GenRect*) override { return true; }
    bool EndMove(int a, const GenPoint*, const GenRect*) override
    {
        endMoves.push_back(a);
        return true;
    }
    bool MoveBy(const GenPoint*, const GenRect*) override { return true; }
    bool Rotate(int, const GenPoint*, const GenRect*) override { return true; }
    bool Rotate90(const GenPoint*, const GenRect*) override { return true; }

    bool hasOutline = false;
    mutable std::vector<std::array<int, 3>> outlineRequests;
    const GenRect* recomputedBox = nullptr;
    int* deletions = nullptr;
    std::vector<std::pair<int, std::uint32_t>> draws;
    std::vector<int> endMoves;
};

class FakeNetMgr : public model::NetLinks {
public:
    bool HasNet(std::int32_t netId) override { return nets.count(netId) != 0; }
    NetConnectivityGraph* GetConnectivityGraph(std::int32_t netId) override
    {
        return HasNet(netId) ? nets[netId] : nullptr;
    }
    void BringGraphUpToDate(std::int32_t netId, model::DrawPort*) override
    {
        if (onUpdate)
            onUpdate(netId);
    }
    bool AddConnection(DrawObj* obj) override
    {
        added.push_back(obj);
        return accept;
    }
    bool RemoveConnection(DrawObj* obj, int option) override
    {
        removed.emplace_back(obj, option);
        return accept;
    }

    std::map<std::int32_t, NetConnectivityGraph*> nets;
    std::function<void(std::int32_t)> onUpdate;
    bool accept = true;
    std::vector<DrawObj*> added;
    std::vector<std::pair<DrawObj*, int>> removed;
};

class FakeDimensionMgr : public model::DimensionLinks {
public:
    bool LinksOn() const override { return linksOn; }
    void NoteMovedObject(DrawObj* obj) override { noted.push_back(obj); }

    bool linksOn = true;
    std::vector<DrawObj*> noted;
};

class FakeReadSerialMap : public model::ReadSerialMap {
public:
    void Enter(std::int32_t fileSerial, DrawObj* obj) override { entries.emplace_back(fileSerial, obj); }

    std::vector<std::pair<std::int32_t, DrawObj*>> entries;
};

// Installs an active design and framework context for the test's life and restores
// the empty ones afterwards.
class ActiveScope {
public:
    // As with a view that becomes active, the port is also the one the design's tools
    // work on, which picks the edit handles.
    explicit ActiveScope(DesignContext* design, const model::ActiveContext& frame = {}, model::DrawPort* port = nullptr)
    {
        model::Active() = frame;
        testsupport::SetActiveDesign(design);
        testsupport::SetActivePort(port);
        if (EditHandles* handles = design ? design->GetEditHandles() : nullptr)
            handles->port.Reset(port);
    }
    ~ActiveScope()
    {
        model::Active() = model::ActiveContext{};
        testsupport::ClearActive();
    }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;
};

// The popup menus as their lists of string ids.
class MenuRecorder : public model::PopupMenuBuilder {
public:
    APopupMenu* Build(std::span<const model::MenuItem> items) override
    {
        ids.clear();
        for (const model::MenuItem& item : items)
            ids.push_back(item.stringId);
        return nullptr;
    }

    std::vector<int> ids;
};

}  // namespace modeltest
