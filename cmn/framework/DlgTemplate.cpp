/*
 * Turns a dialog template of the resource library into the bytes of a Windows dialog template,
 * checks and keeps those bytes, and walks them item by item to make and show controls in a host
 * dialog. Encode and Decode are the two ends of that path: library control to class and style
 * bits, and back. Loading comes before creating, and showing reads the items again for their
 * texts, so the bytes must stay as long as the controls do. The list of controls is matched to the
 * items by position alone, which is why both must keep the same order.
 */
#include "cmn/framework/DlgTemplate.h"

#include "cmn/framework/ADialog.h"
#include "cmn/framework/DialogControls.h"
#include "cmn/framework/ResourceLibrary.h"
#include "gen/GenStr.h"
#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t kOrdinalMark = 0xFFFF;
// Style and extended style (4 bytes each), then x, y, cx, cy and id (2 bytes each): 8 + 10.
constexpr std::size_t kItemFixedSize = 18;
constexpr int kClassBufferSize = 80;
constexpr int kTextBufferSize = 256;

constexpr std::uint32_t kWsVisible = 0x10000000;
constexpr std::uint32_t kWsDisabled = 0x08000000;
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsGroup = 0x00020000;
// A popup with caption and system menu. The font bit is not set, so the bytes made here have no
// point size and face name after the title.
constexpr std::uint32_t kDialogStyle = 0x80C80000;

// Class atoms 0x80..0x85, by the low four bits.
constexpr const char* kAtomClasses[] = {"Button", "Edit", "Static", "Listbox", "Scrollbar", "Combobox"};

enum ButtonStyle : std::uint32_t {
    kPushButton = 0,
    kDefPushButton = 1,
    kCheckBox = 2,
    kAutoCheckBox = 3,
    kRadioButton = 4,
    kThreeState = 5,
    kAutoThreeState = 6,
    kGroupBox = 7,
    kAutoRadioButton = 9,
};
constexpr std::uint32_t kButtonTypeMask = 0xF;
constexpr std::uint32_t kEsReadOnly = 0x800;
constexpr std::uint32_t kSsBlackFrame = 7;
constexpr std::uint32_t kSsTypeMask = 0x1F;
constexpr std::uint32_t kLbsMultipleSel = 0x8;
constexpr std::uint32_t kSbsVert = 1;
constexpr std::uint32_t kCbsDropDownList = 3;
constexpr std::uint32_t kCbsTypeMask = 3;

// Named classes of the common controls the library's kinds map to.
struct NamedKind {
    const char* className;
    resources::ControlKind kind;
};
constexpr NamedKind kNamedKinds[] = {
    {"SysListView32", resources::ControlKind::ListView},
    {"SysTreeView32", resources::ControlKind::TreeView},
    {"SysTabControl32", resources::ControlKind::TabStrip},
    {"VaskoTable", resources::ControlKind::Table},
};

// A bounded reader of little-endian words.
struct Reader {
    // Only a reference: the vector must outlive the reader, which keeps nothing but a position in
    // it.
    const std::vector<std::uint8_t>& bytes;
    std::size_t at;

    bool Word(std::uint16_t* out)
    {
        // A failed read leaves the position and the output as they were.
        if (at + 2 > bytes.size())
            return false;
        *out = platform::ReadLE16(bytes.data() + at);
        at += 2;
        return true;
    }
    bool Long(std::uint32_t* out)
    {
        if (at + 4 > bytes.size())
            return false;
        *out = platform::ReadLE32(bytes.data() + at);
        at += 4;
        return true;
    }
    // A UTF-16 text up to its NUL; false when it runs past the end.
    bool Text(std::u16string* out)
    {
        out->clear();
        for (std::uint16_t unit = 0; Word(&unit);) {
            if (unit == 0)
                return true;
            out->push_back(static_cast<char16_t>(unit));
        }
        return false;
    }
    // An ordinal (0xFFFF, then the number) or a text; 0 alone is an empty text.
    bool OrdinalOrText(bool* isOrdinal, std::uint16_t* ordinal, std::u16string* text)
    {
        // Looked at without moving on, because a word other than the mark is already the first
        // character of the text. FFFF 0080 gives the ordinal 0x80; 0042 0000 gives the text "B".
        std::uint16_t first = 0;
        if (at + 2 > bytes.size())
            return false;
        first = platform::ReadLE16(bytes.data() + at);
        *isOrdinal = first == kOrdinalMark;
        if (*isOrdinal) {
            at += 2;
            return Word(ordinal);
        }
        return Text(text);
    }
};

void CopyCut(char* buffer, int size, const std::string& text)
{
    if (buffer && size > 0)
        GenStrCopy(buffer, text.c_str(), size);
}

std::string Ansi(const std::u16string& text)
{
    // Four bytes for each UTF-16 unit and one for the NUL; the unused tail is dropped below.
    std::string out(text.size() * 4 + 1, '\0');
    WideToAnsi(out.data(), text.c_str(), static_cast<int>(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The text in UTF-16, from the library's bytes (the active code page).
void PutText(std::vector<std::uint8_t>& out, const std::string& text)
{
    // Written unit by unit, so a character outside the basic plane takes two words, as the reader
    // expects.
    const QString wide = platform::ToQString(text);
    for (const QChar unit : wide)
        platform::AppendLE16(out, unit.unicode());
    platform::AppendLE16(out, 0);
}

void PadToLong(std::vector<std::uint8_t>& out)
{
    // Items start at multiples of 4 from the start of the template. This must give the same
    // offsets as DlgTemplateAlign: 30 bytes grow to 32, and 32 stay.
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// The class (atom or name) and style of a library control.
struct ClassAndStyle {
    // Counts only while name is null; a class with a name is written as text instead.
    int atom = 0;
    const char* name = nullptr;
    std::uint32_t style = 0;
};

ClassAndStyle Encode(const resources::ControlTemplate& c)
{
    using resources::ControlKind;
    switch (c.kind) {
    case ControlKind::Button:
        return {0x80, nullptr, (c.flags & resources::kDefault) ? kDefPushButton : kPushButton};
    case ControlKind::CheckBox:
        // The automatic styles are written, while Decode takes the plain ones as well and gives
        // the same kind for both.
        return {0x80, nullptr, (c.flags & resources::kTriState) ? kAutoThreeState : kAutoCheckBox};
    case ControlKind::Radio:
        return {0x80, nullptr, kAutoRadioButton};
    case ControlKind::GroupBox:
        return {0x80, nullptr, kGroupBox};
    case ControlKind::Edit:
        return {0x81, nullptr, (c.flags & resources::kReadOnly) ? kEsReadOnly : 0};
    case ControlKind::Static:
        return {0x82, nullptr, 0};
    case ControlKind::Frame:
        return {0x82, nullptr, kSsBlackFrame};
    case ControlKind::ListBox:
        return {0x83, nullptr, (c.flags & resources::kMultiSel) ? kLbsMultipleSel : 0};
    case ControlKind::ScrollBar:
        return {0x84, nullptr, (c.flags & resources::kVertical) ? kSbsVert : 0};
    case ControlKind::ComboBox:
        // 2 is the drop-down with an edit field. It shares a bit with the drop-down list (3), so
        // Decode has to compare both bits together.
        return {0x85, nullptr, (c.flags & resources::kDropList) ? kCbsDropDownList : 2};
    default:
        break;
    }
    for (const NamedKind& named : kNamedKinds)
        if (named.kind == c.kind)
            return {0, named.className, 0};
    // A kind found in neither place is written as a plain static, so it comes back from Decode as
    // Static and its own kind is lost.
    return {0x82, nullptr, 0};
}

// The library control an item stands for: its class and style bits decide the kind.
resources::ControlTemplate Decode(const DlgItemInfo& info)
{
    using resources::ControlKind;
    resources::ControlTemplate c;
    c.id = info.id;
    c.text = info.text ? info.text : "";
    c.x = info.x;
    c.y = info.y;
    c.width = info.cx;
    c.height = info.cy;
    // The comparisons below respect case, so a class given by name must be spelled as in
    // kAtomClasses or kNamedKinds to be recognised.
    const std::string name = info.className ? info.className : "";
    const std::uint32_t style = info.style;
    if (name == "Button") {
        // The low four bits are a number, not flags: a group box (7) contains the bits of 1, 2 and
        // 4, so testing single bits would take it for other types.
        switch (style & kButtonTypeMask) {
        case kCheckBox:
        case kAutoCheckBox:
            c.kind = ControlKind::CheckBox;
            break;
        case kThreeState:
        case kAutoThreeState:
            c.kind = ControlKind::CheckBox;
            c.flags |= resources::kTriState;
            break;
        case kRadioButton:
        case kAutoRadioButton:
            c.kind = ControlKind::Radio;
            break;
        case kGroupBox:
            c.kind = ControlKind::GroupBox;
            break;
        case kDefPushButton:
            c.kind = ControlKind::Button;
            c.flags |= resources::kDefault;
            break;
        // Push button (0) and the type numbers without a case above.
        default:
            c.kind = ControlKind::Button;
            break;
        }
    } else if (name == "Edit") {
        c.kind = ControlKind::Edit;
        if (style & kEsReadOnly)
            c.flags |= resources::kReadOnly;
    } else if (name == "Static") {
        c.kind = (style & kSsTypeMask) == kSsBlackFrame ? ControlKind::Frame : ControlKind::Static;
    } else if (name == "Listbox") {
        c.kind = ControlKind::ListBox;
        if (style & kLbsMultipleSel)
            c.flags |= resources::kMultiSel;
    } else if (name == "Scrollbar") {
        c.kind = ControlKind::ScrollBar;
        if (style & kSbsVert)
            c.flags |= resources::kVertical;
    } else if (name == "Combobox") {
        c.kind = ControlKind::ComboBox;
        if ((style & kCbsTypeMask) == kCbsDropDownList)
            c.flags |= resources::kDropList;
    } else {
        // Stands for unknown classes, and for the empty name of an unknown atom, unless the table
        // has the name.
        c.kind = ControlKind::Static;
        for (const NamedKind& named : kNamedKinds)
            if (name == named.className)
                c.kind = named.kind;
    }
    if (style & kWsDisabled)
        c.flags |= resources::kDisabled;
    if (style & kWsGroup)
        c.flags |= resources::kGroup;
    return c;
}

}  // namespace

char* WideToAnsi(char* out, const char16_t* in, int size)
{
    // Bad arguments leave the buffer untouched, so a caller must not read it after a null answer.
    if (!out || !in || size <= 0)
        return nullptr;
    QString wide;
    for (const char16_t* p = in; *p; ++p)
        wide.append(QChar(*p));
    const std::string ansi = platform::FromQString(wide);
    GenStrCopy(out, ansi.c_str(), size);
    return out;
}

std::size_t DlgTemplateAlign(std::size_t offset)
{
    // Adding 3 and clearing the low two bits rounds up: 30 gives 33, then 32; 32 gives 35, then 32
    // again.
    return (offset + 3) & ~static_cast<std::size_t>(3);
}

std::uint32_t DlgTemplateCreationExStyle(const char* className, std::uint32_t exStyle)
{
    // Edit fields and list boxes get the sunken edge added to what they have; other classes and a
    // null name keep the given style.
    if (className && (std::strcmp(className, "Edit") == 0 || std::strcmp(className, "Listbox") == 0))
        return exStyle | kWsExClientEdge;
    return exStyle;
}

bool DlgTemplateLoad(DlgTemplate* dlg)
{
    if (!dlg || !dlg->module)
        return false;
    // The lookup goes by id alone; the module is only required to be set.
    const resources::DialogTemplate* found = resources::FindDialogTemplate(dlg->templateId);
    return found && DlgTemplateLoadBytes(dlg, resources::DialogTemplateBytes(*found));
}

bool DlgTemplateLoadBytes(DlgTemplate* dlg, std::vector<std::uint8_t> bytes)
{
    if (!dlg)
        return false;
    // The header is read into locals first. Until all of it has proved readable the record is not
    // changed, so a failed load keeps the earlier template and its controls.
    Reader read{bytes, 0};
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::uint16_t count = 0;
    std::uint16_t word = 0;
    if (!read.Long(&style) || !read.Long(&exStyle) || !read.Word(&count))
        return false;
    // The extended form starts with version 1 and the signature 0xFFFF.
    if (style == 0xFFFF0001u)
        return false;
    // Position and size of the dialog, passed over because the controls go into a window that
    // exists already.
    for (int i = 0; i < 4; ++i)
        if (!read.Word(&word))
            return false;
    bool isOrdinal = false;
    std::u16string text;
    // Menu, window class and title in that order. Their values are not used, but their lengths
    // vary, so they must be read to find where the items begin.
    if (!read.OrdinalOrText(&isOrdinal, &word, &text) || !read.OrdinalOrText(&isOrdinal, &word, &text) ||
        !read.Text(&text))
        return false;
    // Point size and face name are present only with the font bit; reading them without it would
    // swallow the start of the first item.
    if ((style & kDsSetFont) && (!read.Word(&word) || !read.Text(&text)))
        return false;
    // Controls of the earlier template go before its bytes do, since they would no longer match
    // the items by position.
    DlgTemplateDestroyControls(dlg);
    dlg->resource = std::move(bytes);
    dlg->itemCount = count;
    // The position is a plain offset, so it still holds after the bytes were moved. With the title
    // "Tab" the header takes 18 + 2 + 2 + 8 = 30 bytes and the first item starts at 32.
    dlg->firstItem = DlgTemplateAlign(read.at);
    return true;
}

// Reads the item at the offset `item` into `info` and answers the offset of the next one. 0 means
// failure, which no item can be mistaken for because the header comes first. After a failure
// `info` may be partly filled. The answer for the last item may lie up to 3 bytes past the end, so
// callers count items by itemCount.
std::size_t DlgTemplateNextItem(const DlgTemplate* dlg, std::size_t item, DlgItemInfo* info)
{
    if (!dlg || !info || item + kItemFixedSize > dlg->resource.size())
        return 0;
    Reader read{dlg->resource, item};
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t cx = 0;
    std::uint16_t cy = 0;
    std::uint16_t id = 0;
    // The size check above covers these seven reads, so their results need no test.
    read.Long(&info->style);
    read.Long(&info->exStyle);
    read.Word(&x);
    read.Word(&y);
    read.Word(&cx);
    read.Word(&cy);
    read.Word(&id);
    // Through a signed 16-bit type, so that 0xFFFE becomes -2 and not 65534.
    info->x = static_cast<std::int16_t>(x);
    info->y = static_cast<std::int16_t>(y);
    info->cx = static_cast<std::int16_t>(cx);
    info->cy = static_cast<std::int16_t>(cy);
    info->id = id;

    bool isOrdinal = false;
    std::uint16_t ordinal = 0;
    std::u16string text;
    if (!read.OrdinalOrText(&isOrdinal, &ordinal, &text))
        return 0;
    // Atom 0x85 has the low bits 5 and gives "Combobox"; low bits 6 to 15 give an empty name.
    if (isOrdinal)
        CopyCut(info->className, info->classSize, (ordinal & 0xF) < 6 ? kAtomClasses[ordinal & 0xF] : "");
    else
        CopyCut(info->className, info->classSize, Ansi(text));
    if (!read.OrdinalOrText(&isOrdinal, &ordinal, &text))
        return 0;
    // An ordinal in place of a text, such as 12, is shown as "#12".
    CopyCut(info->text, info->textSize, isOrdinal ? "#" + std::to_string(ordinal) : Ansi(text));

    // The count of creation bytes includes its own word.
    std::uint16_t dataSize = 0;
    if (!read.Word(&dataSize))
        return 0;
    info->creationData = nullptr;
    info->creationSize = 0;
    if (dataSize != 0) {
        // A size of 6 means 4 bytes follow. 1 is impossible, as the word counts itself, and would
        // make the subtraction wrap.
        if (dataSize < 2 || read.at + (dataSize - 2u) > dlg->resource.size())
            return 0;
        // Points into the record's own bytes, so it is valid only until the template is loaded
        // again or released.
        info->creationData = dlg->resource.data() + read.at;
        info->creationSize = dataSize - 2;
        read.at += dataSize - 2u;
    }
    return DlgTemplateAlign(read.at);
}

// Makes one control for each item, offset by the placeholder's top-left corner. A failure inside
// the loop leaves the controls made so far in the record, and the caller has to remove them with
// DlgTemplateDestroyControls.
bool DlgTemplateCreateControls(DlgTemplate* dlg, ADialog* dialog, int placeholderId)
{
    if (!dlg || !dialog || !dialog->GetWindow() || dlg->resource.empty())
        return false;
    QWidget* placeholder = dialog->GetControl(placeholderId);
    if (!placeholder)
        return false;
    const QPoint origin = placeholder->geometry().topLeft();
    // The controls lie under the placeholder, which only marks their place: the mouse
    // goes through it to them.
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    dlg->host = dialog;
    dlg->controls.clear();
    // Set before the first control is made, so a page without items counts as having its controls
    // too.
    dlg->hasControls = true;
    QWidget* previous = placeholder;
    std::size_t item = dlg->firstItem;
    for (int i = 0; i < dlg->itemCount; ++i) {
        char className[kClassBufferSize];
        char text[kTextBufferSize];
        DlgItemInfo info;
        info.className = className;
        info.classSize = sizeof className;
        info.text = text;
        info.textSize = sizeof text;
        const std::size_t next = DlgTemplateNextItem(dlg, item, &info);
        if (next == 0)
            return false;
        // One template for each item, so that exactly one widget is expected back and a control
        // that could not be made is noticed at its item.
        resources::DialogTemplate one;
        one.controls.push_back(Decode(info));
        const std::vector<QWidget*> made = dialog->CreateTemplateControls(one, origin.x(), origin.y(), true);
        if (made.size() != 1 || !made.front())
            return false;
        QWidget* control = made.front();
        // The first control gets no predecessor, because the placeholder is not part of the page.
        framework::JoinRadioGroup(control, one.controls.front(), previous == placeholder ? nullptr : previous);
        // Each control goes directly below the one before, so the first item ends up topmost of
        // the page, just under the placeholder.
        control->stackUnder(previous);
        control->setFont(dialog->GetWindow()->font());
        // Held by a guarded pointer that turns null when the widget is destroyed elsewhere. The
        // entry itself stays, which keeps the positions in step with the items.
        dlg->controls.emplace_back(control);
        previous = control;
        item = next;
    }
    return true;
}

// Showing puts the template's texts back, so texts changed since the controls were made are
// overwritten; hiding leaves them alone.
bool DlgTemplateShowControls(DlgTemplate* dlg, bool show)
{
    if (!dlg || !dlg->hasControls)
        return false;
    std::size_t item = dlg->firstItem;
    for (const QPointer<QWidget>& control : dlg->controls) {
        char className[kClassBufferSize];
        char text[kTextBufferSize];
        DlgItemInfo info;
        info.className = className;
        info.classSize = sizeof className;
        info.text = text;
        info.textSize = sizeof text;
        // Moves on before the test for a destroyed control, or the controls after it would get
        // their neighbours' texts. Once an item cannot be read, the remaining controls are still
        // shown or hidden, only without new texts.
        if (item != 0)
            item = DlgTemplateNextItem(dlg, item, &info);
        if (!control)
            continue;
        if (!show) {
            control->hide();
            continue;
        }
        // The control itself: another page may have a control of the same id.
        if (item != 0)
            ADialog::SetControlText(control, text);
        control->show();
    }
    return true;
}

bool DlgTemplateDestroyControls(DlgTemplate* dlg)
{
    if (!dlg)
        return false;
    // Calling this again is harmless: the list is empty then and the answer is still true.
    for (const QPointer<QWidget>& control : dlg->controls) {
        if (!control)
            continue;
        control->hide();
        // The widget lives on until the event loop gets to it, so a control whose own signal led
        // here is not destroyed while its handler runs.
        control->deleteLater();
        // Gone at once for control lookups, whatever Qt still has queued.
        control->setParent(nullptr);
    }
    dlg->controls.clear();
    dlg->hasControls = false;
    return true;
}

bool DlgTemplateRelease(DlgTemplate* dlg)
{
    if (!dlg)
        return false;
    // Noted before the bytes are cleared; a second release therefore answers false. Module and
    // template id are kept, so the record can be loaded again.
    const bool hadResource = !dlg->resource.empty();
    DlgTemplateDestroyControls(dlg);
    dlg->resource.clear();
    dlg->itemCount = 0;
    dlg->firstItem = 0;
    return hadResource;
}

namespace resources {

// Writes the fields in exactly the order DlgTemplateLoadBytes and DlgTemplateNextItem read them,
// so a change to the layout has to be made on both sides.
std::vector<std::uint8_t> DialogTemplateBytes(const DialogTemplate& dialog)
{
    std::vector<std::uint8_t> out;
    platform::AppendLE32(out, kDialogStyle);
    platform::AppendLE32(out, 0);
    platform::AppendLE16(out, static_cast<std::uint16_t>(dialog.controls.size()));
    platform::AppendLE16(out, 0);
    platform::AppendLE16(out, 0);
    platform::AppendLE16(out, static_cast<std::uint16_t>(dialog.width));
    platform::AppendLE16(out, static_cast<std::uint16_t>(dialog.height));
    platform::AppendLE16(out, 0);  // no menu
    platform::AppendLE16(out, 0);  // the dialog class
    PutText(out, dialog.title);
    for (const ControlTemplate& c : dialog.controls) {
        // Padding goes before an item, not after it, so the last item ends unpadded.
        PadToLong(out);
        const ClassAndStyle encoded = Encode(c);
        // A visible default button gets 0x40000000 + 0x10000000 + 1 = 0x50000001.
        std::uint32_t style = kWsChild | encoded.style;
        if (!(c.flags & kHidden))
            style |= kWsVisible;
        if (c.flags & kDisabled)
            style |= kWsDisabled;
        if (c.flags & kGroup)
            style |= kWsGroup;
        platform::AppendLE32(out, style);
        platform::AppendLE32(out, 0);
        platform::AppendLE16(out, static_cast<std::uint16_t>(c.x));
        platform::AppendLE16(out, static_cast<std::uint16_t>(c.y));
        platform::AppendLE16(out, static_cast<std::uint16_t>(c.width));
        platform::AppendLE16(out, static_cast<std::uint16_t>(c.height));
        platform::AppendLE16(out, static_cast<std::uint16_t>(c.id));
        // The reader tells the two forms apart by the first word: 0xFFFF announces an atom, while
        // a class name starts with its first letter.
        if (encoded.name) {
            PutText(out, encoded.name);
        } else {
            platform::AppendLE16(out, kOrdinalMark);
            platform::AppendLE16(out, static_cast<std::uint16_t>(encoded.atom));
        }
        PutText(out, c.text);
        platform::AppendLE16(out, 0);  // no creation data
    }
    return out;
}

}  // namespace resources
