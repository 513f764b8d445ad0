#pragma once

#include "cmn/model/objects/Line.h"

#include <cstdint>

class NetMgr;

// A from-to of a net: the straight line of one unrouted connection between two points of
// the net (object kind 6). Its net creates, owns, shows, hides and deletes it. A from-to
// whose ends coincide is drawn as a marker, a cross inside a diamond. From-tos are never
// stored in the design file. A from-to belongs to the design of its net: the net gives it
// its net manager as it takes it in.
class QenFromTo : public Line {
public:
    // Width 8 mil and line style 0 at creation.
    static constexpr int kWidth = 20320;
    // Size of the zero-length marker (92 mil) and the width of its diamond's pen (2 mil).
    static constexpr int kMarkerSize = 233680;
    static constexpr int kMarkerPenWidth = 5080;

    // Kind 6, no layer, both end points (0, 0); the net sets the points and its id.
    QenFromTo();
    QenFromTo(const GenPoint& from, const GenPoint& to, int netId);
    QenFromTo(const QenFromTo&) = delete;
    QenFromTo& operator=(const QenFromTo&) = delete;
    ~QenFromTo() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // Any visibility but hidden (0) counts as visible, the mixed value too.
    bool IsVisible() const override;
    // The whole net takes the highlight.
    void SetHighlight(std::uint8_t colour) override;
    void ComputeBoundingBox() override;
    // An empty outline.
    bool GetPolygon(AppPoly* out, int expand, int option, int mode) const override;
    // A from-to shows no handles.
    bool ShowHandles(bool show) override;
    void DrawHandles(model::DrawPort*) override {}
    void EraseHandles(model::DrawPort*) override {}
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    DrawObj* CloneWithoutNet() override;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Erase(model::DrawPort* port) override;
    bool EndMove(int a, const GenPoint* offset, const GenRect* limit) override;
    bool ApplyProperties(const DrawObj* pattern) override;

    // While the net hides its from-tos the visibility bits stay cleared; showing again is
    // left to the net, which restores them.
    void SetHiddenByNet(bool hidden);
    bool IsHiddenByNet() const { return (flags & kHiddenByNet) != 0; }
    bool CopyTo(QenFromTo* target) const;
    double ManhattanLength() const;
    // The net manager of the from-to's design, in which its net id names its net; null
    // before a net took it in.
    void SetNetMgr(NetMgr* nets) { netMgr = nets; }
    NetMgr* GetNetMgr() const { return netMgr; }

private:
    static constexpr std::uint8_t kHiddenByNet = 0x01;

    bool IsZeroLength() const { return first == second; }
    // The marker's diamond: top, right, bottom, left.
    void GetDiamond(GenPoint corners[4]) const;
    void DrawMarker(model::DrawPort* port, std::uint32_t colour);
    void DrawInColour(model::DrawPort* port, std::uint32_t colour);
    void ClearVisibility();

    std::uint8_t flags = 0;
    NetMgr* netMgr = nullptr;
};
