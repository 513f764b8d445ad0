#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "cmn/tools/SelectionList.h"
#include "gen/GenPoint.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FileObj;
class RptWritr;
class VaskoText;

// A dimension of the drawing: the points the user picked, the settings that decide how
// the measured value is shown, and the graphics made from them (lines, arcs, arrowheads,
// label texts and frames), which it owns in three lists of groups. Each list holds one
// group per label. The dimension draws, moves, turns, flips, copies, stores and reports
// itself by handing each operation to the objects it owns.
class Dimension : public DrawObj, public tools::SelectionTraits {
public:
    // Dimension types.
    enum Type : std::int32_t {
        kPointToPoint = 0,
        kBaseline = 1,
        kLeader = 2,
        kCentreMark = 3,
        kRadius = 4,
        kDiameter = 5,
        kAngular = 6,
        kOrdinate = 7,
    };
    static constexpr int kTypeCount = 8;
    // Orientations of the measurement and of the label text.
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    static constexpr int kAligned = 2;
    // Leader frames.
    static constexpr int kNoFrame = 0;
    static constexpr int kCircleFrame = 1;
    static constexpr int kSquareFrame = 2;
    static constexpr int kTriangleFrame = 3;
    static constexpr int kDisplayUnitCount = 12;

    static constexpr std::uint8_t kRecordDimension = 88;
    static constexpr int kMil = 2540;

    // Distances of the geometry.
    static constexpr int kExtensionGap = 60 * kMil;
    static constexpr int kOutsideLeader = 400 * kMil;
    static constexpr int kMinArc = 287 * kMil;
    static constexpr int kLanding = 250 * kMil;
    static constexpr int kLabelGap = 10 * kMil;
    static constexpr int kDegenerateStep = 5 * kMil;
    static constexpr int kOrdinateTick = 50 * kMil;
    static constexpr int kMinCentreArm = 25 * kMil;
    // Walks along an arc stop after this many steps of a tenth of a degree.
    static constexpr int kMaxWalk = 3600;

    using Group = std::vector<std::unique_ptr<DrawObj>>;
    using GroupList = std::vector<Group>;

    explicit Dimension(int type);
    // Only to report a failed check: a dimension must be made with its type.
    Dimension();
    Dimension(const Dimension&) = delete;
    Dimension& operator=(const Dimension&) = delete;
    ~Dimension() override;

    // Record 88, the reference point, the base record, the placement points and the three
    // group lists (see Dimension.cpp).
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    void SetHighlight(std::uint8_t colour) override;
    void SetDragging(bool dragging) override;
    void SetFixed(std::int8_t state) override;
    void ComputeBoundingBox() override;
    void SetLayerId(std::int16_t id) override;
    bool UsesStyle(const StyleObj* style) const override;
    void ReplaceStyle(const StyleObj* oldStyle, const StyleObj* newStyle) override;
    bool CheckStyle(const StyleObj* style) override;
    bool ShowHandles(bool show) override;
    void DrawHandles(model::DrawPort* port) override;
    void EraseHandles(model::DrawPort* port) override;
    bool HitHandle(const GenPoint* pt) override;
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Erase(model::DrawPort* port) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool BeginMove(const GenPoint* pt, DrawObj* other, const GenRect* limit) override;
    bool TrackMove(int mode, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int mode, const GenPoint* offset, const GenRect* limit) override;
    bool CommitMove(int mode, const GenPoint* offset, const GenRect* limit) override;
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    bool Flip(const GenPoint* axis, int) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    bool GetSnapPoint(GenPoint* io) override;
    void ClearDimensionLinks() override;
    // The selection's view of an attached dimension: its slot in the manager.
    std::int32_t GetAttachmentIndex() const override { return managerIndex; }

    // What an associative dimension does when the objects it is attached to move; a
    // plain dimension cannot follow them and answers false.
    virtual bool ApplyAccumulatedTransform(const GenPoint* delta, int rotation, const GenPoint* offset, bool flip);
    virtual bool RecomputeFromAttachedObjects();
    virtual bool RecomputeUnselected();

    // Groups. `group` is an existing group or the group count (a new group).
    bool AddLineItem(int group, DrawObj* item);
    bool AddExtensionItem(int group, DrawObj* item);
    bool AddLabelItem(int group, DrawObj* item);
    // Every item into one new group; stops at the first failure.
    bool AddLineItems(DrawObj* const* items, int count);
    bool AddExtensionItems(DrawObj* const* items, int count);
    bool AddLabelItems(DrawObj* const* items, int count);
    bool AddLineItems(DrawObj* const* first, DrawObj* const* last) { return AddLineItems(first, int(last - first)); }
    bool AddExtensionItems(DrawObj* const* first, DrawObj* const* last)
    {
        return AddExtensionItems(first, int(last - first));
    }
    bool AddLabelItems(DrawObj* const* first, DrawObj* const* last) { return AddLabelItems(first, int(last - first)); }
    // The items taken away are erased from the port while it draws.
    bool RemoveLastLineGroup(model::DrawPort* port);
    bool RemoveLastExtensionGroup(model::DrawPort* port);
    bool RemoveLastLabelItem(model::DrawPort* port);
    void ClearGroupGraphics(int group);
    void DeleteAllItems();
    GenRect GetLabelBox(int group);
    GenRect GetLineGroupBox(int group);
    // The label group holding the item, or -1.
    std::int16_t FindLabelGroupOf(const DrawObj* item) const;

    DrawObj* GetAttachedObject(int i) const;
    bool SetAttachedObject(int i, DrawObj* obj);
    bool ResizeAttachments(int n);
    bool SetPlacementPoints(const std::vector<GenPoint>& points);
    // Leaves the reference point alone.
    bool SetPlacementPoints(const GenPoint* points, int count);
    bool SetMeasuredPoints(const std::vector<GenPoint>& points);
    bool SetAttachedObjects(const std::vector<DrawObj*>& objects);
    bool GetPlacementPoints(std::vector<GenPoint>* out) const;
    bool SetCentreMarkExtension(int length);
    bool SetFrameSize(int length);
    bool ApplyLineWidth();
    bool SetTextStyle(int id);
    int CurrentTextStyleId() const;
    void TakeTextStyleFromLabels();
    // A new 500-byte buffer the caller frees, or null.
    char* GetLeaderText() const;
    bool SetLeaderText(const char* text);
    long double MeasureDistance(const GenPoint& a, const GenPoint& b, int mode) const;
    bool CopyTo(Dimension* other) const;

    // Labels and value text.
    bool FormatValue(double value, char* buffer, int size, bool decorate, bool usePrecision) const;
    bool CreateLinearLabel(int index);
    bool CreateOrdinateLabel(int index);
    bool CreateRadiusLabel();
    bool CreateDiameterLabel();
    bool CreateAngleLabel(int angle);
    bool CreateLeaderText(const char* text);
    bool AddTolerance(int group);
    bool AddLeaderFrame();
    void MoveLabelTo(int group, const GenPoint& point);
    void MoveLabelPoint(int group, const GenPoint& point);
    bool LabelCentreBetweenPoints(int group, const GenPoint& a, const GenPoint& b);

    // Geometry.
    bool ComputeLinearSegment(int index, bool rebuild);
    bool ComputeOrdinateLeader(int index, bool rebuild);
    bool ComputeRadiusGeometry(bool rebuild);
    bool ComputeDiameterGeometry(bool rebuild);
    bool ComputeLeaderGeometry(bool rebuild);
    bool BuildCentreMark();
    bool ComputeAngularGeometry(bool rebuild);
    bool AddArrow(int group, const GenPoint& tip, const GenPoint& from, bool turn);
    bool BuildForType();
    bool Rebuild();
    bool RebuildFromPoints();

    // Editing.
    bool CreateHandles();
    bool DeleteHandles();
    bool FindHandleAt(const GenPoint* pt, GenPoint* out) const;
    bool AppendPlacementClick(const GenPoint& a, const GenPoint& b);
    bool RemoveLastPlacementClick();
    bool SetCentreMarkRadiusPoint(const GenPoint& pt);
    bool MoveHandleTo(GenPoint pt);
    // Whether the unregistered marker is drawn on the port, and its centre.
    bool ShowsMarker(const model::DrawPort* port) const;
    GenPoint MarkerCentre() const;

    // The handle drag shared by all dimensions: 0 none, 1 a handle is grabbed.
    static int& HandleDragState();

    const GroupList& LineGroups() const { return lineGroups; }
    const GroupList& ExtensionGroups() const { return extensionGroups; }
    const GroupList& LabelGroups() const { return labelGroups; }
    const std::vector<GenPoint>& PlacementPoints() const { return placementPoints; }
    const std::vector<GenPoint>& MeasuredPoints() const { return measuredPoints; }
    const std::vector<DrawObj*>& AttachedObjects() const { return attachedObjects; }

    GenPoint referencePoint;
    std::int16_t rotation = 0;
    std::int16_t textStyleId = -1;
    std::int32_t dimensionType = kPointToPoint;
    std::int32_t orientation = kHorizontal;
    std::int32_t textOrientation = kHorizontal;
    std::int8_t precision = 1;
    bool stripLeadingZeros = false;
    bool stripTrailingZeros = false;
    bool showUnits = false;
    std::int32_t displayUnits = 0;
    std::int32_t lineWidth = 5 * kMil;
    std::int32_t leaderFrame = kNoFrame;
    std::int32_t frameSize = 500 * kMil;
    std::int32_t centreMarkExtension = 200 * kMil;
    std::int32_t plusTolerance = 5 * kMil;
    std::int32_t minusTolerance = 5 * kMil;
    std::int16_t spareValue1 = 0;
    std::int16_t spareValue2 = 0;
    bool showTolerance = false;
    bool useDiameterSymbol = false;
    std::int32_t arrowLength = 187 * kMil;
    std::int32_t arrowWidth = 62 * kMil;
    bool rebuilding = false;
    std::int32_t activeHandle = 0;
    std::int32_t managerIndex = -1;

private:
    bool AddItem(GroupList& list, int group, DrawObj* item);
    bool AddItems(GroupList& list, DrawObj* const* items, int count);
    bool RemoveLastGroup(model::DrawPort* port, GroupList& list);
    bool ReadGroupList(FileObj* store, GroupList& list);
    bool WriteGroupList(FileObj* store, GroupList& list);
    bool WriteReportGroups(RptWritr* writer, const GenPoint* origin, GroupList& list);
    void ForEachItem(const std::function<void(DrawObj&)>& visit);
    void ForEachItem(const std::function<void(const DrawObj&)>& visit) const;
    void MoveLineAndExtensionItems(const GenPoint& delta);
    void CorrectForReferencePoint();
    bool AddLine(GroupList& list, int group, const GenPoint& a, const GenPoint& b);
    bool AddArc(GroupList& list, int group, int radius, int start, int end);
    bool AddLabelText(int group, const char* text, const GenPoint& position);
    int LabelHalfFontHeight(int group) const;
    bool AddLanding(int group, const GenPoint& from, bool towardsRight, bool vertical, GenPoint* farEnd);
    GenPoint TurnAboutVertex(const GenPoint& p, int angle) const;
    long double ArcLength(int sweep, int radius) const;
    void DrawMarker(model::DrawPort* port, bool erase);
    void ReplayPlacementPoints();

    std::vector<DrawObj*> attachedObjects;
    std::vector<GenPoint> measuredPoints;
    std::vector<GenPoint> placementPoints;
    GroupList labelGroups;
    GroupList extensionGroups;
    GroupList lineGroups;
};
