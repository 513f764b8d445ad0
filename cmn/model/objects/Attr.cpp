/*
 * Implements a text object that also carries a name, a formula, an auxiliary text and a value
 * type. The name is a registered id or, for kUserDefinedName, the string in userName, and
 * GetNameString turns either into text. Setting a name resets the value and the extra texts, so
 * reading a file sets the name first and fills in the rest afterwards. To edit several attributes,
 * EditProperties merges them into one pattern in which differing fields are marked, and
 * ApplyProperties later skips the marked fields.
 */
#include "cmn/model/objects/Attr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/TextUtil.h"
#include "cmn/model/geometry/AppPoint.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/StyleMgr.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "gen/tvector.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kReportBufferSize = 2000;

// Report texts, by string id.
constexpr unsigned kReportAttr = 10013;
constexpr unsigned kReportRotation = 10276;
constexpr unsigned kReportMirror = 10158;
constexpr unsigned kReportVisible = 10164;
constexpr unsigned kReportJustification = 10168;
constexpr unsigned kReportStyle = 10302;
constexpr unsigned kReportOn = 10474;
constexpr unsigned kReportFormula = 20625;
constexpr unsigned kReportAuxiliary = 20624;
constexpr unsigned kReportValueType = 20626;

int VisibilityBits(const DrawObj& obj) { return obj.GetVisibility(); }

// The name of the text style by id in the active design, empty when it has none.
std::string StyleName(int styleId)
{
    // Without an active design or a style manager the name is empty, which WriteReportTail treats
    // as a failure of the report.
    DesignContext* design = DesignContext::GetActive();
    StyleMgr* styles = design != nullptr ? design->GetTextStyleMgr() : nullptr;
    if (styles == nullptr)
        return {};
    char name[256] {};
    if (styles->GetNameById(static_cast<short>(styleId), name, sizeof name) == 0)
        return {};
    return name;
}

// Writes the text escaped and cut to the report buffer.
bool WriteEscaped(RptWritr* writer, const char* text, char* buffer)
{
    EscapeString(text, buffer, kReportBufferSize);
    return writer->Write(buffer);
}

}  // namespace

// The derived constructor runs after the base one, so this kind is the one that stays. IsEqual,
// EditProperties and ApplyProperties rely on it before they cast a DrawObj to Attr.
Attr::Attr() { kind = kAttr; }

Attr::Attr(int styleId) : VaskoText(styleId) { kind = kAttr; }

Attr::~Attr() = default;

// The caller owns the result and must expect null when the object cannot be allocated.
Attr* Attr::AttrWithStyle(int styleId) { return new (std::nothrow) Attr(styleId); }

// Looks the name up in the registry and then starts the attribute afresh: formula and auxiliary
// text are emptied and the value becomes the placeholder. Callers that want to keep or load those
// must set them after this call.
bool Attr::SetName(const char* name)
{
    if (!GEN_CHECK(name != nullptr))
        return false;
    // The value starts as the placeholder "{name}": a name too long for that text is
    // refused (a file can hold one), and the attribute keeps the name it had.
    if (std::strlen(name) + 2 > static_cast<std::size_t>(VaskoText::kMaxTextLength))
        return false;
    // Dropped before the lookup, so that a registered name leaves no old user string behind.
    userName.reset();
    const int id = AttrReg::GetNameId(name);
    if (id == kUserDefinedName) {
        nameId = kUserDefinedName;
        userName = std::make_unique<AString>(name);
    } else {
        nameId = id;
        // The type is looked up by the registry's own spelling of the id, not by the caller's. A
        // user-defined name leaves valueType as it was.
        valueType = AttrReg::GetValueTypeCode(AString(id).GetString());
    }
    formula = "";
    auxiliaryText = "";
    // Must come after the name is stored, because the placeholder is built from it.
    return SetPlaceholderValue();
}

bool Attr::SetPlaceholderValue()
{
    AString name;
    GetNameString(&name);
    const std::string placeholder = std::string("{") + name.GetString() + "}";
    return SetText(placeholder.c_str());
}

// Goes by way of the id's text, so SetName looks the name up again and the same resets apply. The
// two marker ids stand for no registered name and are reported.
bool Attr::SetNameById(int id)
{
    GEN_CHECK(id != kNoName);
    GEN_CHECK(id != kUserDefinedName);
    return SetName(AString(id).GetString());
}

// Fills the caller's string and returns the same pointer, so calls can be chained as in
// CompareName. The result lives only as long as that string.
AString* Attr::GetNameString(AString* out) const
{
    if (nameId == kUserDefinedName) {
        *out = userName ? *userName : AString();
        return out;
    }
    // An attribute without a name, such as a pattern merged from different names, yields an empty
    // string and a report. Callers that expect this case test nameId first.
    if (!GEN_CHECK(nameId != kNoName)) {
        *out = AString();
        return out;
    }
    *out = AString(nameId);
    return out;
}

Attr::TextPlacement Attr::GetTextPlacement() const
{
    TextPlacement text;
    text.styleId = styleId;
    text.justification = justification;
    text.position = position;
    text.box = box;
    text.rotation = rotation;
    text.layerId = layerId;
    text.mirrored = GetMirrored();
    text.visible = GetVisibility();
    text.highlight = highlight;
    return text;
}

// Answers the length of what ended up in the buffer, not that of the full name. A null buffer or a
// length below 1 gives 0; a length below 21 is reported, but the copy still goes ahead.
int Attr::GetName(char* buffer, int length) const
{
    if (!GEN_CHECK(buffer != nullptr) || length < 1)
        return 0;
    GEN_CHECK(length >= 21);
    AString name;
    GetNameString(&name);
    GenStrCopy(buffer, name.GetString(), length);
    return static_cast<int>(std::strlen(buffer));
}

// Only ids are compared, so a list that holds kUserDefinedName matches an attribute with any
// user-defined name.
bool Attr::HasNameIdIn(const TVector<std::int32_t>& ids) const
{
    for (std::uint32_t i = 0; i < ids.GetCount(); ++i)
        if (ids[i] == nameId)
            return true;
    return false;
}

bool Attr::CompareName(const Attr* other) const
{
    if (!GEN_CHECK(other != nullptr) || nameId != other->nameId)
        return false;
    // Registered names are equal once their ids are. User-defined ones share a single id, so their
    // texts decide, ignoring case.
    if (nameId != kUserDefinedName)
        return true;
    AString mine;
    AString theirs;
    return GenStrCompareNoCase(GetNameString(&mine)->GetString(), other->GetNameString(&theirs)->GetString()) == 0;
}

// A registered name answers false even when its text is the same.
bool Attr::UserNameEquals(const AString& name) const
{
    if (!IsUserDefined())
        return false;
    AString mine;
    return GenStrCompareNoCase(GetNameString(&mine)->GetString(), name.GetString()) == 0;
}

int Attr::GetObjectKind() const
{
    // Tested first because GetNameString would report a missing name, which is an ordinary case
    // here.
    if (nameId == kNoName)
        return 0;
    AString name;
    return AttrReg::GetObjectKind(GetNameString(&name)->GetString());
}

bool Attr::IsRegisteredForKind(int objectKind) const
{
    if (nameId == kNoName)
        return false;
    AString name;
    return AttrReg::IsAttrOfKind(objectKind, GetNameString(&name)->GetString());
}

AString* Attr::GetValueString(AString* out) const
{
    GetTextString(out);
    return out;
}

int Attr::GetValue(char* buffer, int length) const { return GetText(buffer, length); }

bool Attr::SetValue(const char* value) { return SetText(value); }

void Attr::SetFormula(const char* text)
{
    // Null counts as empty. The length check only reports; it does not cut the text.
    const char* t = text != nullptr ? text : "";
    GEN_CHECK(std::strlen(t) <= kMaxTextLength);
    formula = t;
}

void Attr::SetAuxiliaryText(const char* text)
{
    const char* t = text != nullptr ? text : "";
    GEN_CHECK(std::strlen(t) <= kMaxTextLength);
    auxiliaryText = t;
}

// Stores the name as text rather than as an id, and ReadAttrPart resolves it again through
// SetName. The field order must match ReadAttrPart, and the inherited text follows in records of
// its own after EndRecord. The chain stops at the first failure.
bool Attr::Write(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    AString name;
    GetNameString(&name);
    return file->BeginRecord(kRecordAttr) && file->WriteString(name.GetString()) &&
           file->WriteString(formula.GetString()) && file->WriteString(auxiliaryText.GetString()) &&
           file->WriteShort(valueType) && file->EndRecord() && VaskoText::Write(file);
}

// Expects the caller to have opened the record with nothing read from it yet. A record of another
// type makes the result false, though the text part is still read.
bool Attr::Read(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    GEN_CHECK(file->readPosition == 0);
    bool attrRead = false;
    if (file->recordType == kRecordAttr)
        attrRead = ReadAttrPart(file);
    // The text records follow whatever became of the attribute record.
    const bool textRead = file->ReadRecord(kRecordText) && VaskoText::Read(file);
    return attrRead && textRead;
}

bool Attr::ReadAttrPart(FileObj* file)
{
    // The name whole, as Write stores it: a name cut here would be another attribute's.
    CString name;
    if (!file->ReadCString(name) || !SetName(name.GetString()))
        return false;
    // A record may end after the name; the other fields then take their defaults, with 53 as the
    // value type.
    if (!file->MoreInRecord()) {
        formula = "";
        auxiliaryText = "";
        valueType = 53;
        return true;
    }
    // The extra character leaves room for the terminator. Assigning through c_str() takes the text
    // only up to its first null, not the padding.
    std::string text(kMaxTextLength + 1, '\0');
    if (file->ReadString(text.data(), kMaxTextLength + 1) < 0)
        return false;
    formula = text.c_str();
    if (file->ReadString(text.data(), kMaxTextLength + 1) < 0)
        return false;
    auxiliaryText = text.c_str();
    short stored = 0;
    // The mixed marker belongs to patterns merged in memory, so a record that holds it is refused.
    if (!file->ReadShort(&stored) || stored == kMixedValueType)
        return false;
    // A stored 52 is taken as 53, so writing the attribute again stores 53.
    valueType = stored == 52 ? 53 : stored;
    return true;
}

bool Attr::IsEqual(const DrawObj* other) const
{
    // The kinds must match before the cast below; the inherited text is compared last, once the
    // attribute's own fields agree.
    if (!GEN_CHECK(other != nullptr) || other->kind != kind)
        return false;
    const auto* o = static_cast<const Attr*>(other);
    return CompareName(o) && !(formula != o->formula) && !(auxiliaryText != o->auxiliaryText) &&
           valueType == o->valueType && VaskoText::IsEqual(other);
}

// The caller owns the copy. When CopyTo fails the half-filled object is deleted and null returned,
// so a partial copy never gets out.
DrawObj* Attr::Clone()
{
    auto* copy = new (std::nothrow) Attr();
    if (copy == nullptr)
        return nullptr;
    if (!CopyTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool Attr::CopyTo(Attr* destination) const
{
    if (!GEN_CHECK(destination != nullptr))
        return false;
    GEN_CHECK(destination->kind == kind);
    // The inherited part is copied first. A failure here or at the name below returns false with
    // the destination possibly changed in part, so it must not be used as a full copy.
    if (!VaskoText::CopyTo(destination))
        return false;
    destination->nameId = nameId;
    destination->userName.reset();
    if (userName) {
        // Each attribute owns its user name, hence a new string rather than a shared pointer.
        destination->userName.reset(new (std::nothrow) AString(*userName));
        if (!destination->userName)
            return false;
    }
    destination->formula = formula;
    destination->auxiliaryText = auxiliaryText;
    destination->valueType = valueType;
    return true;
}

void Attr::Draw(model::DrawPort* port, int mode, std::uint32_t colour)
{
    if (VisibilityBits(*this) == 0)
        return;
    VaskoText::Draw(port, mode, colour);
}

void Attr::Erase(model::DrawPort* port)
{
    // An invisible attribute is not erased either, so one that is on the screen has to be erased
    // before its visibility is cleared.
    if (VisibilityBits(*this) == 0)
        return;
    VaskoText::Erase(port);
}

// Writes the quoted name and value, then only those settings that differ from their defaults, and
// leaves the style and the end of the record to WriteReportTail. The first failed write returns
// false at once, and what was written before it stays in the report.
bool Attr::WriteReportRecord(RptWritr* writer, const GenPoint* origin)
{
    if (!GEN_CHECK(writer != nullptr))
        return false;
    std::string buffer(kReportBufferSize, '\0');
    char* buf = buffer.data();
    std::string text(kReportBufferSize, '\0');

    if (!writer->WriteString(kReportAttr) || !writer->Write("\""))
        return false;
    // A name is required, while an empty value is allowed and leaves an empty pair of quotes.
    if (GetName(text.data(), kReportBufferSize) == 0)
        return false;
    if (!WriteEscaped(writer, text.c_str(), buf) || !writer->Write("\" \""))
        return false;

    if (GetValue(text.data(), kReportBufferSize) > 0) {
        // The writer's indent is changed only for the value and put back before the result is
        // tested, so a failed write does not leave it altered.
        const std::int32_t indent = writer->indent;
        writer->indent = 1;
        const bool written = WriteEscaped(writer, text.c_str(), buf);
        writer->indent = indent;
        if (!written)
            return false;
    }
    if (!writer->Write("\" "))
        return false;

    const GenPoint here = position;
    // The position is left out when it equals the origin, or (0, 0) when no origin is given: at
    // (100, 50) with origin (100, 50) nothing is written.
    const bool moved = origin != nullptr ? (here.x != origin->x || here.y != origin->y) : (here.x != 0 || here.y != 0);
    if (moved && !AppPoint(here.x, here.y).WriteReport(writer, origin))
        return false;
    // Rotation is kept in tenths of a degree, so 900 is printed as 90.0.
    if (rotation != 0 && !(writer->WriteString(kReportRotation) && writer->Printf("%.1lf) ", rotation * 0.1)))
        return false;
    if (GetMirrored() != 0 &&
        !(writer->WriteString(kReportMirror) && writer->WriteString(kReportOn) && writer->Write(") ")))
        return false;
    if (VisibilityBits(*this) != 0 &&
        !(writer->WriteString(kReportVisible) && writer->WriteString(kReportOn) && writer->Write(") ")))
        return false;
    if (justification != 0) {
        const unsigned id = VaskoText::JustificationNameId(justification);
        GEN_CHECK(id != 0);
        // A justification without a name is reported, but the record goes on with the name left
        // out.
        if (!writer->WriteString(kReportJustification) || (id != 0 && !writer->WriteString(id)) ||
            !writer->Write(") "))
            return false;
    }
    return WriteReportTail(writer, buf);
}

bool Attr::WriteReportTail(RptWritr* writer, char* buffer)
{
    const std::string styleName = StyleName(styleId);
    // The style name is a required part of the record, so a missing one fails the whole report.
    if (styleName.empty())
        return false;
    if (!writer->WriteString(kReportStyle) || !writer->Write("\"") ||
        !WriteEscaped(writer, styleName.c_str(), buffer) || !writer->Write("\") "))
        return false;
    if (!IsPrimaryAttr()) {
        // The table refers to the members instead of copying them, and fixes the order: formula
        // first, then auxiliary text. Empty ones are skipped.
        const struct {
            unsigned id;
            const AString& text;
        } texts[] = {{kReportFormula, formula}, {kReportAuxiliary, auxiliaryText}};
        for (const auto& t : texts) {
            if (t.text.IsEmpty())
                continue;
            if (!writer->WriteString(t.id) || !writer->Write(" \"") ||
                !WriteEscaped(writer, t.text.GetString(), buffer) || !writer->Write("\") "))
                return false;
        }
        // 53 is the default that ReadAttrPart also falls back on, so it is left unsaid.
        if (valueType != 53) {
            CString typeName;
            AttrReg::GetTypeName(&typeName, valueType);
            if (!writer->WriteString(kReportValueType) || !writer->Write(" ") ||
                !writer->WriteCString(typeName) || !writer->Write(") "))
                return false;
        }
    }
    return writer->Write(")\n");
}

// Called on the pattern, once per further attribute. A field that differs gets its marker: kNoName
// for the name, empty for texts, kMixed for numbers. A marked number stays marked: rotations 900,
// 900 and 0 leave 900 after the second attribute and kMixed after the third.
void Attr::MergeIntoPattern(const Attr& other)
{
    if (!CompareName(&other)) {
        nameId = kNoName;
        userName.reset();
    }
    if (HasText() && (!other.HasText() || std::strcmp(TextData(), other.TextData()) != 0))
        ClearText();
    // The two coordinates are compared separately, so attributes in one column keep their common x
    // while y becomes mixed.
    const struct {
        std::int32_t* mine;
        std::int32_t theirs;
    } numbers[] = {{&rotation, other.rotation},
                   {&justification, other.justification},
                   {&styleId, other.styleId},
                   {&position.x, other.position.x},
                   {&position.y, other.position.y}};
    for (const auto& n : numbers)
        if (*n.mine != n.theirs)
            *n.mine = kMixed;
    if (GetVisibility() != other.GetVisibility())
        SetVisibilityBits(DrawObj::kMixed);
    if (GetMirrored() != other.GetMirrored())
        SetMirrorState(DrawObj::kMixed);
    if (GetRightReading() != other.GetRightReading())
        SetRightReading(kMixed);
    if (formula != other.formula)
        formula = "";
    if (auxiliaryText != other.auxiliaryText)
        auxiliaryText = "";
    if (valueType != other.valueType)
        valueType = kMixedValueType;
}

// Answers a pattern that the caller owns, or null when there is nothing to apply: a single object,
// no dialogs, no usable selection, or a dialog that returned 0.
DrawObj* Attr::EditProperties(bool multiple, SelectTool* selection, int flag)
{
    if (!multiple)
        return nullptr;
    GEN_CHECK(flag == 0);
    model::AttrDialogs* dialogs = model::AttrDialogs::Get();
    if (!GEN_CHECK(selection != nullptr) || dialogs == nullptr)
        return nullptr;
    model::TextEditing* editing = model::Active().textEditing;
    if (editing == nullptr)
        return nullptr;
    const std::vector<DrawObj*> selected = editing->GetSelection(selection);
    // Only the first object's kind is checked here, since it is cloned and cast to Attr. Later
    // objects of another kind are reported and skipped in the loop.
    if (selected.empty() || selected.front() == nullptr || selected.front()->kind != kAttr)
        return nullptr;
    // Working on a clone keeps the merge and the dialog from changing the selected attribute
    // itself.
    auto* pattern = static_cast<Attr*>(selected.front()->Clone());
    if (pattern == nullptr)
        return nullptr;
    for (std::size_t i = 1; i < selected.size(); ++i) {
        const DrawObj* obj = selected[i];
        if (!GEN_CHECK(obj != nullptr && obj->kind == kAttr))
            continue;
        pattern->MergeIntoPattern(*static_cast<const Attr*>(obj));
    }
    if (dialogs->RunAttrPropertyDlg(pattern, 1, 0, 1, nullptr, 0) != 0)
        return pattern;
    delete pattern;
    return nullptr;
}

bool Attr::ApplyProperties(const DrawObj* pattern)
{
    if (pattern == nullptr || pattern->kind != kAttr)
        return false;
    const auto* p = static_cast<const Attr*>(pattern);
    // kNoName means that the names differed, so this attribute keeps its own. Likewise an empty
    // pattern text leaves the present value alone.
    if (p->nameId != kNoName) {
        nameId = p->nameId;
        if (p->userName)
            userName = std::make_unique<AString>(*p->userName);
    }
    if (p->HasText())
        SetText(p->TextData());
    ApplyTextPattern(*p);
    // Comes last, because text, style, rotation and position may all have changed by now.
    ComputeBoundingBox();
    return true;
}

void Attr::ApplyTextPattern(const Attr& p)
{
    if (p.rotation != kMixed)
        rotation = p.rotation;
    if (p.GetMirrored() != DrawObj::kMixed) {
        // Flip toggles the mirror state, so it is called only when the present state is not the
        // wanted one; mirrored on both sides means no call.
        const bool wanted = p.GetMirrored() != 0;
        if (GetMirrored() == DrawObj::kMixed || wanted != (GetMirrored() != 0))
            Flip(nullptr, 0);
    }
    if (p.styleId != kMixed)
        SetStyleId(p.styleId);
    if (p.GetVisibility() != DrawObj::kMixed)
        SetVisibilityBits(p.GetVisibility() != 0 ? 1 : 0);
    if (p.GetRightReading() != kMixed)
        SetRightReading(p.GetRightReading());
    if (p.justification != kMixed) {
        // The position is saved and put back, so a new justification keeps the anchor point
        // whatever SetJustification does to it.
        const GenPoint anchor = position;
        SetJustification(p.justification, false);
        position = anchor;
    }
    if (p.position.x != kMixed || p.position.y != kMixed) {
        // Each mixed coordinate falls back on the object's own: pattern x 200 with y mixed moves
        // an attribute from (50, 80) to (200, 80). Done last, so an explicit position has the
        // final word over the steps above.
        const GenPoint point(p.position.x != kMixed ? p.position.x : position.x,
                             p.position.y != kMixed ? p.position.y : position.y);
        SetPositionPoint(point);
    }
}

void Attr::SetVisibilityBits(int bits)
{
    // Clears the visibility field and inserts the two low bits, leaving the other display flags as
    // they are. Higher bits are dropped: 5 is stored as 1.
    displayFlags = static_cast<std::uint8_t>((displayFlags & ~kVisibilityMask) | ((bits & 3) << kVisibilityShift));
}
