/*
 * Keeps a design's grids as a list of repeating step patterns, and converts them to and from text,
 * stores them as design-file records and puts points on them. Three indices designate entries of
 * the list, so code that inserts, removes or copies grids has to keep them in step with it. Text
 * is cut into pieces, parsed into a GridDefinition and then handed to the list, which owns what it
 * accepts. A point operation gets its grid from ResolveGrid, works relative to the origin when the
 * alternate grid is in use, computes in 64 bits and clamps back to int. The list must be filled by
 * CreateDefaultGrids or ReadRecord before points can be snapped.
 */
#include "cmn/framework/GridMngr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/Units.h"
#include "cmn/model/objects/DesignContext.h"
#include "gen/GenAssert.h"
#include "gen/GenRect.h"
#include "platform/StringTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kGrowthStep = 32;
constexpr int kMessageInvalidGrid = 5006;
constexpr int kMessageTooLong = 5010;
constexpr int kMessageTooSmall = 5012;
constexpr int kMessageNotALength = 5026;
constexpr int kMessageSingleStep = 5206;
constexpr int kMessageBadThirdGrid = 5361;
constexpr int kLengthTextSize = 40;
// The minus sign is a separator, so a sign is lost when a text is split: "-50" yields the piece
// "50". A decimal point is none, so "2.5" stays whole.
constexpr char kSeparators[] = "_ -,";

// Record 62: three int16 indices, the origin as two int32, six flag bytes, two
// reserved int16 and the style byte.
constexpr int kRecordSize = 3 * 2 + 2 * 4 + 6 * 1 + 2 * 2 + 1;
static_assert(kRecordSize == 25);

// The pieces of a grid text: every run of characters other than the separators.
std::vector<std::string> SplitGridText(const char* text)
{
    // A run of separators counts as one, so "100, 50" gives "100" and "50" without an empty piece
    // between them. A text of separators alone gives an empty list. The text must not be null; the
    // callers check that first.
    std::vector<std::string> pieces;
    const std::string_view view(text);
    std::size_t at = 0;
    while (at < view.size()) {
        const std::size_t start = view.find_first_not_of(kSeparators, at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = view.find_first_of(kSeparators, start);
        if (end == std::string_view::npos)
            end = view.size();
        pieces.emplace_back(view.substr(start, end - start));
        at = end;
    }
    return pieces;
}

// v mod p in 0..p-1 for p > 0.
std::int64_t PositiveMod(std::int64_t v, std::int64_t p)
{
    // The remainder in C++ takes the sign of v: -120 % 150 is -120, which becomes 30 here.
    const std::int64_t r = v % p;
    return r < 0 ? r + p : r;
}

// Brings a 64-bit result back to int; a value past either end stops at the limit instead of
// wrapping to the other sign.
int ClampToInt(std::int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

// The nearest grid position to v, walking one period of steps away from the period
// start (toward larger values for v >= 0, toward smaller ones below); a tie keeps the
// position nearer the period start.
std::int64_t SnapAxis(std::int64_t v, const GridDefinition& grid, std::int64_t period)
{
    // Truncation toward 0 mirrors the pattern on the negative side. With "100 50", 120 and -120
    // both start at 0 and end at 100 and -100.
    std::int64_t position = v - v % period;
    const std::int64_t sign = v >= 0 ? 1 : -1;
    for (const std::int32_t step : grid.steps) {
        const std::int64_t next = position + sign * step;
        // With positive steps the distance shrinks up to the nearest position and then grows, so
        // the first step that brings no gain ends the walk. For 125 in "100 50", 100 and 150 are
        // both 25 away and 100 is kept.
        if (std::llabs(v - next) >= std::llabs(v - position))
            break;
        position = next;
    }
    return position;
}

// The grid position by mode (0 nearest, 1 at or below, 2 at or above), the pattern
// repeating on both sides of 0.
std::int64_t SnapAxisAlong(std::int64_t v, int mode, const GridDefinition& grid, std::int64_t period)
{
    // Unlike SnapAxis this does not mirror: each period starts at its lower end, below 0 too. With
    // "100 50", -120 has r = 30 and start = -150, so its neighbours are -150 and -50 and the
    // nearest is -150.
    const std::int64_t r = PositiveMod(v, period);
    if (r == 0)
        return v;
    const std::int64_t start = v - r;
    std::int64_t lower = start;
    std::int64_t upper = start + period;
    // With one step the neighbours are the two ends of the period, so no walk is needed. A value
    // exactly halfway goes to the lower one.
    if (grid.steps.size() == 1) {
        if (mode == GridSnapper::kDown)
            return lower;
        if (mode == GridSnapper::kUp)
            return upper;
        return r <= period / 2 ? lower : upper;
    }
    std::int64_t position = start;
    // Walks up from the period start until a position reaches v. For 120 in "100 50", lower
    // becomes 100 and upper 150. When v is itself a position, both become v, so every mode answers
    // v.
    for (const std::int32_t step : grid.steps) {
        position += step;
        if (position <= v)
            lower = position;
        if (position >= v) {
            upper = position;
            break;
        }
    }
    if (mode == GridSnapper::kDown)
        return lower;
    if (mode == GridSnapper::kUp)
        return upper;
    return v - lower <= upper - v ? lower : upper;
}

// The index of the step that ends at distance `a` from the period start pattern, or
// -1 when `a` is no grid position.
int CurrentStepIndex(std::int64_t a, const GridDefinition& grid, std::int64_t period)
{
    const int n = static_cast<int>(grid.steps.size());
    std::int64_t r = PositiveMod(a, period);
    // A period boundary is where the last step ends, so 0 and 150 in "100 50" both answer index 1.
    // The step after it wraps to index 0.
    if (r == 0)
        return n - 1;
    for (int i = 0; i < n; ++i) {
        // Takes the steps off one by one: in "100 50", 100 reaches 0 at index 0, while 120 leaves
        // 20 and then -30, which lies between positions and answers -1.
        r -= grid.steps[static_cast<std::size_t>(i)];
        if (r == 0)
            return i;
        if (r < 0)
            return -1;
    }
    return -1;
}

}  // namespace

int GridDefinition::Period() const
{
    // The sum is formed in 64 bits and clamped, so very long steps give INT32_MAX rather than a
    // wrapped, perhaps negative period.
    return ClampToInt(std::accumulate(steps.begin(), steps.end(), std::int64_t{0}));
}

GridMngr::GridMngr() : VaskoArray(kGrowthStep) {}

GridMngr::~GridMngr()
{
    // The base array holds plain pointers, so the definitions have to be deleted here while the
    // list still exists.
    DeleteAllGrids();
}

// Answers null for an index outside the list, kActiveGrid included, since that value is only
// translated in ResolveGrid. The entries are untyped pointers and the cast relies on each being a
// GridDefinition.
GridDefinition* GridMngr::GridAt(int index) const
{
    if (!IsIndex(index))
        return nullptr;
    void* item = nullptr;
    GetAt(&item, index);
    return static_cast<GridDefinition*>(item);
}

const GridDefinition* GridMngr::GetGrid(int index) const
{
    return GridAt(index);
}

// The gate for the point operations. They take remainders by the period, so a grid without steps
// or with a period of 0 or less is refused here; after a null answer no grid arithmetic may
// follow.
const GridDefinition* GridMngr::ResolveGrid(int index)
{
    const int resolved = index == kActiveGrid ? (primaryInUse ? primaryIndex : alternateIndex) : index;
    const GridDefinition* grid = GridAt(resolved);
    if (!GEN_CHECK(grid != nullptr) || !GEN_CHECK(!grid->steps.empty()) || !GEN_CHECK(grid->Period() > 0))
        return nullptr;
    return grid;
}

void GridMngr::DeleteAllGrids()
{
    while (GetCount() > 0)
        delete static_cast<GridDefinition*>(RemoveAt(GetCount() - 1, true));
}

bool GridMngr::CreateDefaultGrids(bool multiStepGrids)
{
    // Refuses a manager already marked initialised, whether by an earlier call, a record read or
    // copied settings.
    if (!GEN_CHECK(!initialised))
        return false;
    multiStep = multiStepGrids;
    auto grid = std::make_unique<GridDefinition>();
    grid->steps.push_back(kDefaultGridStep);
    if (!Add(grid.get()))
        return false;
    // Ownership passes to the list only once Add has succeeded; on failure the unique_ptr still
    // frees the grid. The same pattern is used wherever a grid is added.
    grid.release();
    primaryIndex = alternateIndex = thirdIndex = 0;
    initialised = true;
    return true;
}

bool GridMngr::InsertGrid(GridDefinition* definition, int* position, bool* existed)
{
    if (!GEN_CHECK(position != nullptr && *position >= 0) || definition == nullptr)
        return false;
    if (existed)
        *existed = false;
    if (GetCount() == 0) {
        if (!Add(definition))
            return false;
        *position = 0;
        return true;
    }
    // An equal grid is one with the same steps in the same order, so "100 50" and "50 100" are
    // separate entries.
    for (int i = 0; i < GetCount(); ++i) {
        const GridDefinition* grid = GridAt(i);
        if (grid && *grid == *definition) {
            *position = i;
            if (existed)
                *existed = true;
            return true;
        }
    }
    // The three designated indices are not shifted here. A caller that inserts in front of them
    // has to set them anew, as MergeGridsInto does; ReadRecord avoids this by appending.
    return InsertAt(definition, *position);
}

bool GridMngr::DeleteGrid(int index)
{
    GEN_CHECK(initialised);
    // The last remaining grid cannot be deleted, so the designated indices keep something to name.
    if (GetCount() <= 1 || !GEN_CHECK(IsIndex(index)))
        return false;
    delete static_cast<GridDefinition*>(RemoveAt(index, true));
    const int last = GetCount() - 1;
    // Indices above the deleted one move down with their grids; one that named the deleted grid
    // now names its successor, or the new last grid. With four grids and index 1 deleted, 3
    // becomes 2 and 1 stays; with index 3 deleted, 3 becomes 2.
    for (std::int32_t* designated : {&primaryIndex, &alternateIndex, &thirdIndex}) {
        if (*designated == index && *designated > last)
            *designated = last;
        else if (*designated > index)
            --*designated;
    }
    return true;
}

int GridMngr::FindGridByText(const char* text)
{
    if (!GEN_CHECK(text != nullptr))
        return -1;
    // Compares against the display form, so the same text can match or not depending on the
    // display unit. Formatting differences count: "100,50" does not match a grid listed with a
    // space.
    char formatted[kGridTextBufferSize];
    for (int i = 0; i < GetCount(); ++i) {
        if (FormatGridAt(i, formatted, sizeof formatted) && std::strcmp(formatted, text) == 0)
            return i;
    }
    return -1;
}

int GridMngr::FindSingleStepGrid(int from)
{
    if (!GEN_CHECK(from >= -1 && from <= GetCount()))
        return -1;
    auto isSingleStep = [this](int i) {
        const GridDefinition* grid = GridAt(i);
        return grid && grid->steps.size() == 1;
    };
    // Searches behind `from` first and then from the front up to it. The grid at `from` is not
    // tested, so -1 is answered even if it is the only one with a single step. Passing -1 searches
    // the whole list once.
    for (int i = from + 1; i < GetCount(); ++i) {
        if (isSingleStep(i))
            return i;
    }
    for (int i = 0; i < from; ++i) {
        if (isSingleStep(i))
            return i;
    }
    return -1;
}

void GridMngr::SetCurrentGrid(int index)
{
    GEN_CHECK(initialised);
    // A refused index and the one already set both return before `changed` is raised, so the flag
    // marks real changes only. The setters below follow the same rule.
    if (!GEN_CHECK(IsIndex(index)) || index == primaryIndex)
        return;
    primaryIndex = index;
    changed = true;
}

void GridMngr::SetAlternateGrid(int index)
{
    GEN_CHECK(initialised);
    if (!GEN_CHECK(IsIndex(index)) || index == alternateIndex)
        return;
    alternateIndex = index;
    changed = true;
}

void GridMngr::SetThirdGrid(int index)
{
    GEN_CHECK(initialised);
    if (!GEN_CHECK(IsIndex(index)) || index == thirdIndex)
        return;
    thirdIndex = index;
    changed = true;
}

void GridMngr::SetOrigin(const GenPoint& point)
{
    if (point == origin)
        return;
    origin = point;
    changed = true;
}

namespace {

// Raises `changed` when the switch really flips and otherwise leaves it alone; it does not clear a
// flag raised by an earlier setter.
void SetFlag(bool& flag, bool on, bool& changed)
{
    if (flag == on)
        return;
    flag = on;
    changed = true;
}

}  // namespace

void GridMngr::UsePrimaryGrid(bool on)
{
    // This switch selects the coordinate frame as well as the grid: with the primary grid in use,
    // snapping and stepping ignore the origin.
    SetFlag(primaryInUse, on, changed);
}

void GridMngr::SetDots(bool on)
{
    SetFlag(dots, on, changed);
}

void GridMngr::SetVisible(bool on)
{
    SetFlag(visible, on, changed);
}

void GridMngr::SetPickOrigin(bool on)
{
    SetFlag(pickOrigin, on, changed);
}

int GridMngr::GetActiveGridSteps(int values[kMaxSteps])
{
    if (!GEN_CHECK(values != nullptr))
        return 0;
    // Reads the list directly rather than through ResolveGrid, so a missing grid quietly answers
    // 0. A longer pattern is cut to the size of the caller's array, and entries past the answered
    // count are not written.
    const GridDefinition* grid = GridAt(primaryInUse ? primaryIndex : alternateIndex);
    if (!grid)
        return 0;
    int n = static_cast<int>(grid->steps.size());
    if (!GEN_CHECK(n <= kMaxSteps))
        n = kMaxSteps;
    for (int i = 0; i < n; ++i)
        values[i] = grid->steps[static_cast<std::size_t>(i)];
    return n;
}

bool GridMngr::CheckGridText(const char* text, bool showMessage)
{
    if (!GEN_CHECK(text != nullptr))
        return false;
    // Holds the string id of the first fault found; 0 means none so far, and the later checks run
    // only while it is 0.
    int message = 0;
    const std::vector<std::string> pieces = SplitGridText(text);
    if (std::strlen(text) >= kMaxGridText) {
        message = kMessageTooLong;
    } else if (pieces.empty()) {
        message = kMessageNotALength;
    } else {
        const int unit = GetDisplayUnit();
        GridDefinition grid;
        for (const std::string& piece : pieces) {
            int value = 0;
            if (!ParseLength(piece.c_str(), &value, unit)) {
                message = kMessageNotALength;
                break;
            }
            // Lengths are whole units here, so a step must be at least 1 for the pattern to
            // advance.
            if (value < 1) {
                message = kMessageTooSmall;
                break;
            }
            grid.steps.push_back(value);
        }
        // Several steps are a fault only when the manager is limited to single-step grids;
        // ParseGridText instead keeps the first step and drops the rest.
        if (message == 0 && pieces.size() > 1 && !multiStep)
            message = kMessageSingleStep;
        // The grid is listed in the display form and stored in the design file in the
        // application-unit form; both can be longer than the text typed.
        char formatted[kGridTextBufferSize];
        if (message == 0 && (!FormatGridText(&grid, formatted, sizeof formatted, false) ||
                             !FormatGridText(&grid, formatted, sizeof formatted, true)))
            message = kMessageTooLong;
    }
    if (message == 0)
        return true;
    if (showMessage) {
        // The specific fault is loaded as text and passed into the general invalid-grid message as
        // its reason.
        char reason[kMaxGridText + 1] = {};
        platform::LoadString(message, reason, sizeof reason);
        ErrorBox(kButtonsOk, kMessageInvalidGrid, nullptr, reason);
    }
    return false;
}

bool GridMngr::ParseGridText(const char* text, GridDefinition** out, int unit)
{
    // `*out` must be null on entry because it is overwritten without being freed. The refusals up
    // to the length check leave it null.
    if (!GEN_CHECK(text != nullptr && out != nullptr && *out == nullptr))
        return false;
    // An overlong text, typed or read from a file, is refused like any other bad one.
    if (std::strlen(text) > kMaxGridText)
        return false;
    // Handed out before parsing, so after a failed piece the caller holds a definition with the
    // steps read so far and must delete it. A text without pieces succeeds with no steps, which
    // the caller has to check for itself.
    auto* definition = new GridDefinition;
    *out = definition;
    if (unit == kUnitDisplay)
        unit = GetDisplayUnit();
    for (const std::string& piece : SplitGridText(text)) {
        int value = 0;
        if (!ParseLength(piece.c_str(), &value, unit))
            return false;
        definition->steps.push_back(value);
        // Without multi-step grids only the first piece counts: "100 50" becomes the grid "100".
        if (!multiStep)
            break;
    }
    return true;
}

bool GridMngr::FormatGridText(const GridDefinition* definition, char* buffer, int size, bool inAppUnits)
{
    if (!GEN_CHECK(definition != nullptr && buffer != nullptr && size >= kMaxGridText))
        return false;
    const int unit = inAppUnits ? kUnitApp : GetDisplayUnit();
    std::string text;
    for (const std::int32_t step : definition->steps) {
        char piece[kLengthTextSize];
        if (!FormatLength(step, piece, sizeof piece, unit, inAppUnits))
            return false;
        text += piece;
        text += ' ';
        // The trailing space is still included here, so 129 characters stand for a text of 128.
        // Stopping early keeps a long pattern from being formatted to its end.
        if (text.size() > kMaxGridText + 1)
            return false;
    }
    if (!text.empty())
        text.pop_back();
    // Leaves room for the terminator: a buffer of 129 takes 128 characters. The buffer is written
    // only after this, so a failure leaves its contents alone.
    if (text.size() >= static_cast<std::size_t>(size))
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool GridMngr::FormatGridAt(int index, char* buffer, int size)
{
    const GridDefinition* grid = GridAt(index);
    return GEN_CHECK(grid != nullptr) && FormatGridText(grid, buffer, size, false);
}

bool GridMngr::FormatCurrentGrid(char* buffer, int size)
{
    GEN_CHECK(size > kMaxGridText);
    return FormatGridAt(primaryIndex, buffer, size);
}

bool GridMngr::FormatAlternateGrid(char* buffer, int size)
{
    GEN_CHECK(size > kMaxGridText);
    return FormatGridAt(alternateIndex, buffer, size);
}

bool GridMngr::FirstGridText(char* buffer, int size)
{
    GEN_CHECK(size > kMaxGridText);
    void* item = nullptr;
    // Starts a walk whose position the array keeps between calls, so NextGridText depends on this
    // call coming first. False can mean an empty list or a grid that could not be formatted.
    return MoveFirst(&item) && item && FormatGridText(static_cast<GridDefinition*>(item), buffer, size, false);
}

bool GridMngr::NextGridText(char* buffer, int size)
{
    GEN_CHECK(size > kMaxGridText);
    void* item = nullptr;
    return MoveNext(&item) && item && FormatGridText(static_cast<GridDefinition*>(item), buffer, size, false);
}

// Copies every data member of this class, including `changed` and the state of an origin pick; a
// new member needs a line here too. The indices are copied as numbers and fit the target only if
// its list has the same order.
void GridMngr::CopySettingsTo(GridMngr* target) const
{
    target->primaryIndex = primaryIndex;
    target->alternateIndex = alternateIndex;
    target->thirdIndex = thirdIndex;
    target->gridStyle = gridStyle;
    target->origin = origin;
    target->primaryInUse = primaryInUse;
    target->dots = dots;
    target->visible = visible;
    target->pickOrigin = pickOrigin;
    target->changed = changed;
    target->initialised = initialised;
    target->multiStep = multiStep;
    target->originPickActive = originPickActive;
    target->savedCursorStyle = savedCursorStyle;
    target->savedCursorEnabled = savedCursorEnabled;
}

bool GridMngr::CopyTo(GridMngr* target)
{
    if (!GEN_CHECK(target != nullptr && target != this))
        return false;
    // The target's old grids go first, so a failed Add leaves it with an empty list and its former
    // settings.
    target->DeleteAllGrids();
    for (int i = 0; i < GetCount(); ++i) {
        const GridDefinition* grid = GridAt(i);
        // A null entry is copied as an empty definition rather than skipped, so later grids keep
        // their positions and the copied indices still fit.
        auto copy = std::make_unique<GridDefinition>(grid ? *grid : GridDefinition());
        if (!target->Add(copy.get())) {
            target->DeleteAllGrids();
            return false;
        }
        copy.release();
    }
    CopySettingsTo(target);
    return true;
}

void GridMngr::MergeGridsInto(GridMngr* target)
{
    if (!GEN_CHECK(target != nullptr && target != this))
        return;
    for (int i = 0; i < GetCount(); ++i) {
        const GridDefinition* grid = GridAt(i);
        if (!grid)
            continue;
        auto copy = std::make_unique<GridDefinition>(*grid);
        int position = 0;
        bool existed = false;
        // The target takes the copy only if it was really inserted; when an equal grid exists or
        // the insertion fails, the unique_ptr frees it. Each new grid goes in at 0, so merging A
        // and B into C gives B, A, C.
        if (target->InsertGrid(copy.get(), &position, &existed) && !existed)
            copy.release();
    }
    // Must come before the remapping, since it overwrites the target's indices with ours. In the
    // example above our index 0, grid A, then becomes 1.
    CopySettingsTo(target);
    // The target's list differs from ours: each index designates the target's equal
    // grid, not the grid that happens to sit at the same position.
    const auto remap = [&](int index) {
        const GridDefinition* grid = IsIndex(index) ? GridAt(index) : nullptr;
        if (grid)
            for (int i = 0; i < target->GetCount(); ++i)
                if (const GridDefinition* other = target->GridAt(i); other && *other == *grid)
                    return i;
        return index;
    };
    target->primaryIndex = remap(primaryIndex);
    target->alternateIndex = remap(alternateIndex);
    target->thirdIndex = remap(thirdIndex);
}

bool GridMngr::WriteRecord(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    // The grids in use must be among those read: a record naming others is damage.
    if (!IsIndex(primaryIndex) || !IsIndex(alternateIndex))
        return false;
    if (!IsIndex(thirdIndex))
        InfoBox(kButtonsOk, kMessageBadThirdGrid, nullptr);
    // The chain stops at the first write that fails. The order of the fields is the file format,
    // and ReadRecord has to read them in the same order.
    const bool header =
        file->BeginRecord(kRecordType) && file->WriteShort(primaryIndex) && file->WriteShort(alternateIndex) &&
        file->WriteShort(thirdIndex) && file->WriteLong(origin.x) && file->WriteLong(origin.y) &&
        file->WriteByte(primaryInUse ? 1 : 0) && file->WriteByte(dots ? 1 : 0) && file->WriteByte(visible ? 1 : 0) &&
        file->WriteByte(pickOrigin ? 1 : 0) && file->WriteByte(initialised ? 1 : 0) &&
        file->WriteByte(multiStep ? 1 : 0) && file->WriteShort(0) && file->WriteShort(0) &&
        file->WriteByte(static_cast<char>(gridStyle & 0xFF)) && file->EndRecord();
    if (!header)
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        const GridDefinition* grid = GridAt(i);
        char text[kGridTextBufferSize];
        if (!grid || !FormatGridText(grid, text, sizeof text, true))
            return false;
        if (!file->BeginRecord(kGridRecordType) || !file->WriteString(text) || !file->EndRecord())
            return false;
    }
    // The empty record ends the list: ReadRecord goes on until it meets a record that is not a
    // grid.
    return file->WriteEmptyRecord();
}

bool GridMngr::ReadRecord(FileObj* file, double fileVersion)
{
    if (!GEN_CHECK(file != nullptr) || !file->ReadRecord(kRecordType))
        return false;
    // The values wait in locals until the whole header has been read, so a header that breaks off
    // leaves the manager as it was.
    int primary = 0;
    int alternate = 0;
    int third = 0;
    int x = 0;
    int y = 0;
    char flags[6] = {};
    if (!file->ReadShortAsInt(&primary) || !file->ReadShortAsInt(&alternate) || !file->ReadShortAsInt(&third) ||
        !file->ReadLong(&x) || !file->ReadLong(&y))
        return false;
    for (char& flag : flags) {
        if (!file->ReadByte(&flag))
            return false;
    }
    // The reserved fields and the style may be absent; the style then keeps its present value.
    if (file->MoreInRecord()) {
        short reserved = 0;
        char style = 0;
        if (!file->ReadShort(&reserved) || !file->ReadShort(&reserved) || !file->ReadByte(&style))
            return false;
        // Going through unsigned char keeps a style of 128 or more from turning negative where
        // char is signed.
        gridStyle = static_cast<unsigned char>(style);
    }
    // From here on a failure leaves the new settings with only the grids read so far, so after a
    // false answer the manager must not be used as loaded.
    primaryIndex = primary;
    alternateIndex = alternate;
    // -1 marks the third grid as still to be chosen, which happens below once the list is known.
    thirdIndex = fileVersion < kThirdGridVersion ? -1 : third;
    primaryInUse = flags[0] != 0;
    dots = flags[1] != 0;
    visible = flags[2] != 0;
    pickOrigin = flags[3] != 0;
    initialised = flags[4] != 0;
    // Has to be set before the grids are read, because ParseGridText uses it to decide how many
    // steps to keep.
    multiStep = flags[5] != 0;
    origin = GenPoint(x, y);
    changed = true;
    originPickActive = false;
    DeleteAllGrids();

    for (;;) {
        if (!file->ReadRecord(FileObj::kAnyRecord))
            return false;
        if (file->recordType != kGridRecordType)
            break;
        char text[kGridTextBufferSize + 1];
        if (file->ReadString(text, sizeof text) < 0)
            return false;
        GridDefinition* parsed = nullptr;
        const bool ok = ParseGridText(text, &parsed, kUnitDisplay);
        // Takes ownership before the result is tested, since ParseGridText hands out a definition
        // even when it fails.
        std::unique_ptr<GridDefinition> definition(parsed);
        // A grid that does not advance would stall every snap and step.
        if (!ok || definition->steps.empty() || definition->Period() <= 0)
            return false;
        // The period alone does not show a step of 0: 100 and 0 add up to 100.
        for (const std::int32_t step : definition->steps) {
            if (step < 1)
                return false;
        }
        // Asks for the place behind the last grid, so new grids keep the order of the file, which
        // the indices refer to.
        int position = GetCount();
        bool existed = false;
        if (!InsertGrid(definition.get(), &position, &existed))
            return false;
        if (!existed)
            definition.release();
    }

    // Takes the first single-step grid of the list. If there is none, a default grid is appended
    // at the end, where it does not disturb the other indices.
    if (thirdIndex == -1) {
        thirdIndex = FindSingleStepGrid(-1);
        if (thirdIndex == -1) {
            auto grid = std::make_unique<GridDefinition>();
            grid->steps.push_back(kDefaultGridStep);
            if (!Add(grid.get()))
                return false;
            grid.release();
            thirdIndex = GetCount() - 1;
        }
    }
    // The grids in use must be among those read: a record naming others is damage.
    if (!IsIndex(primaryIndex) || !IsIndex(alternateIndex))
        return false;
    if (!IsIndex(thirdIndex))
        InfoBox(kButtonsOk, kMessageBadThirdGrid, nullptr);
    return true;
}

void GridMngr::SnapToGrid(GenPoint* point, int index)
{
    if (!GEN_CHECK(point != nullptr))
        return;
    // Negative coordinates are raised to 0 before the snap, which SnapAlong does not do.
    if (point->x < 0)
        point->x = 0;
    if (point->y < 0)
        point->y = 0;
    GEN_CHECK(GetCount() > 0);
    const GridDefinition* grid = ResolveGrid(index);
    if (!grid)
        return;
    const std::int64_t period = grid->Period();
    // Subtracting the origin before the snap and adding it after moves the pattern there. With
    // "100 50", origin 30 and x = 140 on the alternate grid, 110 snaps to 100 and x becomes 130.
    const std::int64_t dx = primaryInUse ? 0 : origin.x;
    const std::int64_t dy = primaryInUse ? 0 : origin.y;
    point->x = ClampToInt(SnapAxis(point->x - dx, *grid, period) + dx);
    point->y = ClampToInt(SnapAxis(point->y - dy, *grid, period) + dy);
}

GenPoint* GridMngr::SnapAlong(GenPoint* point, int xMode, int yMode, int index)
{
    if (!GEN_CHECK(point != nullptr))
        return point;
    const GridDefinition* grid = ResolveGrid(index);
    if (!grid)
        return point;
    const std::int64_t period = grid->Period();
    const std::int64_t dx = primaryInUse ? 0 : origin.x;
    const std::int64_t dy = primaryInUse ? 0 : origin.y;
    // Each axis has its own mode, so a point can go down in x and up in y. The pattern repeats
    // below the origin here, whereas SnapToGrid mirrors it.
    point->x = ClampToInt(SnapAxisAlong(point->x - dx, xMode, *grid, period) + dx);
    point->y = ClampToInt(SnapAxisAlong(point->y - dy, yMode, *grid, period) + dy);
    return point;
}

void GridMngr::MoveOneStep(GenPoint* point, int xDirection, int yDirection, int index)
{
    if (!GEN_CHECK(point != nullptr))
        return;
    const GridDefinition* grid = ResolveGrid(index);
    if (!grid)
        return;
    const std::int64_t period = grid->Period();
    const int n = static_cast<int>(grid->steps.size());
    struct Axis {
        int* value;
        int origin;
        int direction;
    };
    // The axes point into `*point`, so distances taken after SnapToGrid below already see the
    // snapped coordinates.
    const Axis axes[2] = {{&point->x, origin.x, xDirection}, {&point->y, origin.y, yDirection}};
    // The alternate grid is mirrored at its origin, so the unsigned distance decides which step
    // ends at the point; the primary grid uses the coordinate itself.
    auto distance = [this](const Axis& axis) {
        return primaryInUse ? std::int64_t{*axis.value} : std::llabs(std::int64_t{*axis.value} - axis.origin);
    };

    int current[2];
    for (int i = 0; i < 2; ++i)
        current[i] = CurrentStepIndex(distance(axes[i]), *grid, period);
    // If either axis is off the grid, the whole point is snapped first and the move then starts
    // from there. An axis that still matches no position is treated as a period boundary.
    if (current[0] < 0 || current[1] < 0) {
        SnapToGrid(point, index);
        for (int i = 0; i < 2; ++i) {
            current[i] = CurrentStepIndex(distance(axes[i]), *grid, period);
            if (current[i] < 0)
                current[i] = n - 1;
        }
    }

    std::int64_t moves[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const Axis& axis = axes[i];
        int step = current[i];
        if (axis.direction == kPlus) {
            // Moving away from the origin takes the step after the current one; moving back toward
            // it retraces the step that ends here. On the primary grid "100 50", x = 100 goes up
            // by 50 to 150 and down by 100 to 0. Minus below applies the same rule mirrored.
            if (primaryInUse || *axis.value >= axis.origin)
                step = (step + 1) % n;
            moves[i] = grid->steps[static_cast<std::size_t>(step)];
        } else if (axis.direction == kMinus) {
            if (!primaryInUse && *axis.value <= axis.origin)
                step = (step + 1) % n;
            moves[i] = -std::int64_t{grid->steps[static_cast<std::size_t>(step)]};
        }
    }
    point->x = ClampToInt(point->x + moves[0]);
    point->y = ClampToInt(point->y + moves[1]);
}

void GridMngr::StepPoint(GenPoint* point, int xDirection, int yDirection, int index)
{
    if (!GEN_CHECK(point != nullptr))
        return;
    // Kept from before the move, so going back also undoes a snap made by MoveOneStep. Without a
    // workspace the function returns with the move in place.
    const GenPoint remembered = *point;
    MoveOneStep(point, xDirection, yDirection, index);
    DesignContext* design = DesignContext::GetActive();
    const GenRect* workspace = design ? design->GetWorkspaceExtent() : nullptr;
    if (!GEN_CHECK(workspace != nullptr))
        return;
    if (!workspace->Contains(*point))
        *point = remembered;
}

bool GridMngr::IsOnGrid(const GenPoint* point)
{
    if (!GEN_CHECK(point != nullptr))
        return false;
    const GridDefinition* grid = ResolveGrid(kActiveGrid);
    if (!grid)
        return false;
    const std::int64_t period = grid->Period();
    const std::int64_t x = primaryInUse ? point->x : std::int64_t{point->x} - origin.x;
    const std::int64_t y = primaryInUse ? point->y : std::int64_t{point->y} - origin.y;
    return x % period == 0 && y % period == 0;
}

int GridMngr::GridPeriod(int index)
{
    const GridDefinition* grid = ResolveGrid(index);
    // 0 means that no usable grid was found, so a caller must test for it before dividing.
    return grid ? grid->Period() : 0;
}
