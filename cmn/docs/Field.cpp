/*
 * Shows text worked out from the active design instead of typed in. A field id, with a name, note
 * number or layer for some kinds, selects the value; UpdateValue computes it and stores it as the
 * base class's text, or stores a placeholder when there is none. Drawing, move tracking and
 * GetValueText recompute first, so the stored text is a cache. In a file, a field record precedes
 * the base text record. EditProperties merges a selection into one pattern, and ApplyProperties
 * copies its unmixed settings to a field. The clock and the dialog are shared by all fields.
 */
#include "cmn/docs/Field.h"

#include "cmn/core/AString.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/docs/BuiltInFieldTable.h"
#include "cmn/docs/DocObjectsDesign.h"
#include "cmn/docs/FieldMgr.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/StyleMgr.h"
#include "cmn/variants/Variant.h"
#include "gen/GenAssert.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Report keywords.
constexpr unsigned kReportField = 10120;
constexpr unsigned kReportRotation = 10276;
constexpr unsigned kReportMirror = 10158;
constexpr unsigned kReportTrue = 10474;
constexpr unsigned kReportJustify = 10168;
constexpr unsigned kReportStyle = 10302;
constexpr unsigned kFirstNoteKeyword = 20578;
constexpr unsigned kSecondNoteKeyword = 20583;
// Text id of the label in front of the guid. It has the same number as kGuidField but is looked up
// as a string, not as a field.
constexpr int kGuidLabel = 8022;
// The name buffer adds one character for the terminator, so it holds 30.
constexpr int kMaxReportStyleName = 29;

// The ids of the fields whose values the program computes.
enum : int {
    kDateField = 8002,
    kTimeField = 8004,
    kFileNameField = 8007,
    kLayerNumberField = 8010,
    kLayerCountField = 8011,
    kFileDateField = 8018,
    kGuidField = 8022,
    kLayerNameField = 25081,
    kLayerField = 25082,
    kVariantNameField = 25151,
    kVariantDescriptionField = 25152,
};

// Fields whose record may end after the id (the older form).
bool IsOldFormId(int id)
{
    // 8009 is left out, so a record with that id which ends right after the id fails to read.
    return (id >= 8001 && id <= 8008) || id == 8010 || id == 8011;
}

std::function<std::time_t()>& Clock()
{
    // Built on first use, so a clock can be set even during static initialization. An empty
    // function means the system time.
    static std::function<std::time_t()> clock;
    return clock;
}

// The date of `when`, or its time of day.
CString FormatTime(std::time_t when, bool date)
{
    std::tm local{};
    if (!localtime_r(&when, &local))
        return CString();
    char buffer[128];
    // strftime returns 0 when the result does not fit, which gives an empty text here; SetValue
    // then shows the placeholder.
    const std::size_t n = date ? std::strftime(buffer, sizeof buffer, "%a %b %d, %Y", &local)
                               : std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return CString(std::string(buffer, n));
}

CString FileNameOf(const CString& path)
{
    const std::string_view text = path.view();
    // The last slash, backslash or colon ends the directory part: "C:plan.x" gives "plan.x", and a
    // path ending in a slash gives an empty name.
    const std::size_t slash = text.find_last_of("/\\:");
    return CString(std::string(slash == std::string_view::npos ? text : text.substr(slash + 1)));
}

LayerMgr* ActiveLayers()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetLayerMgr() : nullptr;
}

FieldMgr* ActiveFields()
{
    DesignContext* design = DesignContext::GetActive();
    return design ? design->GetFieldMgr() : nullptr;
}

// One zero coordinate is enough: (0, 500) is on an axis, (1, 1) is not.
bool IsOnAxis(const GenPoint& p)
{
    return p.x == 0 || p.y == 0;
}

}  // namespace

Field::Field()
{
    // The casts from DrawObj to Field go by kind, and CopyTo refuses a differing one, so each
    // constructor has to set it after the base is built.
    kind = kField;
}

Field::Field(int styleId) : VaskoText(styleId)
{
    kind = kField;
}

// The value is shown as given until the next UpdateValue replaces it. The name is stored for a
// built-in field too, but GetFieldName does not use it there.
Field::Field(const char* fieldName, const char* value)
{
    kind = kField;
    fieldId = BuiltInFieldTable::GetFieldId(fieldName ? fieldName : "");
    name = fieldName ? fieldName : "";
    SetText(value ? value : "");
}

Field::~Field() = default;

void Field::SetClock(std::function<std::time_t()> clock)
{
    Clock() = std::move(clock);
}

std::time_t Field::Now()
{
    return Clock() ? Clock()() : std::time(nullptr);
}

int Field::ShownLayerId() const
{
    // Layer id 0 stands for the layer that is current at the time of the call, so the result can
    // change without the field being touched.
    if (layerId != 0)
        return layerId;
    LayerMgr* layers = ActiveLayers();
    return layers ? layers->GetCurrentLayerId() : 0;
}

CString Field::GetFieldName() const
{
    GEN_CHECK(fieldId != 0);
    // A pattern merged from differently named fields has no single name, hence the empty result.
    if (mixedName == 1)
        return CString();
    // Only user fields carry their own name; for other ids the table supplies it, so a leftover
    // name member does no harm.
    if (fieldId == BuiltInFieldTable::kUserField)
        return name;
    return BuiltInFieldTable::GetDisplayName(fieldId);
}

CString Field::GetPlaceholder() const
{
    const CString display = GetFieldName();
    return BuiltInFieldTable::FormatPlaceholder(fieldId, display.GetString(), noteNumber);
}

void Field::ShowPlaceholder()
{
    SetText(GetPlaceholder().GetString());
}

// Keeps the field from going blank: a null or empty value, or one that SetText rejects, is
// replaced by the placeholder.
void Field::SetValue(const char* value)
{
    if (!value || !*value)
        ShowPlaceholder();
    else if (!SetText(value))
        ShowPlaceholder();
}

bool Field::SetFieldName(const char* fieldName)
{
    const char* given = fieldName ? fieldName : "";
    fieldId = BuiltInFieldTable::GetFieldId(given);
    // The name is dropped for a built-in field, so no earlier user name stays behind when the
    // field changes its meaning.
    name = fieldId == BuiltInFieldTable::kUserField ? CString(given) : CString();
    return UpdateValue();
}

// Returns false only for a field without an id. A value that cannot be found still counts as
// success, with the placeholder as the text, so callers must not take true to mean that a real
// value is shown.
bool Field::UpdateValue()
{
    DesignContext* design = DesignContext::GetActive();
    LayerMgr* layers = design ? design->GetLayerMgr() : nullptr;
    GEN_CHECK(design && layers);
    if (fieldId == 0)
        return false;
    FieldMgr* fields = design ? design->GetFieldMgr() : nullptr;
    // The layer number and layer name cases use this resolved layer. User fields, notes and the
    // default case pass layerId itself, where 0 is not replaced by the current layer.
    const int shownLayer = ShownLayerId();
    switch (fieldId) {
    case kDateField:
        SetValue(FormatTime(Now(), true).GetString());
        break;
    case kTimeField:
        SetValue(FormatTime(Now(), false).GetString());
        break;
    case kFileNameField: {
        char path[4096] = {};
        if (design)
            design->GetPathName(path, sizeof path);
        SetValue(FileNameOf(CString(path)).GetString());
        break;
    }
    case kLayerNumberField: {
        CString value;
        value.Format("%d", shownLayer);
        SetValue(value.GetString());
        break;
    }
    case kLayerCountField: {
        CString value;
        // One layer is left out of the count: a manager reporting 5 layers shows "4". Without a
        // manager the text is "-1".
        value.Format("%d", layers ? layers->GetLayerCount() - 1 : -1);
        SetValue(value.GetString());
        break;
    }
    case kFileDateField: {
        char path[4096] = {};
        if (design)
            design->GetPathName(path, sizeof path);
        struct stat info {};
        // With an empty path, or a file that stat cannot reach, there is no modification time to
        // show.
        if (path[0] && stat(path, &info) == 0)
            SetValue(FormatTime(info.st_mtime, true).GetString());
        else
            ShowPlaceholder();
        break;
    }
    case BuiltInFieldTable::kUserField:
        SetValue(fields ? fields->GetUserFieldValue(name.GetString(), layerId).GetString() : "");
        break;
    case BuiltInFieldTable::kFirstNoteField:
    case BuiltInFieldTable::kSecondNoteField: {
        const int list = fieldId == BuiltInFieldTable::kFirstNoteField ? 0 : 1;
        const int set = FieldMgr::GetFieldSetOfLayer(layerId);
        // Notes are numbered from 1 within the set of the field's layer: with 3 notes, number 3
        // shows its text, while 0 and 4 show the placeholder.
        if (noteNumber < 1 || !fields || fields->GetNoteTable(list).GetNoteCount(set) < noteNumber)
            ShowPlaceholder();
        else
            SetValue(fields->GetNoteText(list, noteNumber, layerId).GetString());
        break;
    }
    case kGuidField: {
        docs::DocObjectsDesign* documents = docs::DocObjectsDesign::GetActive();
        // The text always holds at least the label and " = ", so this case does not fall back to
        // the placeholder for want of a document.
        CString value = AString(kGuidLabel);
        value += " = ";
        if (documents)
            value += documents->GetGuidText();
        SetValue(value.GetString());
        break;
    }
    case kLayerNameField:
    case kLayerField: {
        Layer* layer = layers ? layers->GetLayerById(shownLayer) : nullptr;
        if (!layer) {
            ShowPlaceholder();
            break;
        }
        AString layerName;
        layer->GetNameString(&layerName);
        SetValue(layerName.GetString());
        break;
    }
    case kVariantNameField:
    case kVariantDescriptionField:
        // No variant is known at this point; DrawForVariant puts in the real text on a copy.
        ShowPlaceholder();
        break;
    default:
        SetValue(fields ? fields->GetFieldText(fieldId, layerId).GetString() : "");
        break;
    }
    // A field off the axes must stay inside the workspace; one that would stick out
    // shows its placeholder. Fields on an axis are members built around an origin.
    if (layers && !IsOnAxis(position)) {
        const GenRect& workspace = layers->GetWorkspaceExtent();
        // The comparisons are strict, so touching the edge already counts as sticking out: with a
        // workspace ending at x = 1000, a box whose x2 is 1000 gets the placeholder.
        if (!(box.x1 > workspace.x1 && box.y1 > workspace.y1 && box.x2 < workspace.x2 && box.y2 < workspace.y2))
            ShowPlaceholder();
    }
    return true;
}

CString Field::GetValueText()
{
    // Asking for the value also changes the field: its stored text is brought up to date before it
    // is copied out.
    UpdateValue();
    return TextData() ? CString(TextData()) : CString();
}

bool Field::CopyTo(Field* destination) const
{
    // The destination must already be a field, since the base copy alone would leave the id, note
    // number and name behind.
    if (!GEN_CHECK(destination) || !GEN_CHECK(destination->kind == kind))
        return false;
    VaskoText::CopyTo(destination);
    destination->fieldId = fieldId;
    destination->noteNumber = noteNumber;
    destination->name = name;
    return true;
}

DrawObj* Field::Clone()
{
    // The copy is freed if CopyTo refuses; otherwise ownership passes to the caller.
    auto clone = std::make_unique<Field>(styleId);
    if (!CopyTo(clone.get()))
        return nullptr;
    return clone.release();
}

void Field::ComputeBoundingBox()
{
    // An empty field would have no extent, so the placeholder becomes its text and is measured
    // without any extra room.
    if (!HasText()) {
        ShowPlaceholder();
        VaskoText::ComputeBoundingBox();
        return;
    }
    VaskoText::ComputeBoundingBox();
    if (fieldId == 0 || !BuiltInFieldTable::IsComputedField(GetFieldName().GetString()))
        return;
    // Room for the widest value the field may show.
    // The sample is measured as a plain text in the default style: a field would size
    // itself again through this very operation.
    VaskoText sample;
    const bool numeric = fieldId == kLayerNumberField || fieldId == kLayerCountField;
    sample.SetText(numeric ? "999" : GetPlaceholder().GetString());
    sample.ComputeBoundingBox();
    // The sample's size is laid off from the lower corner of the real box. With a text from x =
    // 100 to 130 and a sample 90 wide, the box reaches to 190; the union means a longer text is
    // never cut down.
    const GenRect grown(box.x1, box.y1, box.x1 + (sample.box.x2 - sample.box.x1),
                        box.y1 + (sample.box.y2 - sample.box.y1));
    box.Union(grown);
}

void Field::Draw(model::DrawPort* port, int useColour, std::uint32_t colour)
{
    // Recomputing the text may alter the box, so the one from before the update is put back and
    // drawing leaves the field's extent alone. A field without an id draws nothing.
    const GenRect remembered = box;
    if (!UpdateValue())
        return;
    box = remembered;
    VaskoText::Draw(port, useColour, colour);
}

bool Field::TrackMove(int a, const GenPoint* offset, const GenRect* limit)
{
    // The tracked outline should match the current value, so the text is renewed first. The base
    // result is not passed on.
    UpdateValue();
    VaskoText::TrackMove(a, offset, limit);
    return true;
}

bool Field::Read(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    GEN_CHECK(store->readPosition == 0);
    if (store->recordType != kRecordType)
        return false;
    short id = 0;
    if (!store->ReadShort(&id))
        return false;
    // This id is provisional: in the newer form the name that follows can override it.
    fieldId = id;
    if (!store->MoreInRecord()) {
        // The older record ends after the id.
        if (!IsOldFormId(fieldId))
            return false;
        name = BuiltInFieldTable::GetDisplayName(fieldId);
        return store->ReadRecord(kRecordText) && VaskoText::Read(store);
    }
    char buffer[kNameBufferSize];
    int note = 0;
    if (store->ReadString(buffer, sizeof buffer) <= 0 || !store->ReadLong(&note))
        return false;
    noteNumber = note;
    // The set comes from layerId as it stands before the text record is read, and it decides in
    // which set the name is looked up and, if need be, added.
    const int set = FieldMgr::GetFieldSetOfLayer(layerId);
    FieldMgr* fields = ActiveFields();
    bool known = BuiltInFieldTable::IsBuiltInName(buffer);
    if (!known && fields)
        known = fields->IsFieldNameKnown(buffer, set);
    if (known) {
        // The name decides, so a renumbered built-in field keeps its meaning.
        fieldId = BuiltInFieldTable::GetFieldId(buffer);
        name = fieldId == BuiltInFieldTable::kUserField ? CString(buffer) : CString();
    }
    if (!store->ReadRecord(kRecordText) || !VaskoText::Read(store))
        return false;
    // An unknown name turns into a user field, and the text saved with it becomes that field's
    // value. This has to wait until the text record is read, because TextData supplies the value.
    if (!known) {
        name = buffer;
        fieldId = BuiltInFieldTable::kUserField;
        if (fields)
            fields->GetFieldTable().AddUserField(buffer, TextData() ? TextData() : "", set);
    }
    return true;
}

bool Field::Write(FileObj* store)
{
    if (!GEN_CHECK(store))
        return false;
    // The name is written for built-in fields as well, since Read trusts it over the id. The note
    // number is written even when the field is not a note.
    const CString written = GetFieldName();
    if (!store->BeginRecord(kRecordType) || !store->WriteShort(fieldId) || !store->WriteString(written.GetString()) ||
        !store->WriteLong(noteNumber) || !store->EndRecord())
        return false;
    return VaskoText::Write(store);
}

bool Field::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer))
        return false;
    if (!writer->WriteString(kReportField))
        return false;
    bool ok = true;
    // Note fields are told apart by keyword and number; other fields are identified by their
    // quoted, escaped name.
    if (fieldId == BuiltInFieldTable::kFirstNoteField || fieldId == BuiltInFieldTable::kSecondNoteField) {
        const unsigned keyword = fieldId == BuiltInFieldTable::kFirstNoteField ? kFirstNoteKeyword : kSecondNoteKeyword;
        ok = writer->Printf("%s %d) ", AString(keyword).GetString(), noteNumber);
    } else {
        ok = writer->Printf("\"%s\" ", EscapeCString(GetFieldName()).GetString());
    }
    ok = ok && AppPoint(position).WriteReport(writer, origin);
    // From here on, a setting is written only when it differs from zero. Rotation is kept in
    // tenths, so 900 is written as 90.0.
    if (ok && rotation != 0)
        ok = writer->WriteString(kReportRotation) && writer->Printf("%.1lf) ", rotation * 0.1);
    if (ok && rightReading != 0)
        ok = writer->WriteString(kReportMirror) && writer->WriteString(kReportTrue) && writer->Write(") ");
    if (ok && justification != 0) {
        const unsigned keyword = JustificationNameId(justification);
        ok = writer->WriteString(kReportJustify) && keyword != 0 && writer->WriteString(keyword) && writer->Write(") ");
    }
    if (ok && styleId != 0) {
        DesignContext* design = DesignContext::GetActive();
        StyleMgr* styles = design ? design->GetTextStyleMgr() : nullptr;
        char styleName[kMaxReportStyleName + 1] = {};
        // A style id that the manager cannot name makes the whole call return false, although the
        // earlier parts of the record have already gone to the writer.
        ok = styles && styles->GetNameById(static_cast<short>(styleId), styleName, sizeof styleName) > 0 &&
             writer->WriteString(kReportStyle) && writer->Write("\"") &&
             writer->WriteCString(EscapeCString(CString(styleName))) && writer->Write("\") ");
    }
    return ok && writer->Write(")\n");
}

bool Field::ApplyProperties(const DrawObj* pattern)
{
    if (!GEN_CHECK(pattern && pattern->kind == kField))
        return false;
    const auto* composite = static_cast<const Field*>(pattern);
    // Id 0 and a mixed name both mean that the pattern has no single field to offer, so this field
    // keeps its own.
    if (composite->fieldId != 0 && composite->mixedName != 1) {
        fieldId = composite->fieldId;
        if (!composite->name.IsEmpty())
            name = composite->name;
    }
    // -1 marks a note number that differed within the selection, just as kMixed does for the other
    // settings.
    if (composite->noteNumber != -1)
        noteNumber = composite->noteNumber;
    // The text has to belong to the new id before justification and extent are worked out from it.
    UpdateValue();
    const bool justified = composite->justification != kMixed;
    if (justified) {
        // Changing the justification may shift the anchor, so it is put back: the text then moves
        // around a fixed point.
        const GenPoint kept = position;
        SetJustification(composite->justification, true);
        position = kept;
    }
    // The coordinates are handled separately. A pattern with x = 100 and a mixed y moves the field
    // to x = 100 and keeps its y.
    if (composite->position.x != kMixed || composite->position.y != kMixed) {
        GenPoint anchor = position;
        if (composite->position.x != kMixed)
            anchor.x = composite->position.x;
        if (composite->position.y != kMixed)
            anchor.y = composite->position.y;
        SetPositionPoint(anchor);
    }
    if (composite->styleId != kMixed)
        SetStyleId(composite->styleId);
    // The anchor was put back by hand above, so the box is measured again before it is compared
    // with the workspace.
    if (justified)
        ComputeBoundingBox();
    LayerMgr* layers = ActiveLayers();
    if (!GEN_CHECK(layers))
        return true;
    const GenRect& workspace = layers->GetWorkspaceExtent();
    return !(box.x1 <= workspace.x1 && box.y1 <= workspace.y1 && box.x2 >= workspace.x2 && box.y2 >= workspace.y2);
}

namespace {

// Empty until SetPropertiesDialog is called. RunDialog then returns 0, which EditProperties treats
// like a cancelled dialog for a selection.
Field::PropertiesDialog& Dialog()
{
    static Field::PropertiesDialog dialog;
    return dialog;
}

int RunDialog(Field* composite)
{
    return Dialog() ? Dialog()(composite) : 0;
}

}  // namespace

void Field::SetPropertiesDialog(PropertiesDialog dialog)
{
    Dialog() = std::move(dialog);
}

DrawObj* Field::EditProperties(bool multiple, SelectTool* selection, int flag)
{
    if (!multiple) {
        GEN_FAIL();
        model::DefaultObjects* defaults = model::Active().defaults;
        if (!GEN_CHECK(flag != 0) || !GEN_CHECK(defaults))
            return nullptr;
        DrawObj* prototype = defaults->GetDefaultObject(kField);
        if (!prototype || prototype->kind != kField)
            return nullptr;
        RunDialog(static_cast<Field*>(prototype));
        return prototype;
    }
    model::TextEditing* editing = model::Active().textEditing;
    if (!GEN_CHECK(flag == 0) || !GEN_CHECK(selection) || !GEN_CHECK(editing))
        return nullptr;
    const std::vector<DrawObj*> selected = editing->GetSelection(selection);
    if (selected.empty() || !selected.front() || selected.front()->kind != kField)
        return nullptr;
    auto* first = static_cast<Field*>(selected.front());
    // The pattern starts as a copy of the first field, so the selected fields stay unchanged while
    // the dialog works on it.
    std::unique_ptr<Field> composite(static_cast<Field*>(first->Clone()));
    if (!composite)
        return nullptr;
    for (std::size_t i = 1; i < selected.size(); ++i) {
        const DrawObj* obj = selected[i];
        // One object of another kind ends the whole edit; the selection is not filtered down to
        // its fields.
        if (!obj || obj->kind != kField)
            return nullptr;
        const auto* other = static_cast<const Field*>(obj);
        // Equal ids are not enough for user fields, which share one id and differ by name. A first
        // field without an id skips the test, and ApplyProperties ignores id 0 as well.
        if (composite->fieldId != 0) {
            if (other->fieldId != composite->fieldId)
                composite->mixedName = 1;
            else if (other->fieldId == BuiltInFieldTable::kUserField && other->name != composite->name)
                composite->mixedName = 1;
        }
        if (other->rotation != composite->rotation)
            composite->rotation = kMixed;
        if (other->justification != composite->justification)
            composite->justification = kMixed;
        // Once a setting is mixed it stays mixed for the rest of the loop. Fields at (100, 50) and
        // (100, 80) give x = 100 and a mixed y.
        if (other->position.x != composite->position.x)
            composite->position.x = kMixed;
        if (other->position.y != composite->position.y)
            composite->position.y = kMixed;
        if (other->noteNumber != composite->noteNumber)
            composite->noteNumber = -1;
        if (other->styleId != composite->styleId)
            composite->styleId = kMixed;
    }
    if (RunDialog(composite.get()) == 0)
        return nullptr;
    // The caller owns this pattern, unlike the default object returned above, which is edited in
    // place.
    return composite.release();
}

void Field::DrawForVariant(model::DrawPort* port, Variant* variant, bool useColour, std::uint32_t colour)
{
    // Without a variant, or for a field that does not depend on one, the ordinary drawing with its
    // recomputation applies.
    if (!variant || (fieldId != kVariantNameField && fieldId != kVariantDescriptionField)) {
        Draw(port, useColour, colour);
        return;
    }
    // The variant's text goes into a temporary copy, so the field itself keeps its text and can be
    // drawn for several variants in turn.
    std::unique_ptr<Field> shown(static_cast<Field*>(Clone()));
    if (!shown)
        return;
    if (fieldId == kVariantNameField) {
        const AString variantName = variant->GetName();
        GEN_CHECK(!variantName.IsEmpty());
        shown->SetText(variantName.GetString());
    } else {
        const AString description = variant->GetDescription();
        // A variant may lack a description, and the placeholder then keeps the field visible; a
        // missing name is instead checked as an error.
        if (description.IsEmpty())
            shown->ShowPlaceholder();
        else
            shown->SetText(description.GetString());
    }
    // The copy shows the variant's text as it is: a plain text draw, no recomputation.
    shown->VaskoText::Draw(port, useColour, colour);
}
