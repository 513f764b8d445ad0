/*
 * Implements a placed component: it owns copies of its pattern's graphics, shows one of them at
 * its location, rotation and side, and passes selection, highlight, moves and drawing on to that
 * one's pads and items. Pattern and component are known by id and looked up in the design's sets
 * when needed. SetCurrentGraphics takes the shown graphics back to local coordinates before it
 * places the next, so location, rotation and side must still be the ones it was placed with.
 * Turning and flipping therefore switch graphics first and update those fields afterwards. The
 * last part matches instances against a pattern instance and merges, compares and applies edited
 * properties.
 */
#include "QEN/hostlink/CompInstance.h"

#include "QEN/constraints/Constraint.h"
#include "QEN/hostlink/CompInstancePropertySheet.h"
#include "QEN/hostlink/ComponentPin.h"
#include "QEN/hostlink/PlacementDesign.h"
#include "QEN/hostlink/PlacementDisplay.h"
#include "QEN/hostlink/QenComponent.h"
#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPadStyle.h"
#include "QEN/hostlink/QenPattern.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "cmn/core/VaskoArray.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/docs/TTFont.h"
#include "cmn/document/Design.h"
#include "cmn/framework/APopupMenu.h"
#include "cmn/framework/APort.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/geometry/AppRect.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/EditingLinks.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Angles are in tenths of a degree, so a full turn is 3600 and a rotation is kept in 0 to 3599.
constexpr int kFullTurn = 3600;
constexpr int kQuarterTurn = 900;
// Flip gives the instance one of these layer ids, and DrawGraphics compares them with the current
// layer to tell from which side the board is seen.
constexpr int kTopLayer = 1;
constexpr int kBottomLayer = 2;
// Layer display values: the colour of items (lines and arcs) and of texts.
constexpr int kItemColourEntry = 2;
constexpr int kTextColourEntry = 4;
// Pad-style side types.
constexpr int kCopperTopOnly = 1;
constexpr int kCopperBottomOnly = 2;

// Holds the function that EditProperties calls to show the property sheet. It is a function-local
// static handed out by reference, so it is set up on first use and SetPropertySheetRunner can
// replace it.
CompInstance::PropertySheetRunner& SheetRunner()
{
    static CompInstance::PropertySheetRunner runner = hostlink::RunCompInstancePropertySheet;
    return runner;
}

// Remainder in 0 to divisor - 1 for a positive divisor. The % operator keeps the sign of the
// value, so -900 % 3600 is -900 and the added divisor makes it 2700. The value is long long so
// that callers can add turns to an angle without overflowing an int.
int Modulo(long long value, int divisor)
{
    const long long r = value % divisor;
    return static_cast<int>(r < 0 ? r + divisor : r);
}

// Folds a to z only, so the comparison does not depend on the locale; other characters must match
// exactly.
char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares at most count characters. A terminator found at the same place in both ends the
// comparison as equal, and a text that ends earlier than the other differs there, so neither is
// read past its end. A count of 0 is equal.
bool EqualNoCase(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
        if (a[i] == '\0')
            return true;
    }
    return true;
}

// The sizes are compared first, so the counted comparison below covers both strings whole and a
// mere prefix does not count as equal.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && EqualNoCase(a.c_str(), b.c_str(), a.size());
}

void Translate(GenRect& r, const GenPoint& offset)
{
    r.x1 += offset.x;
    r.x2 += offset.x;
    r.y1 += offset.y;
    r.y2 += offset.y;
}

// The member of one of the design's sets by id; null without a design or for an id that
// names no slot of the set.
SetObj* FindById(hostlink::PlacementDesign* design, SetMgr& (hostlink::PlacementDesign::*set)(), int id)
{
    // The range is tested before the cast to short below: an id of 65537 would otherwise come out
    // as 1 and name a different member. A negative id, as of an instance without a pattern, gives
    // null without a failed check.
    if (!design || id < 0 || id > SHRT_MAX)
        return nullptr;
    SetMgr& members = (design->*set)();
    if (id >= members.GetSlotCount())
        return nullptr;
    return members.GetById(static_cast<short>(id));
}

// The side type of a pad: where its style has copper (0 both or neither, 1 top, 2 bottom).
int PadSideType(hostlink::PlacementDesign* design, const QenPad& pad)
{
    const auto* style = static_cast<const QenPadStyle*>(
        FindById(design, &hostlink::PlacementDesign::GetPadStyleSet, pad.padStyleId));
    // With -1 for a style that is not found, ClassifyPadSides passes over the pad, and
    // DrawGraphics draws it with the later pads because it equals no away side.
    if (!GEN_CHECK(style != nullptr))
        return -1;
    return style->sideMode;
}

std::string AttrValue(const Attr& attr)
{
    // Zeroed at the start, so the result is an empty string if GetValue writes nothing.
    char buffer[CompInstance::kAttrValueLength] = {};
    attr.GetValue(buffer, sizeof buffer);
    return buffer;
}

std::string AttrName(const Attr& attr)
{
    AString name;
    attr.GetNameString(&name);
    return name.GetString();
}

// The reference designator's widths, measured once per text at one inch (72 points)
// and scaled, since a TrueType text's width grows linearly with its height. Measuring
// anew for each instance on each repaint would make a font and read its width tables
// every time. One font measures every text: it reads its width tables once, and again
// only for a port of another kind or resolution.
class RefDesMeasure {
public:
    // One inch in model units, at 2540 units to the mil.
    static constexpr int kReferenceHeight = 2540000;

    // Gives the text's size at the given height, taking the reference size from the cache or
    // measuring it once. On failure it returns false, leaves extent alone and caches nothing, so
    // the next call tries again.
    bool Measure(const char* text, int height, GenPoint* extent)
    {
        auto found = cache.find(text);
        if (found == cache.end()) {
            if (!font) {
                // The font goes into the member only once Define has succeeded; a font that could
                // not be defined is dropped here and a later call starts afresh.
                auto defined = std::make_unique<TTFont>();
                if (!defined->Define(TTFont::kDefaultFace, VaskoFont::kTrueTypeFont, kReferenceHeight,
                                     CompInstance::kRefDesStrokeWidth, CompInstance::kRefDesWeight, 0))
                    return false;
                font = std::move(defined);
            }
            GenPoint reference;
            if (!font->MeasureText(text, &reference))
                return false;
            found = cache.emplace(text, reference).first;
        }
        const GenPoint& reference = found->second;
        // Scaled in double because the product outgrows an int: a reference width of 1270000 at a
        // height of 254000 is 1270000 * 254000 / 2540000 = 127000.
        extent->x = static_cast<int>(std::llround(static_cast<double>(reference.x) * height / kReferenceHeight));
        // The division in parentheses is an integer one, so the result is a whole multiple of
        // height: a reference.y of 2540000 gives exactly height.
        extent->y = static_cast<int>(static_cast<long long>(height) * (reference.y / kReferenceHeight));
        return true;
    }

private:
    std::unordered_map<std::string, GenPoint> cache;
    std::unique_ptr<TTFont> font;
};

// One measurer serves all instances, so a text measured for one repaint is found in the cache by
// the next, whichever instance asks.
RefDesMeasure& Measurer()
{
    static RefDesMeasure measurer;
    return measurer;
}

}  // namespace

// Hands out the one table by reference, so it can be filled from outside. CreateContextMenu reads
// it when a menu is built, so its callbacks must be set before then.
CompInstance::MenuCommands& CompInstance::GetMenuCommands()
{
    static MenuCommands commands;
    return commands;
}

// An empty function puts the standard sheet back instead of being stored, because EditProperties
// calls the runner without testing it.
void CompInstance::SetPropertySheetRunner(PropertySheetRunner runner)
{
    SheetRunner() = runner ? std::move(runner) : PropertySheetRunner(hostlink::RunCompInstancePropertySheet);
}

// Visibility is set to 1 and the other display bits to zero, so a new instance is drawn,
// unselected, not being dragged and on side 0. Without a design, the lookups of pattern, component
// and layers give null.
CompInstance::CompInstance()
{
    kind = kCompInstance;
    netId = 0;
    displayFlags = 1 << kVisibilityShift;
}

// The design is referred to and not owned; later lookups go through this pointer, so the design
// has to outlive them.
CompInstance::CompInstance(hostlink::PlacementDesign& design_) : CompInstance()
{
    design = &design_;
}

// Builds an instance from the host's values; null texts become empty ones. Location, rotation,
// side and pattern id are set before AttachPattern, since that places the graphics with them.
CompInstance::CompInstance(hostlink::PlacementDesign& design_, const char* refDes_, const AppPoint& hostLocation_,
                           const AppPoint& location_, const char* compValue_, std::int32_t rotation_,
                           std::int32_t reserved1_, std::int32_t reserved2_, std::int32_t patternId_,
                           std::int16_t layerId_, std::int32_t componentId_, std::uint8_t hostFlip)
    : CompInstance(design_)
{
    refDes = refDes_ ? refDes_ : "";
    hostLocation = hostLocation_;
    location = location_;
    compValue = compValue_ ? compValue_ : "";
    rotation = rotation_;
    reserved1 = reserved1_;
    reserved2 = reserved2_;
    patternId = patternId_;
    layerId = layerId_;
    componentId = componentId_;
    // Only the two low bits fit the side field: a flip of 1 is stored as 1 and a byte of 255 as 3.
    SetSide(hostFlip & 0x03);
    // Zero keeps WouldChangeGraphics false, so turning and flipping keep the graphics shown at the
    // start until this is switched on.
    useOrientationGraphics = 0;
    AttachPattern();
    // Placing a pattern's graphics computes the box as its last step. Without a pattern
    // AttachPattern returns at once, so the box is set here to the bare location.
    if (patternId < 0)
        ComputeBoundingBox();
}

// The graphics are freed with the list that owns them; the loop only checks the rule, kept by
// AddGraphics, that no entry is null.
CompInstance::~CompInstance()
{
    for (const auto& graphics : graphicsList)
        GEN_CHECK(graphics != nullptr);
}

int CompInstance::GetComponentId() const
{
    return componentId;
}

// Copies as much of the reference designator as fits and terminates it, returning the length
// without the terminator: "U100" into a buffer of 4 gives "U10" and 3. Without a usable buffer
// nothing is written and the answer is 0. The last argument is not used.
int CompInstance::GetName(char* buffer, int length, int)
{
    if (!buffer || length <= 0)
        return 0;
    const int count = std::min(refDes.GetLength(), length - 1);
    std::memcpy(buffer, refDes.GetString(), static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

// An instance is not stored through the file interface: both Read and Write report failure and
// touch nothing.
bool CompInstance::Read(FileObj*)
{
    return false;
}

bool CompInstance::Write(FileObj*)
{
    return false;
}

// Replaces only the side bits, so selection, visibility and dragging, which share displayFlags,
// stay as they are. Neither the layer nor the graphics follow from here; Flip changes those
// itself.
void CompInstance::SetSide(int side)
{
    displayFlags = static_cast<std::uint8_t>((displayFlags & ~kMirroredMask) | ((side & 0x03) << kMirroredShift));
}

namespace {

// The stored side as the host's signed flip: 0 gives 0, 1 and 3 give 1, and 2 gives -1.
std::int8_t HostFlipOfSide(int side)
{
    return static_cast<std::int8_t>(side == 2 ? -1 : (side != 0 ? 1 : 0));
}

// The mixed state becomes the host's -1; free and fixed pass through unchanged.
std::int8_t HostFixedOfState(int triState)
{
    return static_cast<std::int8_t>(triState == DrawObj::kMixed ? -1 : triState);
}

}  // namespace

std::int8_t CompInstance::GetHostFlip() const
{
    return HostFlipOfSide(GetSide());
}

std::int8_t CompInstance::GetHostFixed() const
{
    return HostFixedOfState(GetFixedTriState());
}

// Tells what GetHostFlip would answer after a load of this value, without an instance: 1 stays 1,
// 2 becomes -1, and 4 becomes 0 because its low bits are clear.
std::int8_t CompInstance::HostFlipAsRead(std::int32_t hostFlip)
{
    // The load keeps the flip's low bits as the side.
    return HostFlipOfSide(hostFlip & 0x03);
}

// Tells what GetHostFixed would answer after a load of this value. Only the low byte counts: 255
// reads as -1 and is mixed, 256 reads as 0 and is free, 7 is fixed.
std::int8_t CompInstance::HostFixedAsRead(std::int32_t hostFixed)
{
    // The load reads the low byte as a signed state: -1 mixed, else fixed or free.
    const auto state = static_cast<std::int8_t>(hostFixed & 0xFF);
    return HostFixedOfState(state == -1 ? kMixed : (state != 0 ? kFixed : kFree));
}

// Graphics.

QenPattern* CompInstance::GetPattern() const
{
    // Looked up anew on each call, so callers must expect null when the id names no member. The
    // cast relies on the pattern set holding nothing but patterns.
    return static_cast<QenPattern*>(FindById(design, &hostlink::PlacementDesign::GetPatternSet, patternId));
}

QenComponent* CompInstance::GetComponent() const
{
    return static_cast<QenComponent*>(FindById(design, &hostlink::PlacementDesign::GetComponentSet, componentId));
}

LayerMgr* CompInstance::GetLayerMgr() const
{
    return design ? design->GetDocument().GetLayerMgr() : nullptr;
}

bool CompInstance::AttachPattern()
{
    // No pattern is an ordinary case here, not a failed check; the constructor then sets the box
    // itself.
    if (patternId < 0)
        return false;
    QenPattern* pattern = GetPattern();
    // The pattern id comes from the host's record: one that names no pattern attaches nothing.
    if (!GEN_CHECK(pattern != nullptr))
        return false;
    defaultGraphicsName = pattern->defaultGraphicsName;
    for (const QenPatternGraphics* source : pattern->GetGraphics()) {
        if (!GEN_CHECK(source != nullptr))
            continue;
        // The instance needs copies of its own, because placing, selecting and highlighting change
        // the pads and items themselves.
        std::unique_ptr<QenPatternGraphics> copy(QenPatternGraphics::Clone(*source));
        if (GEN_CHECK(copy != nullptr))
            AddGraphics(std::move(copy));
    }
    // Done after the graphics are in the list, since MapOrientation refuses a name that
    // FindGraphics does not find there.
    for (const auto& [index, name] : pattern->orientationGraphics)
        MapOrientation(index, name.GetString());
    SetOwners();
    // Comes last: it places the named graphics, sorts its pads by side and computes the boxes, for
    // which the list must be complete.
    SetCurrentGraphics(pattern->currentGraphicsName.GetString());
    return true;
}

// Takes the graphics over in any case: a refused one is freed on return. Names must be unique
// without regard to case, because FindGraphics answers the first match and a second one could not
// be reached.
bool CompInstance::AddGraphics(std::unique_ptr<QenPatternGraphics> graphics)
{
    if (!GEN_CHECK(graphics != nullptr))
        return false;
    if (!GEN_CHECK(FindGraphics(graphics->name.GetString()) == nullptr))
        return false;
    graphicsList.push_back(std::move(graphics));
    return true;
}

// Passes the graphics to the caller, who then owns it. The current name and the orientation map
// are not touched, so CurrentGraphics gives null after the shown graphics has been taken.
std::unique_ptr<QenPatternGraphics> CompInstance::RemoveGraphicsByName(const char* name)
{
    if (!name)
        return nullptr;
    for (auto it = graphicsList.begin(); it != graphicsList.end(); ++it) {
        if (*it && (*it)->name.CompareNoCase(name) == 0) {
            // Moved out before the erase, which destroys the slot and would free the graphics with
            // it.
            std::unique_ptr<QenPatternGraphics> taken = std::move(*it);
            graphicsList.erase(it);
            return taken;
        }
    }
    return nullptr;
}

QenPatternGraphics* CompInstance::FindGraphics(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& graphics : graphicsList) {
        if (graphics && graphics->name.CompareNoCase(name) == 0)
            return graphics.get();
    }
    return nullptr;
}

// The shown graphics is remembered by name and searched on each call, so no pointer goes stale
// when the list changes or is replaced by CopyTo.
QenPatternGraphics* CompInstance::CurrentGraphics() const
{
    return FindGraphics(currentGraphicsName.GetString());
}

// Records which graphics to show for an orientation index, 0 to 3 for unmirrored quarter turns and
// 4 to 7 for mirrored ones, as OrientationIndex computes them. A second call for an index replaces
// its name. A null or unknown name is refused, so the map holds names that were in the list when
// entered.
bool CompInstance::MapOrientation(int index, const char* name)
{
    const bool known = GEN_CHECK(FindGraphics(name) != nullptr);
    if (!GEN_CHECK(index >= 0 && index < kOrientationCount))
        return false;
    if (!known)
        return false;
    orientationGraphics[index] = name;
    return true;
}

// Gives the angle at which the part appears in the turned view, in 0 to 3599. The view rotation
// counts quarter turns, and a value outside 0 to 3 is taken as 0.
int CompInstance::AddViewRotationToAngle(int angle, bool mirrored) const
{
    int view = design ? design->GetViewRotation() : 0;
    if (!GEN_CHECK(view >= 0 && view <= 3))
        view = 0;
    long long sum = static_cast<long long>(view) * kQuarterTurn + angle;
    // On a mirrored part an odd view turn counts backwards: for view 1 the 900 plus this 1800 is
    // 2700, the same as -900. For views 0 and 2 both directions end at the same angle, so nothing
    // is added.
    if (mirrored && (view & 1) != 0)
        sum += kFullTurn / 2;
    return Modulo(sum, kFullTurn);
}

// Index into the orientation map: a mirrored part seen at 1800 gives 4 + 2 = 6. An angle between
// the quarter turns has no index and gives -1.
int CompInstance::OrientationIndex(bool mirrored, int angle) const
{
    const int viewAngle = AddViewRotationToAngle(angle, mirrored);
    if (viewAngle % kQuarterTurn != 0)
        return -1;
    return (mirrored ? 4 : 0) + viewAngle / kQuarterTurn;
}

AString CompInstance::GraphicsNameForIndex(int index) const
{
    // An index without an entry shows the default graphics. That includes -1, which MapOrientation
    // keeps out of the map, so a part at a free angle gets the default.
    const auto found = orientationGraphics.find(index);
    return found != orientationGraphics.end() ? found->second : defaultGraphicsName;
}

void CompInstance::SetCurrentGraphics(const char* name)
{
    // The shown graphics is already placed, so asking for it again, in whatever case its name is
    // written, does nothing.
    if (!name || currentGraphicsName.CompareNoCase(name) == 0)
        return;
    QenPatternGraphics* next = FindGraphics(name);
    // Checked before the shown graphics is taken back, so a missing name changes nothing.
    if (!GEN_CHECK(next != nullptr))
        return;
    // A negative rotation stands for no single value, as MergeForEdit leaves it, and counts as no
    // turn.
    const int angle = rotation > 0 ? rotation : 0;
    QenPatternGraphics* previous = CurrentGraphics();
    bool wasSelected = false;
    bool wasDragging = false;
    std::uint8_t previousHighlight = 0;
    // The parts carry selection, highlight and dragging themselves. These are read and then
    // cleared while the old graphics is still the current one, because the setters reach the parts
    // through CurrentGraphics; otherwise the stored graphics would keep them.
    if (previous) {
        wasSelected = IsSelected();
        previousHighlight = GetHighlight(0);
        wasDragging = IsDragging();
        SetSelected(false);
        SetHighlight(0);
        SetPartsDragging(false);
        // Undoes the earlier placing, which works only with the same side, angle and location.
        // Callers must therefore not have changed these fields yet.
        previous->ToLocal(IsFlipped(), angle, location);
    }
    // From here on the setters reach the parts of the new graphics, so the saved state goes back
    // on to them below.
    currentGraphicsName = name;
    next->ToPlaced(IsFlipped(), angle, location);
    if (previous) {
        if (wasSelected)
            SetSelected(true);
        if (previousHighlight != 0)
            SetHighlight(previousHighlight);
        if (wasDragging)
            SetPartsDragging(true);
    }
    ClassifyPadSides(*next);
    QenPattern* pattern = GetPattern();
    if (!GEN_CHECK(pattern != nullptr))
        return;
    // ComputeBoundingBox reads the extents kept in the pattern, so the pattern has to learn the
    // new name and recompute them before the instance's boxes are computed.
    pattern->currentGraphicsName = name;
    pattern->RecomputeExtents();
    ComputeBoundingBox();
}

// Clears singleSided when the pads show copper on more than one side, and never sets it. One pad
// of type 1 and one of type 2 clear it, a single pad of type 0 clears it at once, and pads all of
// type 1 leave it alone. Pads without a known style are passed over.
void CompInstance::ClassifyPadSides(const QenPatternGraphics& graphics)
{
    bool topOnly = false;
    bool bottomOnly = false;
    for (const QenPad* pad : graphics.GetPads()) {
        if (!GEN_CHECK(pad != nullptr))
            continue;
        const int type = PadSideType(design, *pad);
        if (type < 0)
            continue;
        if (type != kCopperTopOnly && type != kCopperBottomOnly) {
            singleSided = 0;
            return;
        }
        (type == kCopperTopOnly ? topOnly : bottomOnly) = true;
    }
    if (topOnly && bottomOnly)
        singleSided = 0;
}

// Chooses the graphics for an orientation but writes neither rotation nor side. The new graphics
// is placed with the present values, and the caller turns or flips it and stores the new ones.
void CompInstance::SetOrientation(int angle, bool mirrored)
{
    const AString name = GraphicsNameForIndex(OrientationIndex(mirrored, angle));
    if (name.CompareNoCase(currentGraphicsName.GetString()) != 0)
        SetCurrentGraphics(name.GetString());
}

// Works out the rotation and side that a turn, with or without a flip, would lead to, changing
// nothing. On a mirrored result the turn counts backwards: from 900 a turn of 300 gives 1200
// unmirrored, and 900 - 300 + 3600 = 4200, so 600, mirrored.
void CompInstance::OrientationAfter(int angle, bool flipToo, int* newAngle, bool* mirrored) const
{
    const int side = GetSide();
    const long long r = rotation > 0 ? rotation : 0;
    if (flipToo)
        *mirrored = side == 0;
    else
        *mirrored = side != 0;
    *newAngle = Modulo(*mirrored ? r - angle + kFullTurn : r + angle, kFullTurn);
}

// Answers from the present rotation and side, so it must be asked before either is changed. While
// orientation graphics are off it is false whatever the map holds.
bool CompInstance::WouldChangeGraphics(int angle, bool flipToo) const
{
    if (useOrientationGraphics == 0)
        return false;
    int newAngle = 0;
    bool mirrored = false;
    OrientationAfter(angle, flipToo, &newAngle, &mirrored);
    const AString name = GraphicsNameForIndex(OrientationIndex(mirrored, newAngle));
    return name.CompareNoCase(currentGraphicsName.GetString()) != 0;
}

// The graphics that would be shown after the turn, found without switching to it; null when its
// name is not in the list.
QenPatternGraphics* CompInstance::GraphicsAfter(int angle, bool flipToo) const
{
    if (useOrientationGraphics == 0)
        return CurrentGraphics();
    int newAngle = 0;
    bool mirrored = false;
    OrientationAfter(angle, flipToo, &newAngle, &mirrored);
    return FindGraphics(GraphicsNameForIndex(OrientationIndex(mirrored, newAngle)).GetString());
}

// Cloned pads must point to the instance that now holds them. All graphics are covered, not just
// the shown one, so a later switch has nothing to mend; AttachPattern and CopyTo call this once
// the list is filled.
void CompInstance::SetOwners()
{
    for (const auto& graphics : graphicsList) {
        if (!graphics)
            continue;
        for (QenPad* pad : graphics->GetPads()) {
            if (GEN_CHECK(pad != nullptr))
                pad->owner = this;
        }
    }
}

// Visits the pads and then the items of the shown graphics; the stored ones are left out. The
// visitor must not switch graphics or change their lists, since the loops are running over them.
void CompInstance::ForEachPart(const std::function<void(DrawObj&)>& visit) const
{
    const QenPatternGraphics* graphics = CurrentGraphics();
    if (!graphics)
        return;
    for (QenPad* pad : graphics->GetPads()) {
        if (GEN_CHECK(pad != nullptr))
            visit(*pad);
    }
    for (DrawObj* item : graphics->GetItems()) {
        if (GEN_CHECK(item != nullptr))
            visit(*item);
    }
}

// Marks the parts only. The instance's own dragging bit stays, which lets SetCurrentGraphics move
// the marks from one graphics to the next in mid-drag.
void CompInstance::SetPartsDragging(bool dragging)
{
    ForEachPart([dragging](DrawObj& part) { ::SetDragging(&part, dragging); });
}

// Appends to the array without emptying it first. The pads still belong to the graphics of this
// instance.
void CompInstance::GetPads(VaskoArray* out) const
{
    const QenPatternGraphics* graphics = CurrentGraphics();
    if (!GEN_CHECK(graphics != nullptr) || !GEN_CHECK(out != nullptr))
        return;
    for (QenPad* pad : graphics->GetPads())
        out->Add(pad);
}

std::vector<QenPad*> CompInstance::GetPads() const
{
    const QenPatternGraphics* graphics = CurrentGraphics();
    return graphics ? graphics->GetPads() : std::vector<QenPad*>();
}

// A net id of 0 means no net. Only the pads of the shown graphics are asked.
bool CompInstance::HasNetOnAnyPad() const
{
    for (const QenPad* pad : GetPads()) {
        if (pad && pad->netId != 0)
            return true;
    }
    return false;
}

QenPad* CompInstance::FindPadByPinName(const char* pinName) const
{
    GEN_CHECK(componentId != 0);
    GEN_CHECK(design != nullptr);
    const QenComponent* component = GetComponent();
    if (!GEN_CHECK(component != nullptr) || !pinName)
        return nullptr;
    const AString wanted(pinName);
    for (QenPad* pad : GetPads()) {
        if (!pad)
            continue;
        // Pads are numbered from 1 and the component counts from 0, so pad 1 asks for index 0. The
        // component then tells which pin that pad belongs to; a pad without a pin or a pin number
        // is passed over.
        const ComponentPin* pin = component->GetPin(component->PinIndexForPad(pad->padNumber - 1));
        if (pin && pin->GetPinNumber() && wanted == pin->GetPinNumber())
            return pad;
    }
    return nullptr;
}

AString CompInstance::GetComponentName() const
{
    GEN_CHECK(componentId > 0);
    GEN_CHECK(design != nullptr);
    QenComponent* component = GetComponent();
    if (!component)
        return AString();
    char name[32] = {};
    component->GetName(name, sizeof name, 0);
    return name;
}

// Gives the host's nets to the pads of all graphics, so the nets are already there when another
// graphics is shown. A record that cannot be used makes the result false, but the others are still
// applied.
bool CompInstance::AssignPadNets(const std::vector<HostPadNet>& records)
{
    // Pads by number, over every graphics: index n holds the pads numbered n.
    std::vector<std::vector<QenPad*>> byNumber;
    for (const auto& graphics : graphicsList) {
        // One list more than the largest pad count, so that a pad's number is its index: 14 pads
        // need lists 0 to 14, and list 0 stays empty.
        if (graphics)
            byNumber.resize(std::max<std::size_t>(byNumber.size(), graphics->GetPads().size() + 1));
    }
    for (const auto& graphics : graphicsList) {
        if (!graphics)
            continue;
        for (QenPad* pad : graphics->GetPads()) {
            if (GEN_CHECK(pad != nullptr && pad->padNumber >= 1 &&
                          static_cast<std::size_t>(pad->padNumber) < byNumber.size()))
                byNumber[static_cast<std::size_t>(pad->padNumber)].push_back(pad);
        }
    }
    bool allAssigned = true;
    for (const HostPadNet& record : records) {
        // A record without a net is passed over and does not clear a net the pad already has.
        if (record.netId == 0)
            continue;
        // The host's pad number indexes the lists: one outside them is refused.
        if (record.padNumber < 1 || static_cast<std::size_t>(record.padNumber) >= byNumber.size()) {
            GEN_CHECK(false);
            allAssigned = false;
            continue;
        }
        // Several pads can share a number, at least one in each graphics. A number within range
        // that no pad has changes nothing and still counts as assigned.
        for (QenPad* pad : byNumber[static_cast<std::size_t>(record.padNumber)])
            pad->SetNetId(record.netId);
    }
    return allAssigned;
}

// Selection and highlight.

void CompInstance::SetSelected(bool selected)
{
    if (selected)
        displayFlags |= kSelected;
    else
        displayFlags &= static_cast<std::uint8_t>(~kSelected);
    // The parts hold their own selected flag, and DrawGraphics asks the items for it, so both must
    // change together.
    ForEachPart([selected](DrawObj& part) { part.SetSelected(selected); });
}

// The instance's own colour comes first, then that of the first highlighted pad. A result other
// than 0 can therefore mean that a single pad is highlighted.
std::uint8_t CompInstance::GetHighlight(int) const
{
    if (highlight != 0)
        return highlight;
    const QenPatternGraphics* graphics = CurrentGraphics();
    if (!graphics)
        return 0;
    for (const QenPad* pad : graphics->GetPads()) {
        if (pad && pad->highlight != 0)
            return pad->highlight;
    }
    return 0;
}

// Overwrites the colour of each shown part, so 0 also removes a highlight that was set on one pad
// alone.
void CompInstance::SetHighlight(std::uint8_t colour)
{
    highlight = colour;
    ForEachPart([colour](DrawObj& part) { part.SetHighlight(colour); });
}

// Geometry.

void CompInstance::ComputeBoundingBox()
{
    // A component of the schematic editor has no pattern: it takes the room of its place
    // alone, which the workspace and the view ask for as for any other.
    if (patternId < 0) {
        const GenRect place(location.x, location.y, location.x, location.y);
        box = place;
        outlineRect = place;
        padsRect = place;
        return;
    }
    const QenPattern* pattern = GetPattern();
    if (!GEN_CHECK(pattern != nullptr))
        return;
    const int angle = rotation > 0 ? rotation % kFullTurn : 0;
    // Brings a rectangle of the pattern to the instance's place. It is moved first, then turned
    // about the location, then mirrored there; the turn and the mirror both use the location as
    // their centre, so the move has to come before them.
    const auto place = [&](GenRect r) {
        Translate(r, location);
        if (angle % kQuarterTurn != 0) {
            // At a free angle the result is the upright box around the turned rectangle: 200 by
            // 100 turned by 450 needs about 212 by 212. Quarter turns are done on the rectangle
            // itself and keep its size.
            AppPoly turned;
            if (AppRect(r).ToRotatedPolygon(&location, angle, &turned))
                r = turned.GetBox();
        } else if (angle != 0) {
            r.Rotate(location, angle);
        }
        if (IsFlipped())
            r.FlipX(location);
        return r;
    };
    box = place(pattern->extent);
    outlineRect = place(pattern->itemExtent);
    padsRect = place(pattern->padExtent);
    // The box takes in the location even when the pattern's graphics lie away from it; the outline
    // and pad rectangles are not widened.
    box.Union(GenRect(location.x, location.y, location.x, location.y));
}

bool CompInstance::IntersectsRect(const GenRect* rect)
{
    if (!rect)
        return false;
    // A quick test on the upright box comes first and rejects most distant rectangles cheaply. The
    // comparison is strict, so boxes that just touch go on to the exact test.
    if (std::max(box.x1, rect->x1) > std::min(box.x2, rect->x2) ||
        std::max(box.y1, rect->y1) > std::min(box.y2, rect->y2))
        return false;
    AppPoly outline;
    const int angle = rotation > 0 ? rotation % kFullTurn : 0;
    const QenPattern* pattern = GetPattern();
    // At a free angle the upright box has empty corners, so the turned extent is tested instead of
    // it. At quarter turns the box fits and is used as it is.
    if (angle % kQuarterTurn != 0 && pattern) {
        // The extent in the instance's own frame, turned as the graphics are placed: turned
        // about the location, then mirrored for the bottom side.
        GenRect own = pattern->extent;
        Translate(own, location);
        AppRect(own).ToRotatedPolygon(&location, angle, &outline);
        if (IsFlipped())
            outline.MirrorX(&location);
    } else {
        outline.SetRectangleFromRect(&box);
    }
    return outline.IntersectsRect(rect);
}

bool CompInstance::HitTest(const GenPoint* pt)
{
    // The upright box decides, not the turned outline, so at a free angle a point in an empty
    // corner of the box is still a hit.
    return pt && box.Contains(*pt);
}

bool CompInstance::OverlapsBoardOutline() const
{
    // For the host kind "SCH" the board outline is not consulted and the answer is false, as it is
    // without a design.
    if (!design || std::strcmp(design->GetHostKind(), "SCH") == 0)
        return false;
    const AppPoly& outline = design->GetBoardOutline();
    return outline.IntersectsRect(&box);
}

bool CompInstance::IsInsideBoardOutline() const
{
    if (!design || std::strcmp(design->GetHostKind(), "SCH") == 0)
        return false;
    const AppPoly& outline = design->GetBoardOutline();
    // The box counts as inside when its four corners are. At a free angle the box is larger than
    // the part, so a part close to the edge can be refused.
    const GenPoint corners[] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x1, box.y2}, {box.x2, box.y2}};
    for (const GenPoint& corner : corners) {
        if (!outline.ContainsPoint(&corner))
            return false;
    }
    return true;
}

// Copies.

DrawObj* CompInstance::Clone()
{
    // The caller owns the copy. If CopyTo fails, the unfinished copy is freed here and null is
    // returned.
    auto copy = std::make_unique<CompInstance>();
    if (!CopyTo(copy.get()))
        return nullptr;
    return copy.release();
}

DrawObj* CompInstance::CloneWithoutNet()
{
    return nullptr;
}

bool CompInstance::CopyTo(CompInstance* target) const
{
    // Copying on to itself is refused, since the target's lists are replaced further down.
    if (!GEN_CHECK(target != nullptr && target->kind == kCompInstance) || target == this)
        return false;
    // Everything that can fail is copied first, so a failure leaves the target as it was.
    AttrMgr attrCopies;
    if (!attributes.CopyTo(&attrCopies))
        return false;
    std::vector<std::unique_ptr<QenPatternGraphics>> graphicsCopies;
    for (const auto& graphics : graphicsList) {
        if (!GEN_CHECK(graphics != nullptr))
            continue;
        std::unique_ptr<QenPatternGraphics> copy(QenPatternGraphics::Clone(*graphics));
        if (!copy)
            return false;
        graphicsCopies.push_back(std::move(copy));
    }

    // Nothing below gives up any more, so the target is replaced as a whole.
    target->CopyBaseFrom(this);
    target->design = design;
    target->hostLocation = hostLocation;
    target->location = location;
    target->compValue = compValue;
    target->rotation = rotation;
    target->reserved1 = reserved1;
    target->reserved2 = reserved2;
    target->patternId = patternId;
    target->spareInt = spareInt;
    target->componentId = componentId;
    target->outlineRect = outlineRect;
    target->refDesRect = refDesRect;
    target->padsRect = padsRect;
    target->onBoard = onBoard;
    target->listedMark = listedMark;
    target->copyMark = copyMark;
    target->singleSided = singleSided;
    target->refDes = refDes;
    target->currentGraphicsName = currentGraphicsName;
    target->defaultGraphicsName = defaultGraphicsName;
    target->graphicsList = std::move(graphicsCopies);
    target->attributes.RemoveAll(true);
    // Taken as a list of its own, because Remove changes the manager while the loop runs. Each
    // attribute passes from the temporary manager to the target without another copy.
    const std::vector<Attr*> copies = attrCopies.Items();
    for (Attr* attr : copies)
        target->attributes.Add(attrCopies.Remove(attr));
    // The cloned pads now belong to the target and must name it as their owner.
    target->SetOwners();
    target->useOrientationGraphics = useOrientationGraphics;
    target->orientationGraphics.clear();
    // Goes through MapOrientation, which checks each name against the target's graphics, so the
    // graphics list must already have been moved in.
    for (const auto& [index, name] : orientationGraphics)
        target->MapOrientation(index, name.GetString());
    return true;
}

// Attributes.

bool CompInstance::AddAttribute(Attr* attr)
{
    if (!GEN_CHECK(attr != nullptr))
        return false;
    const std::string name = AttrName(*attr);
    // Names are compared with regard to case here. When the name is taken the attribute is not
    // added, so it remains the caller's to free.
    for (const Attr* existing : attributes.Items()) {
        if (existing && AttrName(*existing) == name)
            return false;
    }
    return attributes.Add(attr);
}

// Takes the attribute out without deleting it; the caller gets it, or null when there is none of
// that name.
Attr* CompInstance::RemoveAttribute(const char* name)
{
    Attr* attr = FindAttribute(name);
    return attr ? attributes.Remove(attr) : nullptr;
}

Attr* CompInstance::FindAttribute(const char* name) const
{
    if (!GEN_CHECK(name != nullptr))
        return nullptr;
    return attributes.FindByName(name);
}

Attr* CompInstance::FindAttributeById(int nameId) const
{
    return attributes.FindByNameId(nameId);
}

// Starts a walk that GetNextAttribute continues. The position is kept inside the attribute list,
// so two walks at once would disturb each other; ForEachAttribute does not use it.
bool CompInstance::GetFirstAttribute(Attr** out)
{
    *out = attributes.GetFirst();
    return *out != nullptr;
}

bool CompInstance::GetNextAttribute(Attr** out)
{
    *out = attributes.GetNext();
    return *out != nullptr;
}

// A visitor that returns false ends the walk, and the answer is then false; with no attributes it
// is true.
bool CompInstance::ForEachAttribute(const std::function<bool(Attr*)>& visitor) const
{
    for (Attr* attr : attributes.Items()) {
        if (!visitor(attr))
            return false;
    }
    return true;
}

// Placing, moving, turning.

bool CompInstance::BeginPlace(model::DrawPort*, const GenPoint*)
{
    // Placing with the mouse is not offered for an instance: this step, TrackPlace and EndPlace
    // all refuse and change nothing.
    return false;
}

bool CompInstance::TrackPlace(model::DrawPort*, const GenPoint*)
{
    return false;
}

bool CompInstance::EndPlace(model::DrawPort*, const GenPoint*)
{
    return false;
}

// Moves the instance's rectangles and location only. The parts are moved by their own calls, so
// each caller must give both the same offset or the boxes drift away from the drawing. The host
// location is left as it is.
void CompInstance::TranslateOwnGeometry(const GenPoint& offset)
{
    Translate(box, offset);
    Translate(outlineRect, offset);
    Translate(padsRect, offset);
    Translate(refDesRect, offset);
    location.x += offset.x;
    location.y += offset.y;
}

bool CompInstance::BeginMove(const GenPoint* pt, DrawObj*, const GenRect* limit)
{
    return BeginMoveFrom(pt, nullptr, limit);
}

bool CompInstance::BeginMoveFrom(const GenPoint* pt, CompInstance* source, const GenRect* limit)
{
    GEN_CHECK(CurrentGraphics() != nullptr);
    // While this bit is set, Draw leaves out the reference designator and Erase paints the part
    // over instead of invalidating it.
    displayFlags |= kDragging;
    ForEachPart([&](DrawObj& part) {
        part.BeginMove(pt, nullptr, limit);
        ::SetDragging(&part, true);
    });
    // With a source the net manager is told of the drag, as a pair of this instance and the
    // source; a plain BeginMove passes none and starts no net drag.
    if (source) {
        NetMgr* nets = design ? design->GetDocument().GetNetMgr() : nullptr;
        if (GEN_CHECK(nets != nullptr))
            nets->BeginComponentDrag(this, source, pt);
    }
    return true;
}

bool CompInstance::TrackMove(int mode, const GenPoint* offset, const GenRect*)
{
    GEN_CHECK(CurrentGraphics() != nullptr);
    displayFlags |= kDragging;
    // The limit is not passed on to the parts. The offset is one step and not the whole way: two
    // calls with x = 100 move the location by 200.
    ForEachPart([&](DrawObj& part) { part.TrackMove(mode, offset, nullptr); });
    if (offset)
        TranslateOwnGeometry(*offset);
    return true;
}

bool CompInstance::EndMove(int mode, const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(CurrentGraphics() != nullptr);
    ForEachPart([&](DrawObj& part) { part.EndMove(mode, offset, limit); });
    // The offset given at the end is added like the steps before it, so it must hold only what
    // TrackMove has not yet moved.
    if (offset)
        TranslateOwnGeometry(*offset);
    displayFlags &= static_cast<std::uint8_t>(~kDragging);
    return true;
}

bool CompInstance::CommitMove(int mode, const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(CurrentGraphics() != nullptr);
    // Ends in the same geometry as EndMove but leaves the instance's dragging bit as it was.
    ForEachPart([&](DrawObj& part) { part.CommitMove(mode, offset, limit); });
    if (offset)
        TranslateOwnGeometry(*offset);
    return true;
}

bool CompInstance::MoveBy(const GenPoint* offset, const GenRect* limit)
{
    GEN_CHECK(CurrentGraphics() != nullptr);
    // A move in one go, without the dragging bit or the steps of a drag.
    ForEachPart([&](DrawObj& part) { part.MoveBy(offset, limit); });
    if (offset)
        TranslateOwnGeometry(*offset);
    return true;
}

bool CompInstance::Rotate(int angle, const GenPoint* pivot, const GenRect* limit)
{
    // Both angles must be in 0 to 3599. That keeps the sums below positive, so a plain % is
    // enough, and it refuses a merged instance whose rotation is kNone.
    if (!GEN_CHECK(angle >= 0 && angle < kFullTurn) || !GEN_CHECK(rotation >= 0 && rotation < kFullTurn))
        return false;
    const GenPoint centre = pivot ? *pivot : location;
    const bool change = WouldChangeGraphics(angle, false);
    // On the flipped side the stored rotation runs backwards: 900 turned by 300 gives (900 + 3300)
    // % 3600 = 600. This agrees with OrientationAfter, so the graphics chosen fits the rotation
    // stored.
    const int newRotation = (rotation + (IsFlipped() ? kFullTurn - angle : angle)) % kFullTurn;
    // Switched before rotation is written: the new graphics is placed at the old angle, and the
    // turn below then brings it to the new one. Storing the rotation first would turn it twice.
    if (change)
        SetOrientation(newRotation, IsFlipped());
    if (QenPatternGraphics* graphics = CurrentGraphics(); GEN_CHECK(graphics != nullptr))
        graphics->Rotate(angle, centre, limit);
    rotation = newRotation;
    // Without a pivot the part turns about its own location, which then stays where it is.
    if (pivot)
        location.Rotate(angle, *pivot);
    // The design is told when location and rotation are already new but the boxes have not yet
    // been recomputed for the turn.
    if (design)
        design->OnCompInstanceChanged(*this, pivot);
    ComputeBoundingBox();
    return true;
}

bool CompInstance::Rotate90(const GenPoint* pivot, const GenRect* limit)
{
    if (!GEN_CHECK(rotation >= 0 && rotation < kFullTurn))
        return false;
    const GenPoint centre = pivot ? *pivot : location;
    const bool change = WouldChangeGraphics(kQuarterTurn, false);
    // A flipped part goes on by 2700 instead of 900: from 300 it comes to 3000, a quarter turn
    // back. As in Rotate, it is stored only after the graphics has been switched and turned.
    const int newRotation = (rotation + (IsFlipped() ? kFullTurn - kQuarterTurn : kQuarterTurn)) % kFullTurn;
    if (change)
        SetOrientation(newRotation, IsFlipped());
    if (QenPatternGraphics* graphics = CurrentGraphics(); GEN_CHECK(graphics != nullptr))
        graphics->Rotate90(centre, limit);
    rotation = newRotation;
    if (pivot)
        location.Rotate(kQuarterTurn, *pivot);
    if (design)
        design->OnCompInstanceChanged(*this, pivot);
    ComputeBoundingBox();
    return true;
}

bool CompInstance::Flip(const GenPoint* pivot, int)
{
    const GenPoint centre = pivot ? *pivot : location;
    const int side = GetSide();
    // The graphics for the opposite side is placed while the old side is still stored, and then
    // mirrored with the rest. Setting the side first would mirror it twice.
    if (WouldChangeGraphics(0, true))
        SetOrientation(rotation, side == 0);
    if (QenPatternGraphics* graphics = CurrentGraphics(); GEN_CHECK(graphics != nullptr))
        graphics->Flip(&centre, 0);
    SetSide(side == 0 ? 1 : 0);
    // The side was read at the start, so a part that was on side 0 goes to the bottom layer and
    // any other to the top layer. The rotation is kept.
    SetLayerId(side != 0 ? kTopLayer : kBottomLayer);
    if (pivot)
        location.FlipX(*pivot);
    if (design)
        design->OnCompInstanceChanged(*this, pivot);
    ComputeBoundingBox();
    return true;
}

bool CompInstance::GetSnapPoint(GenPoint* io)
{
    if (!io)
        return false;
    *io = location;
    return true;
}

// Drawing.

void CompInstance::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    if (GetVisibility() == 0)
        return;
    DrawGraphics(port, mode, colour);
    // A part in mid-drag is drawn without its reference designator.
    if (IsDragging())
        return;
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(display != nullptr))
        return;
    std::uint32_t textColour = 0;
    // Selection takes precedence over the fixed colour, and that over the text colour of the
    // part's layer. Only the label asks UseFixedColor; DrawGraphics uses the fixed colour without
    // it.
    if (IsSelected())
        textColour = display->GetSelectionColor();
    else if (GetFixedState() != kFree && display->UseFixedColor())
        textColour = display->GetFixedColor();
    else
        textColour = display->GetLayerColor(IsFlipped() ? kBottomLayer : kTopLayer, kTextColourEntry);
    DrawRefDes(port, textColour);
}

void CompInstance::DrawGraphics(model::DrawPort* port, int mode, std::uint32_t colour)
{
    LayerMgr* layers = GetLayerMgr();
    model::DisplayLinks* display = model::Active().display;
    if (!GEN_CHECK(layers != nullptr) || !GEN_CHECK(display != nullptr))
        return;
    const int currentLayer = layers->GetCurrentLayerId();
    // A layer of type 0 hides the items alone; the pads are drawn all the same.
    const bool itemsShown = layerId >= 0 && layers->GetLayerType(layerId) != 0;

    // In mode 0 the instance picks one colour for all its parts, in this order: own highlight,
    // copy mark, listed mark, fixed. When both marks are set the copy mark wins. The last three
    // need an instance that is neither selected nor highlighted, not even by a single pad.
    if (mode == 0) {
        hostlink::PlacementDisplay* marks = hostlink::PlacementDisplay::Get();
        const std::uint8_t shownHighlight = GetHighlight(0);
        const bool plain = shownHighlight == 0 && !IsSelected();
        bool chosen = true;
        if (highlight != 0 && !IsSelected())
            colour = display->PaletteColor(shownHighlight);
        else if (listedMark && plain && !copyMark && GEN_CHECK(marks != nullptr))
            colour = marks->GetMarkAColor();
        else if (copyMark && plain && GEN_CHECK(marks != nullptr))
            colour = marks->GetMarkBColor();
        else if (GetFixedState() != kFree && plain && !listedMark && !copyMark)
            colour = display->GetFixedColor();
        else
            chosen = false;
        // Mode 1 draws the parts in the given colour. If nothing was chosen the mode stays 0 and
        // each part is coloured for itself.
        if (chosen)
            mode = 1;
    }

    const QenPatternGraphics* graphics = CurrentGraphics();
    if (!graphics)
        return;
    // In mode 0 a highlighted pad keeps its own colour although the instance as a whole has none.
    const auto drawPad = [&](QenPad& pad) {
        if (mode == 0 && pad.highlight != 0)
            pad.Draw(port, 1, display->PaletteColor(pad.highlight));
        else
            pad.Draw(port, mode, colour);
    };
    // Pads whose copper faces away from the viewer go first, so that the items and the
    // pads on the viewer's side cover them.
    int awayType = 0;
    // Pad styles name sides as seen on an unflipped part. Looking at the top layer, copper of type
    // 2 faces away, but on a flipped part it is type 1. With another current layer the type stays
    // 0 and no pads go first.
    if (currentLayer == kTopLayer)
        awayType = IsFlipped() ? kCopperTopOnly : kCopperBottomOnly;
    else if (currentLayer == kBottomLayer)
        awayType = IsFlipped() ? kCopperBottomOnly : kCopperTopOnly;
    // Remembers which pads the first round has drawn, so that the last round draws the others and
    // none twice.
    std::vector<bool> drawnFirst(graphics->GetPads().size(), false);
    for (std::size_t i = 0; i < graphics->GetPads().size(); ++i) {
        QenPad* pad = graphics->GetPads()[i];
        if (!pad || awayType == 0)
            continue;
        if (PadSideType(design, *pad) == awayType) {
            drawPad(*pad);
            drawnFirst[i] = true;
        }
    }
    if (itemsShown) {
        for (DrawObj* item : graphics->GetItems()) {
            if (!item)
                continue;
            // A colour chosen for the whole part applies to the items too. Otherwise a highlighted
            // item uses its highlight, an unselected one the layer's item colour, and a selected
            // one is left to draw itself in mode 0.
            if (mode != 0)
                item->Draw(port, mode, colour);
            else if (item->highlight != 0)
                item->Draw(port, 1, display->PaletteColor(item->highlight));
            else if (!item->IsSelected())
                item->Draw(port, 1, display->GetLayerColor(layerId, kItemColourEntry));
            else
                item->Draw(port, 0, colour);
        }
    }
    for (std::size_t i = 0; i < graphics->GetPads().size(); ++i) {
        QenPad* pad = graphics->GetPads()[i];
        if (pad && !drawnFirst[i])
            drawPad(*pad);
    }
}

// Finds the height at which the reference designator fits into the part, stores the rectangle for
// it around the outline's centre, and returns the height; 0 means that there is no room.
int CompInstance::RefDesLayout()
{
    int height = 0;
    int available = 0;
    const int angle = rotation > 0 ? rotation % kFullTurn : 0;
    if (angle % kQuarterTurn != 0 && patternId >= 0) {
        const QenPattern* pattern = GetPattern();
        if (!GEN_CHECK(pattern != nullptr))
            return 0;
        // At a free angle the placed outline is the larger box around the turned part, so the
        // pattern's own extent is measured instead. Its shorter side serves as both height and
        // width, whichever way the part is turned.
        const GenRect& outline = pattern->itemExtent;
        height = std::min(outline.x2 - outline.x1, outline.y2 - outline.y1);
        available = height;
    } else {
        // At quarter turns the height is the shorter side but the width is the real one: an
        // outline of 600 by 200 allows a height of 200 and a width of 600.
        height = std::min(outlineRect.x2 - outlineRect.x1, outlineRect.y2 - outlineRect.y1);
        available = outlineRect.x2 - outlineRect.x1;
    }
    const GenPoint centre = outlineRect.GetCenter();
    GenPoint extent(0, 0);
    if (height > 0 && Measurer().Measure(refDes.GetString(), height, &extent) && extent.x > available &&
        extent.x > 0) {
        // Narrowed to the available width less a margin; with no room left nothing is shown.
        height = static_cast<int>(static_cast<long long>(available - kRefDesMargin) * extent.y / extent.x);
        // Measured again at the new height. With 1000000 left after the margin, a text of 4000000
        // by 800000 gets the height 1000000 * 800000 / 4000000 = 200000 and becomes about 1000000
        // wide. The size is zeroed first, so a failed measurement leaves an empty rectangle.
        extent = GenPoint(0, 0);
        if (height > 0)
            Measurer().Measure(refDes.GetString(), height, &extent);
    }
    if (height <= 0) {
        height = 0;
        extent = GenPoint(0, 0);
    }
    refDesRect.Set(1, centre.x, centre.y, extent.x, extent.y);
    return height;
}

void CompInstance::DrawRefDes(model::DrawPort* target, std::uint32_t colour)
{
    hostlink::PlacementDisplay* settings = hostlink::PlacementDisplay::Get();
    model::DrawPort* port = target;
    LayerMgr* layers = GetLayerMgr();
    if (!GEN_CHECK(settings != nullptr) || !GEN_CHECK(port != nullptr) ||
        !GEN_CHECK(design != nullptr) || !GEN_CHECK(layers != nullptr))
        return;
    // Called before the tests below, so the label's rectangle is up to date even when the text is
    // not drawn.
    const int height = RefDesLayout();
    if (!settings->ShowRefDesLabels())
        return;
    // The right side is the world length of that many pixels, so a label that would come out
    // smaller on this port is left out.
    if (height < kMinRefDesPixels * port->ScaleLengthToWorld(1))
        return;
    if (layers->GetLayerType(IsFlipped() ? kBottomLayer : kTopLayer) == 0)
        return;

    TTFont font;
    if (!font.Define(TTFont::kDefaultFace, VaskoFont::kTrueTypeFont, height, kRefDesStrokeWidth, kRefDesWeight, 0))
        return;
    int savedStyle = 0;
    int savedWidth = 0;
    COLORREF savedColour = 0;
    const bool hadPen = port->GetPen(&savedStyle, &savedWidth, &savedColour);
    port->SelectPen(0, 1, colour);
    // The member itself is shrunk for the drawing below and put back at the end, so that the limit
    // of this one port does not stay in the instance.
    const GenRect unshrunk = refDesRect;
    GenRect device;
    // A limit of 0 or less means none.
    const int maxHeight = settings->GetMaxRefDesLabelHeight();
    if (maxHeight > 0 && port->WorldToDevice(refDesRect, &device)) {
        // The absolute value is taken because y can run the other way on the device.
        const int deviceHeight = std::abs(device.y2 - device.y1);
        if (deviceHeight > maxHeight) {
            // With a limit of 20 and a device height of 50 the factor is 0.4; both half sides are
            // scaled by it, so the label keeps its centre and its proportions.
            const double factor = static_cast<double>(maxHeight) / deviceHeight;
            const GenPoint centre = refDesRect.GetCenter();
            const int halfWidth = static_cast<int>(((refDesRect.x2 - refDesRect.x1) >> 1) * factor);
            const int halfHeight = static_cast<int>(((refDesRect.y2 - refDesRect.y1) >> 1) * factor);
            refDesRect = GenRect(centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight);
        }
    }
    port->currentFont = &font;
    port->DrawText(refDes.GetString(), &refDesRect, 0, false, 1);
    // The font is local to this function, so the port must not keep its address after the return.
    port->currentFont = nullptr;
    if (hadPen)
        port->SelectPen(savedStyle, savedWidth, savedColour);
    refDesRect = unshrunk;
}

void CompInstance::Erase(model::DrawPort* port)
{
    // A dragged part is wiped by drawing it again in the background colour. A part at rest is only
    // invalidated and goes with the next repaint.
    if (IsDragging()) {
        model::DisplayLinks* display = model::Active().display;
        if (GEN_CHECK(display != nullptr))
            DrawGraphics(port, 1, display->GetBackgroundColor());
        return;
    }
    Invalidate(false);
}

// Patterns and editing.

bool CompInstance::WildcardMatch(const char* pattern, const char* text)
{
    if (!GEN_CHECK(pattern != nullptr) || !GEN_CHECK(text != nullptr))
        return false;
    // Works on a copy of the text, in which each place that the pattern marks with '?' is
    // overwritten by '?'. A plain comparison then does the rest: "R?2" against "r12" compares
    // "R?2" with "r?2" and matches.
    std::string copy(text);
    const std::size_t patternLength = std::strlen(pattern);
    for (std::size_t i = 0; i < patternLength; ++i) {
        if (pattern[i] != '?')
            continue;
        // A '?' needs a character to stand for: with "C?" against "C" the text ends here and the
        // comparison below fails.
        if (i >= copy.size())
            break;
        copy[i] = '?';
    }
    // A '*' is a wildcard at the end only and also stands for nothing: "U1*" matches "u1" and
    // "U10", and "*" alone matches any text. Anywhere else it is an ordinary character.
    if (patternLength > 0 && pattern[patternLength - 1] == '*') {
        const std::size_t head = patternLength - 1;
        return copy.size() >= head && EqualNoCase(pattern, copy.c_str(), head);
    }
    return EqualNoCase(std::string(pattern), copy);
}

void CompInstance::SelectIfMatching(const DrawObj* patternObj)
{
    // Selects this instance if it fits the pattern and otherwise leaves the selection as it is; it
    // never deselects. A field of the pattern that holds kNone, an empty text or a mixed state
    // asks for nothing.
    if (!patternObj || patternObj->kind != kCompInstance)
        return;
    const auto& pattern = static_cast<const CompInstance&>(*patternObj);
    if (pattern.componentId != kNone && pattern.componentId != componentId)
        return;
    if (!pattern.refDes.IsEmpty() && !WildcardMatch(pattern.refDes.GetString(), refDes.GetString()))
        return;
    if (!pattern.compValue.IsEmpty() && !WildcardMatch(pattern.compValue.GetString(), compValue.GetString()))
        return;
    const int wantedFixed = pattern.GetFixedTriState();
    // A pattern that asks for fixed or free does not match an instance whose own state is mixed.
    if (wantedFixed != kMixed && (GetFixedTriState() == kMixed || wantedFixed != GetFixedTriState()))
        return;
    if (pattern.useOrientationGraphics != kMixedByte && pattern.useOrientationGraphics != useOrientationGraphics)
        return;
    for (const Attr* wanted : pattern.attributes.Items()) {
        if (!wanted)
            continue;
        // The attribute must exist even when the pattern gives it no value; an empty value asks
        // only that it is there.
        const Attr* mine = FindAttribute(AttrName(*wanted).c_str());
        if (!mine)
            return;
        const std::string value = AttrValue(*wanted);
        if (!value.empty() && !WildcardMatch(value.c_str(), AttrValue(*mine).c_str()))
            return;
    }
    SetSelected(true);
}

// Decides what one edited attribute does to this instance and hands back the instance's own
// attribute, or null, in mine. ChangedBy and ApplyProperties both go by it, so the test for a
// change and the change itself agree.
CompInstance::AttrEdit CompInstance::EditOf(const Attr& edited, const EditMarks& marks, Attr*& mine) const
{
    const std::string value = AttrValue(edited);
    mine = FindAttribute(AttrName(edited).c_str());
    const bool deletes = EqualNoCase(value, marks.deleteText);
    const bool leaves = EqualNoCase(value, marks.unchangedText);
    if (mine) {
        if (deletes)
            return AttrEdit::kDelete;
        // A value that differs only in case counts as the same and is not written.
        return !leaves && !EqualNoCase(value, AttrValue(*mine)) ? AttrEdit::kSetValue : AttrEdit::kKeep;
    }
    // The two marker texts are instructions and not values, so an instance without the attribute
    // does not get one that contains them.
    return deletes || leaves ? AttrEdit::kKeep : AttrEdit::kAdd;
}

CompInstance::EditMarks CompInstance::LoadedEditMarks()
{
    return {LoadedText(kDeleteValueId), LoadedText(kUnchangedValueId)};
}

// Tells whether ApplyProperties would change an attribute or the fixed state, without changing
// either.
bool CompInstance::ChangedBy(const CompInstance& pattern, const EditMarks& marks) const
{
    for (const Attr* edited : pattern.attributes.Items()) {
        Attr* mine = nullptr;
        if (edited && EditOf(*edited, marks, mine) != AttrEdit::kKeep)
            return true;
    }
    const int fixed = pattern.GetFixedState();
    // A mixed state in the pattern means that the fixed state is to be left alone.
    return fixed != kMixed && (fixed != kFree ? kFixed : kFree) != GetFixedState();
}

bool CompInstance::ApplyProperties(const DrawObj* patternObj)
{
    if (!GEN_CHECK(patternObj != nullptr && patternObj->kind == kCompInstance))
        return false;
    const auto& pattern = static_cast<const CompInstance&>(*patternObj);
    // Loaded once here and passed on, so the texts are not fetched again for each attribute.
    const EditMarks marks = LoadedEditMarks();
    bool redraw = false;
    // Puts the attribute into a temporary constraint to ask the design whether it is one of the
    // rules being displayed, in which case the board has to be redrawn.
    const auto displayedRule = [this](const Attr& attr) {
        if (!design)
            return false;
        Constraint constraint;
        constraint.Attribute().SetName(attr.nameId, AttrName(attr));
        constraint.Attribute().SetValue(AttrValue(attr));
        constraint.SetDomain21091();
        return design->IsDisplayedRuleConstraint(constraint);
    };

    for (const Attr* edited : pattern.attributes.Items()) {
        if (!edited)
            continue;
        Attr* mine = nullptr;
        const AttrEdit edit = EditOf(*edited, marks, mine);
        // A style of -1 is the mark MergeAttributesForEdit leaves for differing styles; an
        // attribute this instance does not have yet should bring a real one.
        if (!mine)
            GEN_CHECK(edited->styleId != -1);
        switch (edit) {
        case AttrEdit::kKeep:
            // Goes on with the next attribute, so an unchanged one does not ask for a redraw.
            continue;
        case AttrEdit::kDelete:
            // Remove only takes the attribute out of the list, so it is deleted here.
            delete attributes.Remove(mine);
            break;
        case AttrEdit::kSetValue:
            mine->SetValue(AttrValue(*edited).c_str());
            break;
        case AttrEdit::kAdd: {
            // A copy is added because the pattern keeps its own attribute and may be applied to
            // further instances.
            std::unique_ptr<DrawObj> copy(const_cast<Attr*>(edited)->Clone());
            if (!copy)
                return false;
            attributes.Add(static_cast<Attr*>(copy.release()));
            break;
        }
        }
        redraw = displayedRule(*edited) || redraw;
    }
    if (pattern.GetFixedState() != kMixed)
        SetFixed(pattern.GetFixedState() != kFree ? 1 : 0);
    if (redraw && design) {
        // The board is redrawn from here only when a single object is selected.
        model::SelectToolLinks* selection = model::Editing().selectTool;
        if (selection && selection->GetSelection(nullptr).size() == 1)
            design->InvalidateBoardArea();
    }
    ComputeBoundingBox();
    return true;
}

APopupMenu* CompInstance::CreateContextMenu()
{
    model::SelectToolLinks* selectTool = model::Editing().selectTool;
    if (!GEN_CHECK(design != nullptr) || !GEN_CHECK(selectTool != nullptr))
        return nullptr;
    const std::vector<DrawObj*> selection = selectTool->GetSelection(nullptr);
    if (!GEN_CHECK(!selection.empty()))
        return nullptr;
    // The flags start at the value that an empty selection would give, and each selected instance
    // can only turn them the other way.
    bool anyFixed = false;
    bool allFixed = true;
    bool allOnBoard = true;
    bool anyListed = false;
    for (DrawObj* obj : selection) {
        if (!GEN_CHECK(obj != nullptr && obj->kind == kCompInstance))
            continue;
        const auto& instance = static_cast<const CompInstance&>(*obj);
        const bool fixed = instance.GetFixedState() != kFree;
        anyFixed = anyFixed || fixed;
        allFixed = allFixed && fixed;
        allOnBoard = allOnBoard && instance.OverlapsBoardOutline();
        anyListed = anyListed || instance.listedMark != 0;
    }
    // Fixing is offered when each instance checked overlaps the board outline and at least one is
    // not yet fixed. Unfixing needs just one that is fixed, so both can appear.
    const bool canFix = allOnBoard && !allFixed;
    const bool twoSelected = selection.size() == 2;

    const MenuCommands& commands = GetMenuCommands();
    const AMainFrame::MenuCallback toSelectTool = &AMainFrame::OnContextMenuItem;
    std::vector<int> ids;
    std::vector<AMainFrame::MenuCallback> callbacks;
    // Keeps the two lists the same length, since the menu takes them as parallel arrays. An id
    // above 0 must have a callback; -1 and 0 come without one.
    const auto add = [&](int id, AMainFrame::MenuCallback callback) {
        GEN_CHECK(id <= 0 || callback != nullptr);
        ids.push_back(id);
        callbacks.push_back(callback);
    };
    add(2163, toSelectTool);
    add(2300, toSelectTool);
    if (canFix || anyFixed) {
        add(-1, nullptr);
        if (canFix)
            add(14327, commands.fixSelection);
        if (anyFixed)
            add(14328, commands.unfixSelection);
    }
    if (twoSelected)
        add(14333, commands.swapComponents);
    add(-1, nullptr);
    add(2044, commands.highlightSelection);
    add(2045, commands.unhighlightSelection);
    add(2298, toSelectTool);
    add(2299, toSelectTool);
    if (anyListed)
        add(-1, nullptr);
    add(-1, nullptr);
    add(2046, toSelectTool);
    // SetItems gets no count, so this id of 0 marks the end of the list and has to stay last.
    add(0, nullptr);

    auto menu = std::make_unique<APopupMenu>();
    menu->SetItems(ids.data(), callbacks.data());
    menu->AppendResourcePopup(310, 14210, true);
    menu->AppendResourcePopup(311, 14211, false);
    if (!selection.empty())
        menu->AppendResourcePopup(312, 14212, true);
    return menu.release();
}

// Reduces the attributes to those both instances have and marks what differs. Run over one
// instance after another, it leaves what the whole selection shares.
void CompInstance::MergeAttributesForEdit(const CompInstance& other, const AString& unchanged)
{
    // A copy of the list, since attributes are removed while the loop runs.
    const std::vector<Attr*> mine = attributes.Items();
    for (Attr* attr : mine) {
        if (!attr)
            continue;
        const Attr* theirs = other.attributes.FindLike(attr);
        if (!theirs) {
            delete attributes.Remove(attr);
            continue;
        }
        // The text put in for differing values is the one EditOf recognises, so unless the user
        // changes it each instance keeps its own value.
        if (!EqualNoCase(AttrValue(*attr), AttrValue(*theirs)))
            attr->SetValue(unchanged.GetString());
        // A style or position that differs becomes -1, the sign for several values.
        if (attr->styleId != theirs->styleId)
            attr->styleId = -1;
        if (attr->position.x != theirs->position.x)
            attr->position.x = -1;
        if (attr->position.y != theirs->position.y)
            attr->position.y = -1;
    }
    for (const Attr* theirs : other.attributes.Items()) {
        if (!theirs)
            continue;
        Attr* attr = attributes.FindLike(theirs);
        if (!attr)
            continue;
        if (!EqualNoCase(AttrValue(*attr), AttrValue(*theirs)))
            attr->SetValue(unchanged.GetString());
        // Differing visibility is recorded as 2 in the merged attribute.
        if (attr->GetVisibility() != theirs->GetVisibility())
            attr->SetVisibilityBits(2);
    }
}

// Turns each field that differs into its sign for several values: kNone, an empty text or the
// mixed state. The sign lasts through later merges, since it differs from any ordinary value. The
// result is for the property sheet and for matching, not for placing.
void CompInstance::MergeForEdit(const CompInstance& other)
{
    refDes.Empty();
    if (componentId != other.componentId)
        componentId = kNone;
    if (patternId != other.patternId)
        patternId = kNone;
    if (compValue.Compare(other.compValue.GetString()) != 0)
        compValue.Empty();
    if (location.x != other.location.x)
        location.x = kNone;
    if (location.y != other.location.y)
        location.y = kNone;
    if (rotation != other.rotation)
        rotation = kNone;
    if (GetFixedTriState() != other.GetFixedTriState())
        SetFixed(-1);
    if (currentGraphicsName.Compare(other.currentGraphicsName.GetString()) != 0)
        currentGraphicsName.Empty();
    if (useOrientationGraphics != other.useOrientationGraphics)
        useOrientationGraphics = kMixedByte;
}

// Shows the property sheet and returns the object that carries the answer, or null for nothing to
// do. Who owns it depends on multiple: without it the result is the prototype kept by the default
// objects, which the caller must not delete; with it the result is a new instance that the caller
// owns.
DrawObj* CompInstance::EditProperties(bool multiple, SelectTool* selection, int)
{
    PropertySheetRunner& runSheet = SheetRunner();
    if (!multiple) {
        model::DefaultObjects* defaults = model::Active().defaults;
        if (!GEN_CHECK(defaults != nullptr))
            return nullptr;
        DrawObj* prototype = defaults->GetDefaultObject(kCompInstance);
        if (!prototype) {
            auto made = std::make_unique<CompInstance>();
            // The prototype starts with a mixed fixed state, so it asks nothing about that state
            // until the user chooses.
            made->SetFixed(-1);
            // The plain pointer is taken first, because release hands the instance over to the
            // default objects.
            prototype = made.get();
            defaults->SetDefaultObject(made.release());
        }
        if (!GEN_CHECK(prototype->kind == kCompInstance))
            return nullptr;
        auto* object = static_cast<CompInstance*>(prototype);
        if (!runSheet(object, false))
            return nullptr;
        return object;
    }

    model::SelectToolLinks* selectTool = model::Editing().selectTool;
    if (!GEN_CHECK(selectTool != nullptr))
        return nullptr;
    const std::vector<DrawObj*> selected = selectTool->GetSelection(selection);
    if (selected.empty())
        return nullptr;
    if (!GEN_CHECK(selected.front() != nullptr && selected.front()->kind == kCompInstance))
        return nullptr;
    // The first instance is cloned and the others are merged into the clone, so the selection
    // itself is untouched while the sheet is open.
    std::unique_ptr<DrawObj> clone(selected.front()->Clone());
    if (!clone)
        return nullptr;
    auto* merged = static_cast<CompInstance*>(clone.get());
    char unchangedText[256] = {};
    GEN_CHECK(LoadResourceString(kUnchangedValueId, unchangedText, sizeof unchangedText));
    const AString unchanged(unchangedText);
    for (std::size_t i = 1; i < selected.size(); ++i) {
        // Reached only from the second instance on: with one selected, its reference designator
        // stays and is shown in the sheet.
        merged->refDes.Empty();
        const DrawObj* obj = selected[i];
        // One object of another kind ends the whole edit, and the clone is freed on return. This
        // check, with the one on the first object, is also what allows the unchecked cast in the
        // comparison below.
        if (!obj || obj->kind != kCompInstance)
            return nullptr;
        const auto& other = static_cast<const CompInstance&>(*obj);
        merged->MergeForEdit(other);
        merged->MergeAttributesForEdit(other, unchanged);
    }
    if (!runSheet(merged, true))
        return nullptr;
    // OK with nothing that would change an instance is taken as Cancel: the selection is not
    // replaced, so that the design is neither marked nor given an undo step.
    const EditMarks marks = LoadedEditMarks();
    const auto changed = [&](const DrawObj* obj) {
        return static_cast<const CompInstance*>(obj)->ChangedBy(*merged, marks);
    };
    if (std::none_of(selected.begin(), selected.end(), changed))
        return nullptr;
    // Ownership passes to the caller, who can apply the result to the selected instances.
    return clone.release();
}
