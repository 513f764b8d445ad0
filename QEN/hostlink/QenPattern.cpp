/*
 * Keeps the graphics of a footprint pattern in a list it owns and finds them by name. The current
 * and the default graphics are held as names, not pointers, so each use searches the list again.
 * AddPad grows the extents pad by pad, while RecomputeExtents measures the current graphics from
 * nothing. A graphics must therefore be added and named as the current one before pads are added
 * or counted.
 */
#include "QEN/hostlink/QenPattern.h"

#include "QEN/hostlink/QenPad.h"
#include "QEN/hostlink/QenPatternGraphics.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Units.h"
#include "cmn/model/geometry/AppPoly.h"
#include "cmn/model/objects/VaskoArc.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for the configured pattern length: at most 79 characters.
constexpr int kLengthTextSize = 80;

unsigned char FoldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// These are the lead-byte ranges of Shift-JIS. Its second bytes can have the values of ASCII
// letters, so folding them would make different characters equal.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Graphics names compare ignoring the case of single-byte letters; the two bytes of a
// double-byte character compare as they are.
bool SameGraphicsName(const char* a, const char* b)
{
    // A null name equals another null name or an empty one, since both sides then give 0.
    if (!a || !b)
        return (a ? *a : 0) == (b ? *b : 0);
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    while (*p && *q) {
        if (IsLeadByte(*p) || IsLeadByte(*q)) {
            if (*p != *q || p[1] != q[1])
                return false;
            // The second bytes are equal here, so a zero ends both names after a lone lead byte.
            // Stepping on by two would read past both terminators.
            if (!p[1])
                return true;
            p += 2;
            q += 2;
            continue;
        }
        if (FoldAscii(*p) != FoldAscii(*q))
            return false;
        ++p;
        ++q;
    }
    // At least one name has ended here. They are equal only when both have, so a name differs from
    // a longer one that begins with it.
    return *p == *q;
}

bool IsEmpty(const GenRect& rect)
{
    // A rectangle equal to a default-constructed one counts as not set yet. Join replaces it
    // instead of uniting with it, which keeps the default corners out of the extent.
    return rect == GenRect();
}

void Join(GenRect& into, const GenRect& rect)
{
    if (IsEmpty(into))
        into = rect;
    else
        into.Union(rect);
}

}  // namespace

QenPattern::QenPattern(short id) : SetObj(id) {}

QenPattern::~QenPattern()
{
    for (QenPatternGraphics* entry : graphics) {
        GEN_CHECK(entry != nullptr);
        delete entry;
    }
}

int QenPattern::GetName(char* buffer, int length, int option)
{
    if (option == 0)
        return SetObj::GetName(buffer, length, option);
    const int nameLength = hostName.GetLength();
    // The length must exceed the name's to leave room for the terminator, which the copy includes:
    // a 10-character name needs a length of 11.
    if (!GEN_CHECK(buffer != nullptr && length > nameLength))
        return 0;
    std::memcpy(buffer, hostName.GetString(), static_cast<std::size_t>(nameLength) + 1);
    return nameLength;
}

bool QenPattern::AddGraphics(QenPatternGraphics* entry)
{
    if (!GEN_CHECK(entry != nullptr))
        return false;
    // A second graphics of a name is reported; it is kept (and deleted with the pattern),
    // though lookups by name find the first.
    GEN_CHECK(FindGraphics(entry->name.GetString()) == nullptr);
    graphics.push_back(entry);
    return true;
}

QenPatternGraphics* QenPattern::RemoveGraphics(const char* graphicsName)
{
    for (auto it = graphics.begin(); it != graphics.end(); ++it) {
        if (*it && SameGraphicsName((*it)->name.GetString(), graphicsName)) {
            QenPatternGraphics* found = *it;
            // Only the first match leaves the list. The current, default and orientation names are
            // not touched, so one that named this graphics now finds a later one of the same name
            // or nothing.
            graphics.erase(it);
            return found;
        }
    }
    return nullptr;
}

QenPatternGraphics* QenPattern::FindGraphics(const char* graphicsName) const
{
    for (QenPatternGraphics* entry : graphics) {
        if (entry && SameGraphicsName(entry->name.GetString(), graphicsName))
            return entry;
    }
    return nullptr;
}

int QenPattern::GetPadCount() const
{
    const QenPatternGraphics* current = GetCurrentGraphics();
    if (!GEN_CHECK(current != nullptr))
        return 0;
    return current->GetPadCount();
}

void QenPattern::SetOrientationGraphics(int orientation, const char* graphicsName)
{
    GEN_CHECK(FindGraphics(graphicsName) != nullptr);
    if (!GEN_CHECK(orientation >= 0 && orientation < kOrientationCount))
        return;
    orientationGraphics[orientation] = graphicsName ? graphicsName : "";
}

AString QenPattern::GetGraphicsNameForOrientation(int orientation) const
{
    const auto found = orientationGraphics.find(orientation);
    return found != orientationGraphics.end() ? found->second : defaultGraphicsName;
}

bool QenPattern::AddPad(QenPad* pad)
{
    if (!GEN_CHECK(pad != nullptr))
        return false;
    GEN_CHECK(pad->padNumber >= 1);
    QenPatternGraphics* current = GetCurrentGraphics();
    if (!GEN_CHECK(current != nullptr))
        return false;
    // The box must be measured before the joins read it. The current graphics has been found by
    // now, so a refused pad changes no extent.
    pad->ComputeBoundingBox();
    Join(extent, pad->box);
    Join(padExtent, pad->box);
    current->AddPad(pad);
    return true;
}

void QenPattern::JoinItem(const DrawObj& item)
{
    if (!GEN_CHECK(item.kind == VaskoObj::kLine || item.kind == VaskoObj::kVaskoArc))
        return;
    GenRect outlineExtent = item.box;
    // An arc's box already holds its width: the outline of its band would cost a polygon
    // offset for each arc, minutes for a footprint drawn with many of them.
    AppPoly outline;
    // The outline's box is used only when the item is no arc and gives a polygon with points;
    // otherwise the item's own box serves for both extents.
    if (item.kind != VaskoObj::kVaskoArc && item.GetPolygon(&outline, 0, 0, 0) &&
        outline.GetCount() > 0)
        outlineExtent = outline.GetBox();
    Join(extent, item.box);
    Join(itemExtent, outlineExtent);
}

void QenPattern::RecomputeExtents()
{
    itemExtent = GenRect();
    const QenPatternGraphics* current = GetCurrentGraphics();
    if (!GEN_CHECK(current != nullptr))
        return;
    extent = GenRect();
    padExtent = GenRect();
    for (QenPad* pad : current->GetPads()) {
        if (!GEN_CHECK(pad != nullptr))
            continue;
        // Pads are measured again here, but the items' boxes are read as they stand, so those must
        // be up to date before this call.
        pad->ComputeBoundingBox();
        Join(extent, pad->box);
        Join(padExtent, pad->box);
    }
    for (DrawObj* item : current->GetItems())
        if (GEN_CHECK(item != nullptr))
            JoinItem(*item);
    // Until the graphics has items, the item extent stands for the whole extent.
    if (current->GetItems().empty())
        itemExtent = extent;
}

void QenPattern::AppendCurrentItems(std::vector<DrawObj*>& out) const
{
    const QenPatternGraphics* current = GetCurrentGraphics();
    if (GEN_CHECK(current != nullptr))
        current->AppendItems(out);
}

int QenPattern::GetLength() const
{
    // Any negative setting leads to the configured text, not just -1; a setting of 0 is returned
    // as it is.
    if (lengthSetting >= 0)
        return lengthSetting;
    const ConfigMgr* config = GetConfigMgr();
    if (!GEN_CHECK(config != nullptr))
        return 0;
    char text[kLengthTextSize] = {};
    config->GetString(kLengthSettingString, text, sizeof text);
    int length = 0;
    ParseLength(text, &length, kUnitMil);
    return length;
}
