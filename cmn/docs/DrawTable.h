#pragma once

#include "cmn/docs/DrawCollection.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class StyleObj;
class VaskoText;

// A documentation table: an optional title over a header row and body rows of text
// cells, with grid lines. Its members are generated: Rebuild turns the columns (a
// header label and one text per row each) into text and line members. A concrete kind
// of table fills the columns from the design in Regenerate.
//
// Record: type 99 (name, margin, style, modified, row count, column count, default
// name, kind, grid flag), the collection's records, per column a type-123 record and
// its cells (a type-122 record per cell, type-101 records continuing a long cell) ended
// by an end-of-list record, and an end-of-list record after the columns.
class DrawTable : public DrawCollection {
public:
    static constexpr int kRecordType = 99;
    static constexpr int kOldColumnRecord = 102;
    static constexpr int kCellRecord = 122;
    static constexpr int kContinuationRecord = 101;
    static constexpr int kColumnRecord = 123;
    // 10 mil.
    static constexpr int kDefaultMargin = 25400;
    static constexpr int kMaxMinChars = 1999;
    // The longest piece of a cell in one record.
    static constexpr int kMaxCellPiece = 30000;
    // The name of a pattern whose tables have differing names.
    static constexpr int kVariesTextId = 25001;

    struct Column {
        CString label;
        std::vector<CString> cells;
        std::int32_t minChars = 0;
        std::int32_t tag = -1;
    };

    // What LayoutCell is handed for the title (column and row -1), a header (row -1)
    // or a body cell.
    struct CellContext {
        std::int32_t column = -1;
        std::int32_t row = -1;
        CString text;
        GenRect extent;
        DrawTable* table = nullptr;
        bool kept = false;
    };

    explicit DrawTable(const char* defaultName);
    DrawTable(const DrawTable&) = delete;
    DrawTable& operator=(const DrawTable&) = delete;
    ~DrawTable() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // Only a concrete kind of table can be copied (through CopyTo): reported, null.
    DrawObj* Clone() override;
    // Opens the table's item; the list stays open and the indent raised.
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    // Clears the table, takes the pattern's name, style and margin where they do not
    // vary, and regenerates.
    bool ApplyProperties(const DrawObj* pattern) override;
    APopupMenu* CreateContextMenu() override;
    // A pattern of the selected tables; no dialog is shown.
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int flag) override;

    // Lays the columns out as text and line members.
    bool Rebuild() override;
    // A concrete kind may size and draw a cell itself; the base gives every cell the
    // default text.
    virtual bool LayoutCell(CellContext* context);
    // Fills the columns from the design and rebuilds.
    virtual void Regenerate() = 0;

    // Index -1 appends; with insertOnly the column goes in before index, otherwise it
    // replaces the column there. The new index, -1 when nothing was inserted.
    int InsertColumn(const char* label, int index, bool insertOnly);
    bool RemoveColumn(int index);
    int FindColumn(const char* label) const;
    bool GetColumnLabel(int index, CString* out) const;
    bool SetColumnLabel(int index, const char* label);
    bool SetColumnAttributes(int index, int minChars, int tag);
    bool SetCell(int column, int row, const char* text);
    bool GetCell(int column, int row, CString* out) const;
    bool HasNoRows() const { return rowCount == 0; }
    bool SetTextStyleId(int id);
    // The style of textStyleId in the design's text-style manager, else its second one.
    StyleObj* GetTextStyle() const;
    // Destroys every column and member.
    void Clear();
    bool CopyTo(DrawTable* destination) const;
    // The extent of a text split into lines at every CR and LF, measured in the model's
    // style; with a list, one text per line stacked downward from y = 0.
    static void MeasureMultilineText(GenRect* out, const char* text, const VaskoText& model,
                                     std::vector<std::unique_ptr<VaskoText>>* list);
    // "{name}" (or the default name) in place of an empty table; the columns go.
    void BuildPlaceholder();

    int GetColumnCount() const { return static_cast<int>(columns.size()); }
    const Column& GetColumn(int index) const { return columns[static_cast<std::size_t>(index)]; }
    int GetRowCount() const { return rowCount; }

    std::int32_t tableKind = 0;
    CString name;
    std::int32_t margin = kDefaultMargin;
    std::int32_t textStyleId = 0;
    std::uint8_t modified = 0;
    std::uint8_t drawGrid = 1;
    CString defaultName;

private:
    // Rotation and mirroring put back after members were built unrotated.
    void ReapplyTransform();
    bool ReadColumns(FileObj* store, int count);
    bool WriteColumn(FileObj* store, const Column& column) const;

    std::vector<Column> columns;
    std::int32_t rowCount = 0;
};
