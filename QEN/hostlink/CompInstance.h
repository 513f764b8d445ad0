#pragma once

#include "QEN/hostlink/PadOwner.h"
#include "cmn/core/AString.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DrawObj.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Attr;
class LayerMgr;
class QenComponent;
class QenPad;
class QenPattern;
class QenPatternGraphics;
class VaskoArray;

namespace hostlink {
class PlacementDesign;
}

// One placed component of the design (object kind 19): a component of the host design at
// its location, rotation and side, drawn with the graphics of its footprint pattern and
// carrying its reference designator, its attributes and its fixed state. The instance
// owns private copies of every graphics of its pattern, one per orientation view, and
// shows exactly one of them, the current graphics; the pads of that graphics are the
// instance's pads.
//
// An instance belongs to one design, whose sets it looks its pattern, component definition
// and pad styles up in, active or not; its copies belong to the same design.
//
// A default-constructed instance, whose fields hold don't-care values (-1, 255, fixed
// state 2), serves as the pattern object of kind 19: the environment's prototype, the
// selection filter's pattern and the merged copy of a multi-selection edit. Made by
// itself it belongs to no design; the merged copy belongs to the selection's.
class CompInstance : public DrawObj, public hostlink::PadOwner {
public:
    // The value of a number that is unset, or mixed across a selection.
    static constexpr std::int32_t kNone = -1;
    // The value of a byte switch that is unset, or mixed across a selection.
    static constexpr std::uint8_t kMixedByte = 255;
    static constexpr int kOrientationCount = 8;
    // The registered attribute whose value names the instance's partition.
    static constexpr int kPartitionAttrNameId = 14536;
    // Attribute values of an edited pattern: "leave it" (differs across the selection)
    // and "delete it".
    static constexpr int kUnchangedValueId = 2037;
    static constexpr int kDeleteValueId = 2027;
    // Attribute values as far as the filter and the apply read them; names are read whole.
    static constexpr int kAttrValueLength = 256;
    // The margin kept free beside a reference designator that is narrowed to fit.
    static constexpr int kRefDesMargin = 76200;
    // The reference designator's font.
    static constexpr int kRefDesStrokeWidth = 19843;
    static constexpr int kRefDesWeight = 400;
    // A reference designator lower than this many device pixels is not drawn.
    static constexpr int kMinRefDesPixels = 6;

    // What the context menu's items call on the main frame. The program fills these with
    // its frame's selection commands; every other item goes to the select tool through
    // AMainFrame::OnContextMenuItem.
    struct MenuCommands {
        AMainFrame::MenuCallback fixSelection = nullptr;
        AMainFrame::MenuCallback unfixSelection = nullptr;
        AMainFrame::MenuCallback swapComponents = nullptr;
        AMainFrame::MenuCallback highlightSelection = nullptr;
        AMainFrame::MenuCallback unhighlightSelection = nullptr;
    };
    static MenuCommands& GetMenuCommands();

    // Runs the instance property sheet modally on a pattern object, in selection mode or in
    // defaults mode; answers whether the user confirmed. The instance property sheet unless
    // another is set; null sets it back.
    using PropertySheetRunner = std::function<bool(CompInstance* pattern, bool selectionMode)>;
    static void SetPropertySheetRunner(PropertySheetRunner runner);

    // The pattern object: don't-care values everywhere, visible, not flipped; no design.
    CompInstance();
    // An instance of the design with don't-care values, which its maker fills.
    explicit CompInstance(hostlink::PlacementDesign& design);
    // An instance read from the host into the design: the values in the host record's
    // order, the side from the low two bits of the host's flip byte; then the pattern is
    // attached.
    CompInstance(hostlink::PlacementDesign& design, const char* refDes, const AppPoint& hostLocation,
                 const AppPoint& location, const char* compValue, std::int32_t rotation, std::int32_t reserved1,
                 std::int32_t reserved2, std::int32_t patternId, std::int16_t layerId, std::int32_t componentId,
                 std::uint8_t hostFlip);
    ~CompInstance() override;
    CompInstance(const CompInstance&) = delete;
    CompInstance& operator=(const CompInstance&) = delete;

    // The definition the instance's pads map their pins through.
    int GetComponentId() const override;
    // The reference designator, cut to fit and terminated.
    int GetName(char* buffer, int length, int option) override;
    // Instances are never stored in the design file.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    // The instance's highlight, else the first of its pads'.
    std::uint8_t GetHighlight(int option) const override;
    void SetHighlight(std::uint8_t colour) override;
    void ComputeBoundingBox() override;
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    DrawObj* CloneWithoutNet() override;
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Erase(model::DrawPort* port) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    // The moved copy's parts start dragging; without the source instance (see BeginMoveFrom)
    // the nets are not told.
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect* limit) override;
    bool TrackMove(int mode, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int mode, const GenPoint* offset, const GenRect* limit) override;
    bool CommitMove(int mode, const GenPoint* offset, const GenRect* limit) override;
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* pivot, const GenRect* limit) override;
    bool Rotate90(const GenPoint* pivot, const GenRect* limit) override;
    bool Flip(const GenPoint* pivot, int) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    // The texts by which an edited attribute value asks for the attribute's removal or
    // leaves the value as each instance has it.
    struct EditMarks {
        std::string deleteText;
        std::string unchangedText;
    };
    static EditMarks LoadedEditMarks();
    // Whether ApplyProperties with this pattern would change the instance.
    bool ChangedBy(const CompInstance& pattern, const EditMarks& marks) const;
    APopupMenu* CreateContextMenu() override;
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int parent) override;
    bool GetSnapPoint(GenPoint* io) override;

    // Starts the move of this copy of `source` from the pick point: the parts start dragging
    // and the net manager begins the drag of the source's pads (nothing for a null source).
    bool BeginMoveFrom(const GenPoint* pt, CompInstance* source, const GenRect* limit);
    // Everything but the serial number into a target of kind 19; false when an attribute
    // cannot be copied (the target's map, pad owners and orientation switch then stay).
    bool CopyTo(CompInstance* target) const;
    // Copies the graphics and the orientation map of the pattern and shows its current
    // graphics at the instance's place. False (nothing attached) when the pattern id
    // names no pattern of the design.
    bool AttachPattern();

    // Takes ownership; refused (and deleted) when null or when its name is in use.
    bool AddGraphics(std::unique_ptr<QenPatternGraphics> graphics);
    // The first graphics of that name, ignoring case, taken out; null when none.
    std::unique_ptr<QenPatternGraphics> RemoveGraphicsByName(const char* name);
    QenPatternGraphics* FindGraphics(const char* name) const;
    QenPatternGraphics* CurrentGraphics() const;
    const std::vector<std::unique_ptr<QenPatternGraphics>>& GetGraphicsList() const { return graphicsList; }

    // Index 0..7 -> name of an owned graphics; anything else is refused.
    bool MapOrientation(int index, const char* name);
    // 4 when mirrored, plus the quarter turn of the angle turned by the design's view; -1
    // for an angle that is not a quarter turn.
    int OrientationIndex(bool mirrored, int angle) const;
    // The angle turned by the design's view's quarter turns (and a half turn more for a
    // mirrored instance in an odd view rotation), modulo 3600.
    int AddViewRotationToAngle(int angle, bool mirrored) const;
    AString GraphicsNameForIndex(int index) const;
    // Shows the named graphics in place of the current one.
    void SetCurrentGraphics(const char* name);
    void SetOrientation(int angle, bool mirrored);
    bool WouldChangeGraphics(int angle, bool flipToo) const;
    QenPatternGraphics* GraphicsAfter(int angle, bool flipToo) const;

    void SetPartsDragging(bool dragging);
    // Appends the pads of the current graphics.
    void GetPads(VaskoArray* out) const;
    std::vector<QenPad*> GetPads() const;
    bool HasNetOnAnyPad() const;
    QenPad* FindPadByPinName(const char* pinName) const;
    // The name of the instance's component definition; empty when it has none.
    AString GetComponentName() const;
    QenComponent* GetComponent() const;
    QenPattern* GetPattern() const;
    // The design the instance belongs to; null for a pattern object made by itself.
    hostlink::PlacementDesign* GetDesign() const { return design; }

    // The host's pad records (their net id and pad number) give the pads of every graphics
    // their nets. A pad number the instance's graphics do not have is refused: the
    // record is skipped and false is answered.
    struct HostPadNet {
        std::int32_t padNumber = 0;
        std::int32_t netId = 0;
    };
    bool AssignPadNets(const std::vector<HostPadNet>& records);

    // Both false for a design of the schematic editor.
    bool OverlapsBoardOutline() const;
    bool IsInsideBoardOutline() const;

    // False when an attribute of exactly that name exists; otherwise takes ownership.
    bool AddAttribute(Attr* attr);
    // Taken out of the list; the caller deletes it. Null when none has the name.
    Attr* RemoveAttribute(const char* name);
    Attr* FindAttribute(const char* name) const;
    Attr* FindAttributeById(int nameId) const;
    bool GetFirstAttribute(Attr** out);
    bool GetNextAttribute(Attr** out);
    // Stops at the visitor's first false and answers false then.
    bool ForEachAttribute(const std::function<bool(Attr*)>& visitor) const;
    AttrMgr& GetAttributes() { return attributes; }
    const AttrMgr& GetAttributes() const { return attributes; }

    AString GetCurrentGraphicsName() const { return currentGraphicsName; }
    AppPoint GetLocation() const { return location; }
    AString GetRefDes() const { return refDes; }
    // 0 top; any other value is flipped.
    int GetSide() const { return GetMirrored(); }
    bool IsFlipped() const { return GetSide() != 0; }
    void SetSide(int side);
    // The flip byte the host is written: -1 for side 2, else 0 or 1.
    std::int8_t GetHostFlip() const;
    // The fixed byte the host is written: -1 for the mixed state, else 0 or 1.
    std::int8_t GetHostFixed() const;
    // The bytes GetHostFlip and GetHostFixed answer for a component a load read with the
    // host's flip and fixed states.
    static std::int8_t HostFlipAsRead(std::int32_t hostFlip);
    static std::int8_t HostFixedAsRead(std::int32_t hostFixed);

    // Drawing and editing.
    void DrawGraphics(model::DrawPort* port, int mode, std::uint32_t colour);
    // The reference designator's font height; sets refDesRect.
    int RefDesLayout();
    void DrawRefDes(model::DrawPort* port, std::uint32_t colour);
    // '?' matches any one character, a final '*' any rest; case is ignored.
    static bool WildcardMatch(const char* pattern, const char* text);

    AppPoint hostLocation{-1, -1};
    AppPoint location{-1, -1};
    AString refDes;
    AString compValue;
    std::int32_t rotation = kNone;
    std::int32_t reserved1 = kNone;
    std::int32_t reserved2 = kNone;
    std::int32_t patternId = kNone;
    std::int32_t spareInt = kNone;
    std::int32_t componentId = kNone;
    GenRect outlineRect;
    GenRect refDesRect;
    GenRect padsRect;
    std::uint8_t onBoard = 0;
    std::uint8_t listedMark = 0;
    std::uint8_t copyMark = 0;
    std::uint8_t singleSided = 1;
    std::map<int, AString> orientationGraphics;
    AString currentGraphicsName;
    AString defaultGraphicsName;
    std::uint8_t useOrientationGraphics = kMixedByte;

private:
    // The angle and mirror flag the instance would have after turning by angle (and
    // flipping when asked).
    void OrientationAfter(int angle, bool flipToo, int* newAngle, bool* mirrored) const;
    void TranslateOwnGeometry(const GenPoint& offset);
    void SetOwners();
    void ClassifyPadSides(const QenPatternGraphics& graphics);
    // Each pad and item of the current graphics, pads first.
    void ForEachPart(const std::function<void(DrawObj&)>& visit) const;
    // What ApplyProperties does with one attribute of the pattern; `mine` is the instance's
    // attribute of its name, null when it has none.
    enum class AttrEdit { kKeep, kDelete, kSetValue, kAdd };
    AttrEdit EditOf(const Attr& edited, const EditMarks& marks, Attr*& mine) const;
    void MergeForEdit(const CompInstance& other);
    void MergeAttributesForEdit(const CompInstance& other, const AString& unchanged);

    // The design's layer manager; null without a design.
    LayerMgr* GetLayerMgr() const;

    hostlink::PlacementDesign* design = nullptr;
    std::vector<std::unique_ptr<QenPatternGraphics>> graphicsList;
    AttrMgr attributes;
};
