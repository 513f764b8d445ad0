/*
 * Runs a property page that shows a list of attributes in a table and lets the user add, delete,
 * edit and open them. Changes go into the attribute list at once, while three vectors remember how
 * to take them back: added attributes, deleted ones, and copies made before edits. Finish then
 * either settles the changes or undoes them, and empties the vectors. The rows vector maps table
 * rows to attributes, so it must change in step with the table. Commands arrive in OnCommand,
 * which passes them to the method for the action.
 */
#include "cmn/rules/AttrPropertyPage.h"

#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/framework/TableControl.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace table = framework::table;

namespace {

constexpr int kAddButton = 1134;
constexpr int kDeleteButton = 1135;
constexpr int kEditButton = 1136;
constexpr int kOpenButton = 1950;
constexpr int kCaptionFrame = 2017;
constexpr int kCaptionText = 2018;

constexpr int kDeleteMarkerText = 2027;
constexpr int kMixedValuesText = 2037;
constexpr int kDuplicateNameMessage = 5105;
constexpr int kDeleteQuestion = 5404;
constexpr int kOpenFailedMessage = 6104;
constexpr int kOpenQuestion = 6105;

// Names that may hold a document or an address: the datasheet link and user-defined names.
constexpr int kDatasheetLinkName = 14537;
constexpr int kUserDefinedName = 14525;

// The row record with room to spare, zero-filled.
using RowRecord = std::array<char, table::kRecordSize + 3>;
// The table is handed an address without a size, so the buffer must hold at least a whole record.
static_assert(table::kRecordSize <= static_cast<int>(sizeof(RowRecord)));

bool EqualsText(const char* value, int stringId)
{
    const std::string* text = platform::FindString(stringId);
    return text && value && GenStrCompareNoCase(value, text->c_str()) == 0;
}

std::string NameOf(const Attr* attr)
{
    AString name;
    attr->GetNameString(&name);
    return name.GetString();
}

// Builds the fixed layout that the table expects: the name at the start and the value at
// kNameField, each cut to its maximum length. A value equal to the mixed-values text leaves its
// field blank.
RowRecord BuildRecord(const Attr* attr)
{
    RowRecord record{};
    const std::string name = NameOf(attr);
    std::memcpy(record.data(), name.data(), std::min<std::size_t>(name.size(), table::kMaxNameLength));
    const std::string value = rules::AttrValue(*attr);
    if (!EqualsText(value.c_str(), kMixedValuesText))
        std::memcpy(record.data() + table::kNameField, value.data(),
                    std::min<std::size_t>(value.size(), table::kMaxValueLength));
    return record;
}

// The result points into record, which must stay alive until the message has been handled.
win::LPARAM RecordParam(const RowRecord& record)
{
    return reinterpret_cast<win::LPARAM>(record.data());
}

}  // namespace

AttrPropertyPage::AttrPropertyPage(ADialog* sheet, AttrMgr* attributes_,
                                   const AttrPropertySheet::PageOptions& options_)
    : VaskoPropertyPage(sheet), attributes(attributes_), options(options_)
{
    GEN_CHECK(attributes != nullptr);
}

// A page that ends without OK or Cancel reaching it puts the list back as Cancel does:
// what it took out of the list, and the copies it kept, would be lost otherwise.
AttrPropertyPage::~AttrPropertyPage()
{
    if (!deleted.empty() || !added.empty() || !backups.empty())
        Finish(false);
}

win::LRESULT AttrPropertyPage::SendToTable(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (!GEN_CHECK(control != nullptr))
        return 0;
    return table::Send(control, message, wParam, lParam);
}

void AttrPropertyPage::UpdateHostWindow()
{
    if (GEN_CHECK(GetHost() != nullptr))
        framework::UpdateWindow(GetHost()->GetHandle());
}

int AttrPropertyPage::GetCurrentRow()
{
    if (!control)
        return -1;
    return table::PositionRow(SendToTable(table::kGetCurrent, 0, 0));
}

// The row's attribute, not the list's attribute of the row's name: the name column holds
// a name only as far as the table's field reaches.
Attr* AttrPropertyPage::GetSelectedAttr()
{
    if (!control || !attributes)
        return nullptr;
    const int row = GetCurrentRow();
    // Covers both no current row, which is -1, and a table row that rows does not know.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return nullptr;
    return rows[static_cast<std::size_t>(row)];
}

// Leaves out an attribute whose value is the delete marker, so deletions that Finish kept as
// markers do not show up as rows.
void AttrPropertyPage::AddRow(Attr* attr)
{
    if (!GEN_CHECK(attr != nullptr) || EqualsText(rules::AttrValue(*attr).c_str(), kDeleteMarkerText))
        return;
    const RowRecord record = BuildRecord(attr);
    EnableItem(kDeleteButton, true);
    EnableItem(kEditButton, true);
    const win::LRESULT row = SendToTable(table::kAppendRow, 0, RecordParam(record));
    // The new row's index must equal the old size of rows, for example 3 when three rows are
    // there; otherwise GetSelectedAttr would return the wrong attribute.
    if (GEN_CHECK(row == static_cast<win::LRESULT>(rows.size())))
        rows.push_back(attr);
}

void AttrPropertyPage::UpdateRow(Attr* attr)
{
    const RowRecord record = BuildRecord(attr);
    const int row = GetCurrentRow();
    if (!GEN_CHECK(row >= 0))
        return;
    SendToTable(table::kSetRedraw, 1, 0);
    GEN_CHECK(SendToTable(table::kSetRecord, static_cast<win::WPARAM>(row), RecordParam(record)) != 0);
    SendToTable(table::kSetRedraw, 0, 0);
    const int first = static_cast<int>(SendToTable(table::kGetFirstVisible, 0, 0));
    const int shown = static_cast<int>(SendToTable(table::kGetVisibleCount, 0, 0));
    if (row >= first && row <= first + shown) {
        table::RepaintRow(control, row);
        framework::UpdateWindow(control);
    }
}

void AttrPropertyPage::UpdateOpenButton()
{
    const Attr* attr = GetSelectedAttr();
    EnableItem(kOpenButton,
               attr != nullptr && (attr->HasNameId(kDatasheetLinkName) || attr->HasNameId(kUserDefinedName)));
}

bool AttrPropertyPage::OnInitPage()
{
    const bool hasCaption = !caption.empty();
    if (hasCaption)
        SetItemText(kCaptionText, caption.c_str());
    ShowItem(kCaptionFrame, hasCaption);
    ShowItem(kCaptionText, hasCaption);

    if (!control && GEN_CHECK(GetHost() != nullptr)) {
        control = table::Find(*GetHost(), kTableId);
        GEN_CHECK(control == nullptr || SendToTable(table::kGetRecordSize, 0, 0) == table::kRecordSize);
    }
    if (!control)
        return true;

    const int nameWidth = static_cast<int>(SendToTable(table::kGetColumnWidth, 0, 0));
    const int valueWidth = static_cast<int>(SendToTable(table::kGetColumnWidth, 1, 0));
    const int clientWidth = table::ClientWidth(control);
    // The value column takes what the name column leaves: with a client width of 300 and a name
    // width of 120 it becomes 180.
    if (nameWidth + valueWidth != clientWidth)
        SendToTable(table::kSetColumnWidth, 1, clientWidth - nameWidth);

    // Both buttons start disabled and AddRow enables them, so an empty table leaves them off.
    EnableItem(kDeleteButton, false);
    EnableItem(kEditButton, false);
    SendToTable(table::kRemoveAll, 0, 0);
    rows.clear();
    SendToTable(table::kSetRedraw, 1, 0);
    // Primary attributes stay hidden unless showAll is set or show14528 lets through the one with
    // that name id.
    if (GEN_CHECK(attributes != nullptr))
        for (Attr* attr : attributes->Items())
            if (options.showAll || !attr->IsPrimaryAttr() || (options.show14528 && attr->IsNameId14528()))
                AddRow(attr);
    SendToTable(table::kSetRedraw, 0, 0);
    SendToTable(table::kRowsChanged, 1, 0);
    UpdateOpenButton();
    return true;
}

bool AttrPropertyPage::OnValidate()
{
    // Forgets the table, so the next OnInitPage looks it up again. Until then GetSelectedAttr
    // gives null.
    control = nullptr;
    return true;
}

bool AttrPropertyPage::OnCommand(int controlId, int code, LPARAM)
{
    switch (controlId) {
    case win::IDOK:
        Finish(true);
        return true;
    case win::IDCANCEL:
        Finish(false);
        return true;
    case kTableId:
        switch (code) {
        case table::kCurrentChanged:
            UpdateOpenButton();
            break;
        case table::kActivated:
            // The button's state decides here too, so activating an empty table does not reach
            // EditAttribute, which expects a selected attribute.
            if (IsItemEnabled(kEditButton))
                EditAttribute();
            break;
        case table::kCellClicked:
            OnCellNotification();
            break;
        case table::kDeleteKey:
            if (IsItemEnabled(kDeleteButton))
                DeleteAttribute();
            break;
        case table::kInsertKey:
            AddAttribute();
            break;
        default:
            break;
        }
        return true;
    case kAddButton:
        AddAttribute();
        return true;
    case kDeleteButton:
        DeleteAttribute();
        return true;
    case kEditButton:
        EditAttribute();
        return true;
    case kOpenButton:
        // False comes back when the button is disabled, and also when the value is empty, declined
        // or cannot be opened.
        return IsItemEnabled(kOpenButton) && OpenValue();
    default:
        return false;
    }
}

void AttrPropertyPage::OnCellNotification()
{
    const win::LRESULT current = SendToTable(table::kGetCurrent, 0, 0);
    SendToTable(table::kGetClicked, 0, 0);
    const win::LRESULT selected = SendToTable(table::kGetSelected, 0, 0);
    // The click left no cell selected: the current cell is selected again.
    if (table::PositionRow(selected) < 0)
        SendToTable(table::kSetSelected, 0,
                    table::MakePosition(table::PositionColumn(current), table::PositionRow(current)));
}

// The new attribute belongs to this method until it is past both early exits: a cancelled dialog,
// or an attribute like it already in the list, deletes it. After that the list holds it, and added
// remembers it so that Finish(false) can take it out again.
void AttrPropertyPage::AddAttribute()
{
    if (!GEN_CHECK(attributes != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    auto* attr = new Attr();
    attr->SetPosition(-1, -1);
    attr->SetVisibilityBits(0);
    model::AttrDialogs* dialogs = model::AttrDialogs::Get();
    const int result =
        dialogs ? dialogs->RunAttrPropertyDlg(attr, options.placement ? 1 : 0, options.kind, 0, GetHost()->GetHandle(), 0) : 0;
    if (result == 0) {
        delete attr;
        return;
    }
    if (attributes->FindLike(attr)) {
        ErrorBox(kButtonsOk, kDuplicateNameMessage, GetHost()->GetHandle(), NameOf(attr).c_str());
        delete attr;
        return;
    }
    attributes->Add(attr);
    UpdateHostWindow();
    AddRow(attr);
    SendToTable(table::kRowsChanged, 1, 0);
    added.push_back(attr);
    UpdateOpenButton();
}

// Takes the attribute out of the list but does not free it; deleted keeps it so that Finish can
// either put it back or dispose of it.
void AttrPropertyPage::DeleteAttribute()
{
    Attr* attr = GetSelectedAttr();
    if (!GEN_CHECK(attr != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    if (WarningBox(kButtonsOkCancel, kDeleteQuestion, GetHost()->GetHandle(), NameOf(attr).c_str()) != kAnswerOkYes)
        return;
    attributes->Remove(attr);
    UpdateHostWindow();
    const int row = GetCurrentRow();
    // The entry goes only if the table really removed the row, which keeps the two in step.
    if (SendToTable(table::kDeleteRow, static_cast<win::WPARAM>(row), 0) != 0)
        rows.erase(rows.begin() + row);
    SendToTable(table::kRowsChanged, 1, 0);
    if (SendToTable(table::kGetRowCount, 0, 0) == 0) {
        EnableItem(kDeleteButton, false);
        EnableItem(kEditButton, false);
    }
    deleted.push_back(attr);
    UpdateOpenButton();
}

void AttrPropertyPage::EditAttribute()
{
    Attr* attr = GetSelectedAttr();
    if (!GEN_CHECK(attr != nullptr) || !GEN_CHECK(GetHost() != nullptr))
        return;
    // The dialog changes attr itself, so the copy has to be taken first. It is kept if the edit
    // goes through and dropped if the result is 0.
    auto* copy = static_cast<Attr*>(attr->Clone());
    model::AttrDialogs* dialogs = model::AttrDialogs::Get();
    const int result = dialogs ? dialogs->RunAttrPropertyDlg(attr, options.placement ? 1 : 0, options.kind, 1, GetHost()->GetHandle(),
                                                             options.show14528 ? 1 : 0)
                               : 0;
    if (result == 0) {
        delete copy;
        return;
    }
    UpdateHostWindow();
    UpdateRow(attr);
    backups.push_back(copy);
    UpdateOpenButton();
}

bool AttrPropertyPage::OpenValue()
{
    const Attr* attr = GetSelectedAttr();
    if (!GEN_CHECK(attr != nullptr))
        return false;
    const std::string value = rules::AttrValue(*attr);
    if (value.empty())
        return false;
    // The value may come from the host or an imported file: the user sees what is to be
    // opened and agrees first, and the desktop opens documents and addresses only.
    if (WarningBox(kButtonsOkCancel, kOpenQuestion, GetHost() ? GetHost()->GetHandle() : nullptr, value.c_str()) !=
        kAnswerOkYes)
        return false;
    if (framework::OpenWithDesktop(value))
        return true;
    ErrorBox(kButtonsOk, kOpenFailedMessage, GetHost() ? GetHost()->GetHandle() : nullptr);
    return false;
}

// Settles or undoes everything since the vectors were last empty. An attribute that was added and
// then deleted is in both vectors: with ok it is handled through deleted alone, and without ok it
// first goes back into the list and is then removed and freed through added, so it is freed at
// most once.
void AttrPropertyPage::Finish(bool ok)
{
    if (!GEN_CHECK(attributes != nullptr))
        return;
    if (ok) {
        const std::string* marker = platform::FindString(kDeleteMarkerText);
        for (Attr* attr : deleted) {
            // With markDeletions a deleted attribute returns to the list with the marker as its
            // value; if the marker text is missing, it is freed as it is without the option.
            if (options.markDeletions && GEN_CHECK(marker != nullptr)) {
                attr->SetValue(marker->c_str());
                attributes->Add(attr);
            } else {
                delete attr;
            }
        }
        // The list keeps the edits: the copies from before them go.
        for (Attr* backup : backups)
            delete backup;
    } else {
        // This must come before the copies are restored: an attribute that was edited and then
        // deleted has to be in the list again for FindLike to find it.
        for (Attr* attr : deleted)
            attributes->Add(attr);
        for (Attr* attr : added) {
            attributes->Remove(attr);
            delete attr;
        }
        // Latest edit first, so that an attribute edited twice ends as it was before the
        // first edit. A copy whose attribute is no longer in the list (one that was added
        // and is gone again) is dropped.
        for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup) {
            Attr* edited = attributes->FindLike(*backup);
            if (!edited) {
                delete *backup;
                continue;
            }
            // A value edited from A to B and then to C leaves copies A and B: B replaces C first,
            // then A replaces B.
            attributes->Remove(edited);
            delete edited;
            attributes->Add(*backup);
        }
    }
    // Empty vectors tell the destructor that nothing is left to undo, and drop pointers that now
    // belong to the list or are freed.
    deleted.clear();
    added.clear();
    backups.clear();
}
