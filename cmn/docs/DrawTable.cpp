/*
 * Keeps a table as columns of text cells and turns them into drawing members: title, headers, cell
 * lines and grid lines. The setters change stored data and draw nothing; Rebuild then replaces the
 * members with a fresh layout. It measures every cell context first and places it second, and a
 * LayoutCell override can take over a cell in either pass. Y grows upwards from a lower left
 * corner at 0, 0, until the stored rotation and mirroring are applied again. Property edits travel
 * in a pattern table that marks mixed values. Storage holds both members and cells.
 */
#include "cmn/docs/DrawTable.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/core/Units.h"
#include "cmn/framework/ACursor.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Line.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/model/objects/VaskoText.h"
#include "gen/GenAssert.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// WriteString takes these numbers and puts out the matching words of the report; formatted
// lengths, the angle and the table's name go out as text through Write and Printf.
constexpr unsigned kReportTable = 20594;
constexpr unsigned kReportOpen = 10567;
constexpr unsigned kReportClose = 10566;
constexpr unsigned kReportMargin = 10329;
constexpr unsigned kReportExtent = 10119;
constexpr unsigned kReportRotation = 10276;
constexpr unsigned kReportMirror = 10158;
constexpr unsigned kReportTrue = 10474;
constexpr unsigned kReportName = 20606;
constexpr std::size_t kStyleNameChars = 100;
// Indexed by tableKind, so the order is tied to the kind values. A kind outside 0 to 5 writes no
// keyword.
constexpr std::array<unsigned, 6> kKindKeywords = {20598, 20592, 20597, 20596, 20595, 20593};
constexpr int kRegenerateItem = 55259;
// Body-cell lines sit this far right of the cell's left edge, beyond the margin.
constexpr int kCellInset = 12700;

constexpr model::MenuItem kContextMenu[] = {
    {2163, model::MenuTarget::kCommandHandler},  {2164, model::MenuTarget::kCommandHandler},
    {2040, model::MenuTarget::kCommandHandler},  {2165, model::MenuTarget::kCommandHandler},
    {2039, model::MenuTarget::kCommandHandler},  {2044, model::MenuTarget::kSelectToolFirst},
    {2045, model::MenuTarget::kSelectToolSecond}, {2046, model::MenuTarget::kCommandHandler},
    {kRegenerateItem, model::MenuTarget::kCommandHandler},
};

int Width(const GenRect& r)
{
    // Signed: corners out of order give a negative value, so callers pass boxes whose x2 is not
    // left of x1.
    return r.x2 - r.x1;
}

int Height(const GenRect& r)
{
    return r.y2 - r.y1;
}

// The box of the model text showing `text` at its own anchor.
GenRect MeasureText(VaskoText& model, const char* text)
{
    // The model keeps this text afterwards, so a caller that goes on to place the model must set
    // its own text and position again.
    model.SetText(text);
    model.ComputeBoundingBox();
    return model.box;
}

// The longest piece of a cell one record of this store holds, with its terminator.
int CellPieceLength(const FileObj* store)
{
    // The floor of 1 keeps the loop in WriteColumn moving, since a piece of 0 characters would
    // never get through a non-empty text. When a record capacity of 81 is the tightest limit,
    // pieces are 80 characters long.
    return std::max(1, std::min({DrawTable::kMaxCellPiece, store->GetRecordCapacity() - 1,
                                 store->GetBlockSize() - FileObj::kRecordHeaderSize - 2}));
}

}  // namespace

DrawTable::DrawTable(const char* defaultTableName) : defaultName(defaultTableName ? defaultTableName : "")
{
    kind = kDrawTable;
}

DrawTable::~DrawTable()
{
    Clear();
}

// Empties the content but leaves name, default name, margin, text style and kind alone;
// ApplyProperties and BuildPlaceholder rely on that.
void DrawTable::Clear()
{
    columns.clear();
    DeleteMembers();
    rowCount = 0;
    modified = 0;
}

// An index of -1 appends. Otherwise insertOnly shifts the later columns right, while a plain call
// replaces the column at index and its old cells are lost. With three columns, index 3 is accepted
// for an insertion but refused for a replacement. Returns the new column's index, or -1 when
// refused.
int DrawTable::InsertColumn(const char* label, int index, bool insertOnly)
{
    modified = 1;
    Column column;
    column.label = label ? label : "";
    const int count = GetColumnCount();
    if (index == -1) {
        columns.push_back(std::move(column));
        return count;
    }
    if (index < 0)
        return -1;
    if (insertOnly) {
        if (!GEN_CHECK(index <= count))
            return -1;
    } else {
        if (index >= count)
            return -1;
        // Removing first and inserting at the same index leaves the neighbours where they were;
        // the new column starts with no cells.
        RemoveColumn(index);
    }
    columns.insert(columns.begin() + index, std::move(column));
    return index;
}

// rowCount stays as it is, even when the removed column was the longest; Rebuild lays out the rows
// that no column fills as empty ones.
bool DrawTable::RemoveColumn(int index)
{
    modified = 1;
    if (index < 0 || index >= GetColumnCount())
        return false;
    columns.erase(columns.begin() + index);
    return true;
}

// Gives the first match when labels repeat, and -1 for none. A null label looks for an empty one.
int DrawTable::FindColumn(const char* label) const
{
    const AString wanted(label ? label : "");
    for (int i = 0; i < GetColumnCount(); ++i) {
        if (AString(columns[static_cast<std::size_t>(i)].label.GetString()) == wanted)
            return i;
    }
    return -1;
}

bool DrawTable::GetColumnLabel(int index, CString* out) const
{
    if (!GEN_CHECK(out) || index < 0 || index >= GetColumnCount())
        return false;
    *out = columns[static_cast<std::size_t>(index)].label;
    return true;
}

bool DrawTable::SetColumnLabel(int index, const char* label)
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    columns[static_cast<std::size_t>(index)].label = label ? label : "";
    modified = 1;
    return true;
}

// minChars is a floor under the column's width, which Rebuild measures as that many letters W;
// zero or less sets no floor. The upper limit is applied there, not here.
bool DrawTable::SetColumnAttributes(int index, int minChars, int tag)
{
    if (index < 0 || index >= GetColumnCount())
        return false;
    Column& column = columns[static_cast<std::size_t>(index)];
    column.minChars = minChars;
    column.tag = tag;
    return true;
}

// Grows only the addressed column, so columns may differ in length. Setting row 4 of column 0 in
// an empty table gives that column five cells and makes rowCount 5, while column 1 still has none.
// A null text stores an empty cell.
bool DrawTable::SetCell(int column, int row, const char* text)
{
    if (column < 0 || column >= GetColumnCount() || row < 0)
        return false;
    auto& cells = columns[static_cast<std::size_t>(column)].cells;
    if (cells.size() <= static_cast<std::size_t>(row))
        cells.resize(static_cast<std::size_t>(row) + 1);
    cells[static_cast<std::size_t>(row)] = text ? text : "";
    rowCount = std::max(rowCount, row + 1);
    modified = 1;
    return true;
}

// Fails for a row this column has never reached, even if rowCount covers it, so a caller can tell
// a missing cell from an empty one.
bool DrawTable::GetCell(int column, int row, CString* out) const
{
    if (!GEN_CHECK(out) || column < 0 || column >= GetColumnCount() || row < 0)
        return false;
    const auto& cells = columns[static_cast<std::size_t>(column)].cells;
    if (static_cast<std::size_t>(row) >= cells.size())
        return false;
    *out = cells[static_cast<std::size_t>(row)];
    return true;
}

bool DrawTable::SetTextStyleId(int id)
{
    textStyleId = id;
    return true;
}

// Style ids are looked up in the design's text styles first and in its second manager only when
// that finds nothing. The result is null, after a failed check, when there is no active design or
// neither manager knows the id.
StyleObj* DrawTable::GetTextStyle() const
{
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
    SetObj* found = styles ? styles->GetById(static_cast<short>(textStyleId)) : nullptr;
    if (!found) {
        StyleMgr* second = design ? design->GetSecondStyleMgr() : nullptr;
        found = second ? second->GetById(static_cast<short>(textStyleId)) : nullptr;
    }
    GEN_CHECK(found);
    return static_cast<StyleObj*>(found);
}

// The base part is copied first; if that fails, the destination's table fields are left untouched.
bool DrawTable::CopyTo(DrawTable* destination) const
{
    if (!GEN_CHECK(destination) || !DrawCollection::CopyTo(destination))
        return false;
    destination->columns = columns;
    destination->name = name;
    destination->margin = margin;
    destination->textStyleId = textStyleId;
    destination->modified = modified;
    destination->rowCount = rowCount;
    destination->defaultName = defaultName;
    destination->tableKind = tableKind;
    return true;
}

// A plain table cannot be cloned. EditProperties needs an override that returns a real copy, and
// gives up when it gets null.
DrawObj* DrawTable::Clone()
{
    GEN_FAIL();
    return nullptr;
}

// False means the cell was not handled, so Rebuild measures or places it itself. An override that
// returns true while measuring adds nothing to the column width or row height; if it takes every
// cell of a column, the header included, only minChars gives that column its width.
bool DrawTable::LayoutCell(CellContext*)
{
    return false;
}

// Works on a copy of the model, so the caller's text and position survive. The extent is the
// widest line by the sum of the line heights. With a list, each line is also returned as its own
// text object, stacked downwards from 0, 0. The list must come in empty, because its entries are
// paired with the heights by index.
void DrawTable::MeasureMultilineText(GenRect* out, const char* text, const VaskoText& model,
                                     std::vector<std::unique_ptr<VaskoText>>* list)
{
    if (!GEN_CHECK(out))
        return;
    VaskoText work(model);
    // Split at every CR and every LF: a CR LF pair leaves an empty line between them.
    std::vector<std::string> lines;
    const std::string source = text ? text : "";
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = source.find_first_of("\r\n", start);
        if (at == std::string::npos) {
            lines.push_back(source.substr(start));
            break;
        }
        lines.push_back(source.substr(start, at - start));
        start = at + 1;
    }
    // One trailing empty line is dropped, so "a" followed by LF counts as one line, and an empty
    // text has no lines and a zero extent.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // A text holds at most so many characters; a longer line (from a file) is cut.
    for (std::string& line : lines) {
        if (line.size() > static_cast<std::size_t>(VaskoText::kMaxTextLength))
            line.resize(static_cast<std::size_t>(VaskoText::kMaxTextLength));
    }

    int widest = 0;
    int total = 0;
    std::vector<int> heights;
    for (const std::string& line : lines) {
        work.SetPosition(0, 0);
        const GenRect r = MeasureText(work, line.c_str());
        widest = std::max(widest, Width(r));
        total += Height(r);
        heights.push_back(Height(r));
        if (list)
            list->emplace_back(static_cast<VaskoText*>(work.Clone()));
    }
    *out = GenRect(0, 0, widest, total);
    out->Normalize();
    if (!list)
        return;
    // Each line's top lies below the summed heights of those before it: heights 20, 30 and 20 put
    // the lines at y 0, -20 and -50.
    int above = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        VaskoText* line = (*list)[i].get();
        if (!line)
            continue;
        if (i == 0)
            line->SetJustification(VaskoText::kTopLeft, true);
        line->SetPosition(0, -above);
        line->ComputeBoundingBox();
        above += i < heights.size() ? heights[i] : 0;
    }
}

// A fresh layout is upright while rotation and the mirror bits still describe the table as the
// user left it. The transforms are therefore run again on the new members and the stored state is
// put back afterwards, or each rebuild would change it. The rotation comes before the mirroring.
void DrawTable::ReapplyTransform()
{
    if (rotation != 0) {
        const std::int32_t kept = rotation;
        // Rotate gets the address of a copy, so the centre stays fixed even if origin changes
        // while the members turn.
        const GenPoint centre = origin;
        Rotate(rotation, &centre, nullptr);
        rotation = kept;
    }
    const int mirror = GetMirrored();
    if (mirror != 0) {
        const GenPoint centre = origin;
        Flip(&centre, 0);
        // Flip toggled the bits; put the table's own state back (2 reads as 3, 3 as 1).
        const int restored = mirror == 1 ? 1 : (mirror == 2 ? 3 : 1);
        displayFlags = static_cast<std::uint8_t>((displayFlags & ~kMirroredMask) | (restored << kMirroredShift));
        ComputeBoundingBox();
    }
}

// Stands in for a table without rows by showing its name, or the default name, in braces.
void DrawTable::BuildPlaceholder()
{
    CString text = "{";
    text += name.IsEmpty() ? defaultName : name;
    text += "}";
    VaskoText placeholder(textStyleId);
    placeholder.SetJustification(VaskoText::kBottomLeft, true);
    placeholder.layerId = layerId;
    placeholder.SetText(text.GetString());
    placeholder.SetPosition(0, 0);
    placeholder.ComputeBoundingBox();
    // Moves the text so that its lower left corner lies at 0, 0, where a full layout also has its
    // corner.
    const GenPoint shift(-placeholder.box.x1, -placeholder.box.y1);
    placeholder.MoveBy(&shift, nullptr);
    // Must come before AddMember, as it deletes the members. It drops the columns too, labels
    // included.
    Clear();
    // The text is a local object, so the collection must hold a copy of it; Rebuild counts on the
    // same for its model and its grid lines.
    AddMember(&placeholder, true);
    ComputeBoundingBox();
    ReapplyTransform();
}

// Lays the table out from the stored cells. In widths there is one entry per column; in heights,
// entry 0 is the header row and entry j + 1 is body row j. Both already include one margin around
// measured text.
bool DrawTable::Rebuild()
{
    // Without a grid the margin collapses to 0. Only a drawGrid of 1 draws lines; other non-zero
    // values keep the spacing alone.
    const int m = drawGrid == 0 ? 0 : margin;
    GEN_CHECK(textStyleId != -1);
    VaskoText model(textStyleId);
    model.SetJustification(VaskoText::kTopCentre, true);
    model.SetPosition(0, 0);
    model.layerId = layerId;

    const std::size_t columnCount = columns.size();
    std::vector<int> widths(columnCount, 0);
    for (std::size_t i = 0; i < columnCount; ++i) {
        const int chars = columns[i].minChars;
        GEN_CHECK(chars <= kMaxMinChars);
        if (chars > 0)
            widths[i] = Width(MeasureText(model, std::string(static_cast<std::size_t>(std::min(chars, kMaxMinChars)), 'W').c_str()));
    }
    std::vector<int> heights(static_cast<std::size_t>(rowCount) + 1, 0);

    if (rowCount == 0) {
        BuildPlaceholder();
        modified = 0;
        return true;
    }
    DeleteMembers();

    // Measure.
    std::vector<CellContext> kept;
    // Column and row are both -1 for the title, and row is -1 for a header, which is how an
    // override can tell them from body cells.
    CellContext title{-1, -1, name, GenRect(), this, true};
    if (!LayoutCell(&title))
        title.extent = MeasureText(model, name.GetString());
    const int titleWidth = Width(title.extent);
    kept.push_back(title);
    for (std::size_t i = 0; i < columnCount; ++i) {
        const Column& column = columns[i];
        CellContext header{static_cast<int>(i), -1, column.label, GenRect(), this, true};
        if (!LayoutCell(&header)) {
            model.SetJustification(VaskoText::kTopCentre, true);
            header.extent = MeasureText(model, column.label.GetString());
            widths[i] = std::max(widths[i], Width(header.extent) + m);
            heights[0] = std::max(heights[0], Height(header.extent) + m);
        }
        kept.push_back(header);
        for (int j = 0; j < rowCount; ++j) {
            // Shorter columns are padded with empty cells up to rowCount, so each column adds
            // exactly one header and rowCount cells to the kept list.
            const CString text = static_cast<std::size_t>(j) < column.cells.size() ? column.cells[static_cast<std::size_t>(j)]
                                                                                     : CString();
            CellContext cell{static_cast<int>(i), j, text, GenRect(), this, true};
            if (!LayoutCell(&cell)) {
                model.SetJustification(VaskoText::kMiddleCentre, true);
                MeasureMultilineText(&cell.extent, text.GetString(), model, nullptr);
                widths[i] = std::max(widths[i], Width(cell.extent) + m);
                heights[static_cast<std::size_t>(j) + 1] =
                    std::max(heights[static_cast<std::size_t>(j) + 1], Height(cell.extent) + m);
            }
            kept.push_back(cell);
        }
    }

    // With a margin of 10 and columns of 100 and 200 the table is 310 wide. A title 400 wide
    // raises that to 410; the columns are not widened, so the extra space falls to the right of
    // the last one.
    int a = m;
    for (int w : widths)
        a += w;
    if (a < titleWidth)
        a = m + titleWidth;
    int rowsHeight = 0;
    for (int h : heights)
        rowsHeight += h;
    const int titleHeight = Height(kept.front().extent);
    const int w = titleHeight + m + rowsHeight;
    // This is the top of the header row and equals rowsHeight. A title 30 high, a margin of 10 and
    // rows of 40 and 50 give w = 130 and d0 = 90.
    const int d0 = w - titleHeight - m;

    // Title.
    CellContext& titleContext = kept.front();
    // An empty title has no extent to hand on, so it gets a strip one letter high, starting at the
    // margin and reaching the table's right edge, before LayoutCell sees it.
    if (Width(titleContext.extent) == 0) {
        VaskoText sample(model);
        sample.SetJustification(VaskoText::kTopCentre, true);
        sample.SetPosition(m, w - m);
        GenRect r = MeasureText(sample, "W");
        r.x2 = a;
        titleContext.extent = r;
    }
    if (!LayoutCell(&titleContext)) {
        model.SetJustification(VaskoText::kTopCentre, true);
        model.SetText(name.GetString());
        model.SetPosition(a / 2, w - m / 2);
        model.ComputeBoundingBox();
        AddMember(&model, true);
    }

    // Headers and cells.
    model.SetJustification(VaskoText::kMiddleCentre, true);
    int x = m;
    // Entry 0 is the title. From here the loops must visit columns and rows in the same order as
    // the measuring loops, or texts would land in the wrong cells.
    std::size_t at = 1;
    for (std::size_t i = 0; i < columnCount; ++i) {
        int d = d0;
        CellContext& header = kept[at++];
        if (header.text.IsEmpty()) {
            header.extent = GenRect(x, d0 - m, x + widths[i] + m, d0 + m - heights[0]);
            header.extent.Normalize();
        }
        if (!LayoutCell(&header)) {
            model.SetJustification(VaskoText::kMiddleCentre, true);
            model.SetText(header.text.GetString());
            model.SetPosition(x + widths[i] / 2, d - heights[0] / 2);
            model.ComputeBoundingBox();
            AddMember(&model, true);
        }
        d -= heights[0];
        for (int j = 0; j < rowCount; ++j) {
            CellContext& cell = kept[at++];
            const int rowHeight = heights[static_cast<std::size_t>(j) + 1];
            // The measured extent is replaced by the place in the table, half a margin in from the
            // cell's corner. With m 10, x 10, d 50, a width of 100 and a row height of 40 it spans
            // x 15 to 115 and y 15 to 45.
            cell.extent = GenRect(x + m / 2, d - m / 2, x + m / 2 + widths[i], d + m / 2 - rowHeight);
            cell.extent.Normalize();
            if (!LayoutCell(&cell)) {
                // A separate copy takes the top-left justification, as body lines are placed by
                // their corner while headers are centred.
                VaskoText lineModel(model);
                lineModel.SetJustification(VaskoText::kTopLeft, true);
                std::vector<std::unique_ptr<VaskoText>> lines;
                GenRect extent;
                MeasureMultilineText(&extent, cell.text.GetString(), lineModel, &lines);
                const GenPoint shift(x + m + kCellInset, d - m);
                for (auto& line : lines) {
                    if (!line)
                        continue;
                    line->MoveBy(&shift, nullptr);
                    AddMember(line.get(), true);
                }
            }
            d -= rowHeight;
        }
        x += widths[i];
    }

    // Grid.
    if (drawGrid == 1) {
        auto addLine = [&](int x1, int y1, int x2, int y2) {
            // The collection keeps a copy, so the line made here is deleted after it has been
            // added.
            Line* line = Line::LineFromCoords(x1, y1, x2, y2, m, Line::kContinuous);
            if (!GEN_CHECK(line))
                return;
            line->layerId = layerId;
            AddMember(line, true);
            delete line;
        };
        // An unnamed table gets no top edge above the title strip, though its side lines still run
        // up to w.
        if (!name.IsEmpty())
            addLine(0, w, a, w);
        addLine(0, d0, a, d0);
        int y = d0;
        for (int h : heights) {
            // The heights add up to d0, so the last line falls on y 0. With d0 90 and heights 40
            // and 50, the lines under the rows lie at 50 and 0.
            y -= h;
            addLine(0, y, a, y);
        }
        addLine(0, 0, 0, w);
        int separator = m;
        // Stops before the last column, whose right side is the table's own edge at a, even where
        // a wide title has pushed that edge out.
        for (std::size_t i = 0; i + 1 < columnCount; ++i) {
            separator += widths[i];
            addLine(separator, d0, separator, 0);
        }
        addLine(a, w, a, 0);
    }

    ComputeBoundingBox();
    // Has to follow the placing of all members, since it turns and flips them together.
    ReapplyTransform();
    modified = 0;
    return true;
}

// Takes over from the pattern only values that are not marked as mixed. The cells are thrown away
// first, so Regenerate has to supply the content again. A pattern of another kind changes nothing
// and still returns true.
bool DrawTable::ApplyProperties(const DrawObj* pattern)
{
    if (!GEN_CHECK(pattern && pattern->kind == kDrawTable))
        return true;
    const auto* p = static_cast<const DrawTable*>(pattern);
    Clear();
    if (p->name != CString(AString(kVariesTextId).GetString()))
        name = p->name;
    if (p->textStyleId != -1)
        textStyleId = p->textStyleId;
    if (p->margin != -1)
        margin = p->margin;
    ACursor::WaitScope wait;
    Regenerate();
    return true;
}

APopupMenu* DrawTable::CreateContextMenu()
{
    model::PopupMenuBuilder* menus = model::Active().menus;
    return menus ? menus->Build(kContextMenu) : nullptr;
}

// Builds the pattern for ApplyProperties from a copy of the first selected table, which the caller
// receives. A property on which the tables differ is marked: the name by the special text, style
// and margin by -1. Margins of 10, 10 and 20 give -1, and each table then keeps its own. Selected
// objects of other kinds are skipped, but the first must be a table.
DrawObj* DrawTable::EditProperties(bool multiple, SelectTool* selection, int flag)
{
    GEN_CHECK(kind == kDrawTable);
    if (!multiple)
        return nullptr;
    model::TextEditing* editing = model::Active().textEditing;
    if (!GEN_CHECK(flag == 0) || !GEN_CHECK(selection) || !GEN_CHECK(editing))
        return nullptr;
    const std::vector<DrawObj*> selected = editing->GetSelection(selection);
    if (selected.empty() || !selected.front() || selected.front()->kind != kDrawTable)
        return nullptr;
    auto* pattern = static_cast<DrawTable*>(selected.front()->Clone());
    if (!pattern)
        return nullptr;
    for (std::size_t i = 1; i < selected.size(); ++i) {
        const DrawObj* obj = selected[i];
        if (!obj || obj->kind != kDrawTable)
            continue;
        const auto* other = static_cast<const DrawTable*>(obj);
        if (other->name != pattern->name)
            pattern->name = AString(kVariesTextId).GetString();
        if (other->textStyleId != pattern->textStyleId)
            pattern->SetTextStyleId(-1);
        if (other->margin != pattern->margin)
            pattern->margin = -1;
    }
    return pattern;
}

// The order of the writes is the format of the record. Optional parts are left out when they hold
// their default: margin, rotation and mirroring. The first failed write ends the record early with
// false.
bool DrawTable::WriteReportRecord(RptWritr* writer, const GenPoint* at)
{
    if (!GEN_CHECK(writer))
        return false;
    if (!writer->WriteString(kReportTable) || !writer->Write(" "))
        return false;
    if (tableKind >= 0 && tableKind < static_cast<int>(kKindKeywords.size()) &&
        !writer->WriteString(kKindKeywords[static_cast<std::size_t>(tableKind)]))
        return false;
    if (!writer->WriteString(kReportOpen) || !RaiseReportIndent(writer) || !AppPoint(origin).WriteReport(writer, at) ||
        !writer->WriteString(kReportOpen))
        return false;
    char length[100];
    if (margin != kDefaultMargin) {
        if (!writer->WriteString(kReportMargin) || !FormatLengthTrimmed(margin, length, sizeof length, false, true) ||
            !writer->Write(length) || !writer->Write(") "))
            return false;
    }
    char height[100];
    // The length buffer is free for reuse here, because the margin text has already been written.
    if (!FormatLengthTrimmed(box.x2 - box.x1, length, sizeof length, false, true) ||
        !FormatLengthTrimmed(box.y2 - box.y1, height, sizeof height, false, true))
        return false;
    if (!writer->WriteString(kReportExtent) || !writer->Write(length) || !writer->Write(" ") ||
        !writer->Write(height) || !writer->Write(") ") || !writer->WriteString(kReportOpen))
        return false;
    // The angle is stored in tenths, so 900 is written as 90.0.
    if (rotation != 0 && (!writer->WriteString(kReportRotation) || !writer->Printf("%.1lf) ", rotation * 0.1)))
        return false;
    // Every non-zero mirror state writes the same words, so the report does not tell the states
    // apart.
    if (GetMirrored() != 0 &&
        (!writer->WriteString(kReportMirror) || !writer->WriteString(kReportTrue) || !writer->Write(") ")))
        return false;
    if (!writer->WriteString(kReportName) || !writer->Printf(" \"%s\"", EscapeCString(name).GetString()) ||
        !writer->WriteString(kReportClose))
        return false;
    return WriteStyleReport(writer, textStyleId, kStyleNameChars);
}

// Records.

bool DrawTable::WriteColumn(FileObj* store, const Column& column) const
{
    if (!store->BeginRecord(kColumnRecord) || !store->WriteString(column.label.GetString()) ||
        !store->WriteLong(column.minChars) || !store->WriteLong(column.tag) ||
        !store->WriteLong(static_cast<int>(column.cells.size())) || !store->EndRecord())
        return false;
    const int piece = CellPieceLength(store);
    for (const CString& cell : column.cells) {
        const std::string_view text = cell.view();
        std::size_t at = 0;
        int type = kCellRecord;
        // The body runs at least once, so an empty cell still gets its record and the cell count
        // holds on reading. With pieces of 4, a text of 10 characters becomes one cell record of 4
        // and continuation records of 4 and 2.
        do {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(piece), text.size() - at);
            const std::string part(text.substr(at, n));
            if (!store->BeginRecord(type) || !store->WriteString(part.c_str()) || !store->EndRecord())
                return false;
            at += n;
            type = kContinuationRecord;
        } while (at < text.size());
    }
    // Ends this column's cells; ReadColumns expects it before the next column.
    return store->WriteEmptyRecord();
}

// Writes the table's own fields, then the base collection with its members, then the columns and a
// closing empty record. Read follows the same order, so a change here needs its match there.
bool DrawTable::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    if (!store->BeginRecord(kRecordType) || !store->WriteString(name.GetString()) || !store->WriteLong(margin) ||
        !store->WriteLong(textStyleId) || !store->WriteShort(modified) || !store->WriteLong(rowCount) ||
        !store->WriteLong(GetColumnCount()) || !store->WriteString(defaultName.GetString()) ||
        !store->WriteLong(tableKind) || !store->WriteShort(drawGrid) || !store->EndRecord())
        return false;
    if (!DrawCollection::Write(store))
        return false;
    for (const Column& column : columns) {
        if (!WriteColumn(store, column))
            return false;
    }
    return store->WriteEmptyRecord();
}

// Expects the table's record to be current with nothing yet read from it. The fields go into
// locals first, so a bad header leaves the object as it was; a failure after that leaves it partly
// filled.
bool DrawTable::Read(FileObj* store)
{
    if (!GEN_CHECK(store) || !GEN_CHECK(store->readPosition == 0) || store->recordType != kRecordType)
        return false;
    GEN_CHECK(kind == kDrawTable);
    CString readName;
    CString readDefault;
    int readMargin = 0;
    int style = 0;
    short mod = 0;
    int rows = 0;
    int count = 0;
    int readKind = 0;
    if (!store->ReadCString(readName) || !store->ReadLong(&readMargin) || !store->ReadLong(&style) ||
        !store->ReadShort(&mod) || !store->ReadLong(&rows) || !store->ReadLong(&count) ||
        !store->ReadCString(readDefault) || !store->ReadLong(&readKind))
        return false;
    // The grid flag is the last field and may be absent from a record; such a table is read with
    // its grid on.
    short grid = 1;
    if (store->MoreInRecord() && !store->ReadShort(&grid))
        return false;
    if (rows < 0 || count < 0)
        return false;
    name = readName;
    defaultName = readDefault;
    margin = readMargin;
    textStyleId = style;
    modified = static_cast<std::uint8_t>(mod);
    tableKind = readKind;
    drawGrid = static_cast<std::uint8_t>(grid);
    if (!store->ReadRecord(DrawCollection::kRecordType) || !DrawCollection::Read(store))
        return false;
    columns.clear();
    rowCount = 0;
    if (!ReadColumns(store, count))
        return false;
    // Some column holds the last row's cell: the cells, not the stored count, give the
    // rows, so a damaged count cannot size the layout.
    // (A column holding the last row may also have been removed since the count was kept.)
    for (const Column& column : columns)
        rowCount = std::max(rowCount, static_cast<int>(column.cells.size()));
    return store->ReadRecord(FileObj::kEndOfList);
}

bool DrawTable::ReadColumns(FileObj* store, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!store->ReadRecord(FileObj::kAnyRecord))
            return false;
        Column column;
        int cellCount = 0;
        // In this form all the cells follow inside the column's own record, without continuation
        // pieces or an end record. They are added one by one, so an oversized count fails at the
        // first missing string instead of reserving room up front.
        if (store->recordType == kOldColumnRecord) {
            if (!store->ReadCString(column.label) || !store->ReadLong(&column.minChars) ||
                !store->ReadLong(&column.tag) || !store->ReadLong(&cellCount) || cellCount < 0)
                return false;
            for (int c = 0; c < cellCount; ++c) {
                CString cell;
                if (!store->ReadCString(cell))
                    return false;
                column.cells.push_back(std::move(cell));
            }
            columns.push_back(std::move(column));
            continue;
        }
        if (store->recordType != kColumnRecord || !store->ReadCString(column.label) ||
            !store->ReadLong(&column.minChars) || !store->ReadLong(&column.tag) || !store->ReadLong(&cellCount))
            return false;
        for (;;) {
            // Looks ahead without consuming, because only the next record's type tells whether the
            // cell goes on, a new one starts or the column ends.
            const std::uint8_t next = store->PeekRecordType();
            if (next == kCellRecord || next == kContinuationRecord) {
                CString piece;
                if (!store->ReadRecord(next) || !store->ReadCString(piece))
                    return false;
                // A cell record starts a new cell and a continuation extends the last one. A
                // continuation with no cell before it is taken as a cell of its own.
                if (next == kCellRecord || column.cells.empty())
                    column.cells.push_back(std::move(piece));
                else
                    column.cells.back() += piece;
                continue;
            }
            if (!store->ReadRecord(FileObj::kEndOfList))
                return false;
            break;
        }
        // Pieces are not counted, only whole cells, so three records that form one long cell match
        // a stored count of 1. A mismatch rejects the table.
        if (static_cast<int>(column.cells.size()) != cellCount)
            return false;
        columns.push_back(std::move(column));
    }
    return true;
}
