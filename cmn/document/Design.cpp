/*
 * Implements the document object of one open design: it answers document events, hands out the
 * managers that hold the contents, and keeps the current tool, the workspace size and the design's
 * identity. Some managers are owned here through smart pointers; others are plain pointers that
 * have to be null again before the destructor runs. CreateDefaultContents builds the styles first
 * and then the attribute and net-class managers. Changes reported through SetModified make the
 * identity stale, and GetGuidString renews it when next asked. The later methods search layers for
 * kinds of objects and read, write and report the title fields.
 */
#include "cmn/document/Design.h"

#include "cmn/core/AFilenameString.h"
#include "cmn/core/ActiveDesignInfo.h"
#include "cmn/core/DesignFile.h"
#include "cmn/core/FileObj.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/RptWritr.h"
#include "cmn/core/RuxodCfg.h"
#include "cmn/core/Units.h"
#include "cmn/docs/FontServices.h"
#include "cmn/docs/TextStyle.h"
#include "cmn/docs/Vasko3Font.h"
#include "cmn/framework/ACursor.h"
#include "cmn/framework/AView.h"
#include "cmn/framework/ContextMgr.h"
#include "cmn/framework/Macro.h"
#include "cmn/framework/WinMessages.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/model/objects/DrawObj.h"
#include "cmn/model/objects/DrawPort.h"
#include "cmn/model/objects/Layer.h"
#include "cmn/model/objects/LayerMgr.h"
#include "cmn/model/objects/NetClassMgr.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/rules/DesignChangeEvent.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesMgr.h"
#include "cmn/variants/VariantComponentDialog.h"
#include "cmn/variants/VariantsMgr.h"
#include "cmn/tools/Tool.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// Numbers of string-table texts. Text turns a missing one into an empty string, so a gap in the
// table does not stop the caller.
constexpr int kTextDefaultStyleName = 2171;
constexpr int kTextTrueTypeStyleName = 2371;
constexpr int kTextTrueTypeStyleDescription = 2372;
constexpr int kMessageNoMemory = 5139;
constexpr int kMacroRelativeCoordinates = 7025;
constexpr int kMacroArgumentX = 7003;
constexpr int kMacroArgumentY = 7004;
constexpr int kReportTitleFields = 10051;
constexpr int kReportCloseItem = 10566;

constexpr char kDefaultStyleDescription[] = "Default text style";
constexpr char kFallbackStyleName[] = "(DefAuLT)";
constexpr char kFallbackStyleDescription[] = "DefAuLT text style";
// The TrueType style's description is kept within this many characters.
constexpr int kTrueTypeDescriptionLength = 24;

// The title record's five strings; their values go to the title-block fields.
constexpr int kTitleStringCount = 5;
constexpr int kTitleStringSize = 120;
constexpr int kReportIndentStep = 2;

constexpr int kCoordinateSize = 80;

// Tool states in which the current tool follows the pointer, indexed by state.
constexpr bool kTrackingStates[Tool::kMaxState + 1] = {
    false, true, true, true, true, true, true, true,  // 0 to 7
    false, false, false, false, true, false, false,   // 8 to 14
    true,  false, false, true,  false,                // 15 to 19
};

// Lists of DrawObj::kind values for HasObjectsOfKinds, which stops at the zero, so zero itself
// cannot be searched for. Each list is a subset of the one before: 58 drops out first, then 66.
constexpr int kDocumentObjectKinds[] = {59, 67, 66, 58, 74, 0};
constexpr int kPictureObjectKinds[] = {59, 67, 66, 74, 0};
constexpr int kPlacedPictureKinds[] = {59, 67, 74, 0};

const platform::Guid kUnsetGuidPattern = [] {
    platform::Guid pattern;
    pattern.fill(0xCD);
    return pattern;
}();

// The limit counts bytes of the stored string, and the default keeps all of it.
std::string Text(int id, std::size_t maxLength = std::string::npos)
{
    const std::string* text = platform::FindString(id);
    return text ? text->substr(0, maxLength) : std::string();
}

// Cuts the text to fit and always ends it with a zero once the arguments pass; the result leaves
// that zero out. "board.pcb" with len 6 gives "board" and 5. A null buffer or a length below 1
// writes nothing and returns 0.
int CopyOut(const std::string& text, char* buf, int len)
{
    if (!GEN_CHECK(buf != nullptr) || !GEN_CHECK(len > 0))
        return 0;
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(len - 1));
    std::memcpy(buf, text.data(), copied);
    buf[copied] = '\0';
    return static_cast<int>(copied);
}

// What the core services read of the active design.
class ActiveDesignFacts : public ActiveDesignInfo {
public:
    bool HasActiveDesign() const override { return Design::GetActiveDesign() != nullptr; }
    // The active design is looked up on each call, so answers follow a switch between designs;
    // with none active the text is empty.
    CString GetFieldText(int fieldId, int layerId) const override
    {
        Design* design = Design::GetActiveDesign();
        return design ? design->GetFieldMgr()->GetFieldText(fieldId, layerId) : CString();
    }
    // Not a plain read: asking for the string can give a modified design a new GUID.
    CString GetGuidString() const override
    {
        Design* design = Design::GetActiveDesign();
        return design ? design->GetGuidString() : CString();
    }
    std::string GetPathName() const override
    {
        const Design* design = Design::GetActiveDesign();
        return design ? design->GetPathName() : std::string();
    }
};

// Holds no state and lives as long as the program, so every Design constructor can register the
// same object and no closing design leaves a dangling pointer.
ActiveDesignFacts g_activeDesignFacts;

}  // namespace

Design::Design()
{
    workspaceWidth = MilsToAppUnits(kDefaultWorkspaceMils);
    workspaceHeight = MilsToAppUnits(kDefaultWorkspaceMils);
    observerMgr = std::make_unique<ObserverMgr>();
    // Dimensions.
    ownedDimensionMgr = std::make_unique<DimensionMgr>();
    // dimensionMgr is the pointer in use, while the owning pointer behind it lets the destructor
    // tell the design's own manager from another one put in its place.
    dimensionMgr = ownedDimensionMgr.get();
    autoSaveTime = std::time(nullptr);
    SetActiveDesignInfo(&g_activeDesignFacts);
}

// Variants.
rules::VariantEdits* Design::GetVariantEdits() { return variantsMgr; }

bool Design::EditVariantsOfComponents(const std::vector<std::string>& componentNames, platform::WindowHandle parent)
{
    if (!GEN_CHECK(variantsMgr != nullptr))
        return false;
    const std::vector<AString> names(componentNames.begin(), componentNames.end());
    VariantComponentDialog dialog(variantsMgr, names, parent);
    // Only leaving the dialog with OK counts as true; a missing variants manager gives false, like
    // a cancel.
    return dialog.RunModal() == win::IDOK;
}

Design::~Design()
{
    // The application deletes the managers it created before this runs.
    GEN_CHECK(selectTool == nullptr);
    GEN_CHECK(layerMgr == nullptr);
    GEN_CHECK(netMgr == nullptr);
    // Dimensions: the design's own manager goes with it.
    if (dimensionMgr == ownedDimensionMgr.get())
        dimensionMgr = nullptr;
    ownedDimensionMgr.reset();
    GEN_CHECK(dimensionMgr == nullptr);
    GEN_CHECK(roomMgr == nullptr);
    GEN_CHECK(ecoMgr == nullptr);
    GEN_CHECK(variantsMgr == nullptr);
    GEN_CHECK(viewCount == 0);
    GEN_CHECK(exchangeStream == nullptr);
    // Destroyed explicitly while the rest of the design is still whole; the net-class manager was
    // given a pointer to this design.
    observerMgr.reset();
    attrMgr.reset();
    netClassMgr.reset();
    ClearActive();
}

// Counterpart of the OpenDocument calls made for a new or opened document. It runs last in the
// destructor.
void Design::ClearActive()
{
    ContextMgr::CloseDocument(this);
}

bool Design::OnNewDocument()
{
    // The context is opened first, so what the base class does already runs inside it. A failing
    // base call does not close it again here.
    ContextMgr::OpenDocument(this);
    return ADesign::OnNewDocument();
}

bool Design::OnOpenDocument(const char* path)
{
    ContextMgr::OpenDocument(this);
    return ADesign::OnOpenDocument(path);
}

bool Design::OnSaveDocument(const char* path)
{
    return ADesign::OnSaveDocument(path);
}

void Design::OnCloseDocument()
{
    // The close may delete this design; only the style survives it, and goes back to the
    // active view so that closing one design leaves the others' cursor as it was.
    const int style = ACursor::GetCursorStyle();
    ADesign::OnCloseDocument();
    ACursor::SetCursorStyle(style, AView::GetActive());
}

void Design::OnChangedViewList()
{
    // Counted before the base class reacts, so its work sees the new number. The destructor
    // expects it to have come down to zero.
    viewCount = CountViews();
    ADesign::OnChangedViewList();
}

int Design::ReservedQuery()
{
    return 0;
}

void Design::ReservedNotify(int) {}

// Besides restoring the default square, this overwrites designType and sets extentFlag, so a
// caller that needs the old type has to save it first.
void Design::ResetWorkspaceExtent()
{
    workspaceWidth = MilsToAppUnits(kDefaultWorkspaceMils);
    workspaceHeight = MilsToAppUnits(kDefaultWorkspaceMils);
    designType = kEcoFiles;
    extentFlag = true;
}

// For changes that alter the design's identity: the pending flag makes the next GetGuidString
// create a new GUID if renewal is enabled.
void Design::SetModified()
{
    SetModifiedFlag(true);
    SetChanged(true);
    guidRenewalPending = true;
}

// The weaker form of SetModified: the modified flag and the GUID stay as they are.
void Design::MarkChanged()
{
    SetChanged(true);
}

bool Design::ReadEmbeddedObject(FileObj*, DrawObj** out)
{
    // Cleared even though nothing is read, so a caller never looks at an uninitialised pointer.
    if (out)
        *out = nullptr;
    return false;
}

int Design::ReservedTriple(int, int, int)
{
    return 2;
}

DrawObj* Design::GetTitleSheet()
{
    return nullptr;
}

bool Design::SelectionBlockOpD(int, VaskoSList*, GenRect*)
{
    return false;
}

Design* Design::GetActiveDesign()
{
    // Null both when nothing is active and when the active context is not a Design.
    return dynamic_cast<Design*>(DesignContext::GetActive());
}

// Builds the two style managers, then the attribute and net-class managers, and stops at the first
// failure. What was made before that point stays in place.
bool Design::CreateDefaultContents(int)
{
    std::unique_ptr<Vasko3Font> font(CreateDefaultFont());
    if (!font)
        return false;

    // A successful InitWithBuiltInStyle passes the style to its manager; until then it belongs to
    // this method, which is why the failure branch deletes it.
    auto* style = new (std::nothrow) TextStyle(StyleMgr::kBuiltInStyleId);
    if (!style)
        return false;
    if (!style->Init(Text(kTextDefaultStyleName).c_str(), kDefaultStyleDescription, font.get(), nullptr, false,
                     false) ||
        !textStyleMgr.InitWithBuiltInStyle(style)) {
        delete style;
        return false;
    }

    // Carries the same built-in id as the first style. The two do not clash because they go to
    // different managers.
    auto* fallback = new (std::nothrow) TextStyle(StyleMgr::kBuiltInStyleId);
    if (!fallback)
        return false;
    if (!fallback->Init(kFallbackStyleName, kFallbackStyleDescription, font.get(), nullptr, false, false) ||
        !fallbackStyleMgr.InitWithBuiltInStyle(fallback)) {
        delete fallback;
        return false;
    }
    // The font was only lent to both Init calls, so a TextStyle must not keep the pointer it was
    // given.
    font.reset();

    GEN_CHECK(attrMgr == nullptr);
    attrMgr.reset(new (std::nothrow) AttrMgr);
    if (!attrMgr)
        return false;

    GEN_CHECK(netClassMgr == nullptr);
    netClassMgr.reset(new (std::nothrow) NetClassMgr);
    if (!netClassMgr || !netClassMgr->Init(kNetClassBuckets, false))
        return false;
    netClassMgr->SetDesign(this);
    GEN_CHECK(netClassMgr->GetFreeId() >= 1);
    return true;
}

AttrMgr* Design::GetAttrMgr()
{
    GEN_CHECK(attrMgr != nullptr);
    return attrMgr.get();
}

// Null while there is no layer manager. The pointer leads into that manager, so it must not be
// kept beyond the manager's life.
const GenRect* Design::GetWorkspaceExtent()
{
    return layerMgr ? &layerMgr->GetWorkspaceExtent() : nullptr;
}

void Design::ClearUndoHistory()
{
    if (model::UndoRecorder* undo = netMgr ? netMgr->GetUndoRecorder() : nullptr)
        undo->Clear();
}

// No net manager or no recorder means that no replay can be running, hence false.
bool Design::IsUndoReplaying()
{
    const model::UndoRecorder* undo = netMgr ? netMgr->GetUndoRecorder() : nullptr;
    return undo && undo->IsReplaying();
}

model::ChangeRecorder* Design::GetChangeRecorder()
{
    return ecoMgr;
}

model::RoomObserver* Design::GetRoomObserver()
{
    return observerMgr.get();
}

model::RuleRecalculation* Design::GetRuleRecalculation()
{
    return rulesMgr;
}

model::SelectionLinks* Design::GetSelectTool()
{
    // A cross-cast from the tool to its selection interface: null if no select tool is set or the
    // tool does not implement that interface.
    return dynamic_cast<model::SelectionLinks*>(selectTool);
}

model::NetLinks* Design::GetNetLinks()
{
    return netMgr;
}

// Takes application units, the unit the constructor stores. The layer manager's own extent is not
// touched.
void Design::SetWorkspaceSize(int width, int height)
{
    workspaceWidth = width;
    workspaceHeight = height;
}

// The design's drawing bracket, opened by what changes the design with no view at hand (a
// style merged in the text-style dialog, a change file imported from the frame): it draws
// on the active port.
bool Design::BeginDraw()
{
    // Brackets are stacked, so calls may nest. Only an open one stays on the stack: after a true
    // result the caller owes one EndDraw, after a false one none.
    drawingBrackets.emplace(ContextMgr::GetActivePort());
    if (drawingBrackets.top().IsOpen())
        return true;
    drawingBrackets.pop();
    return false;
}

void Design::EndDraw()
{
    // Ends the innermost bracket by destroying it; with none open the call does nothing.
    if (!drawingBrackets.empty())
        drawingBrackets.pop();
}

int Design::GetMarkerSize(int index) const
{
    if (!GEN_CHECK(index >= 0 && index < kMarkerCount))
        return 0;
    return markerSizes[static_cast<std::size_t>(index)];
}

int Design::GetPathName(char* buf, int len) const
{
    return CopyOut(GetPathName(), buf, len);
}

CString Design::GetPathNameString() const
{
    return CString(GetPathName());
}

int Design::GetShortPathName(char* buf, int len) const
{
    return CopyOut(AFilenameString(GetPathName().c_str()).GetShortPath().str(), buf, len);
}

int Design::CountViews() const
{
    return static_cast<int>(GetViews().size());
}

// Switches tools and returns the previous one, which is not deleted, so the caller can put it
// back. Choosing the select tool resets it even if it was current already; it hears
// StopBeingCurrent only when another tool takes over. The comparison needs the old pointer, so the
// member is overwritten last.
Tool* Design::SetCurrentTool(Tool* tool, int toolId)
{
    GEN_CHECK(tool != nullptr);
    GEN_CHECK(toolId > 0);
    Tool* previous = currentTool;
    if (tool && tool == selectTool)
        selectTool->Reset();
    else if (previous && previous == selectTool)
        selectTool->StopBeingCurrent();
    currentTool = tool;
    currentToolId = toolId;
    return previous;
}

bool Design::IsCurrentToolBusy() const
{
    return currentTool && currentTool->IsActive();
}

// Looks the tool's state up in the table: 12 tracks, 13 does not. A state above the table's end is
// reported and counts as tracking, and a negative one as not tracking, so neither is used as an
// index.
bool Design::IsCurrentToolTracking() const
{
    if (!GEN_CHECK(currentTool != nullptr))
        return false;
    const int state = currentTool->GetState();
    if (!GEN_CHECK(state <= Tool::kMaxState))
        return true;
    return state >= 0 && kTrackingStates[state];
}

// Keeps an origin only while a macro is being recorded. Any other call drops the old one, which
// turns RecordRelativeCoordinates into a no-op. Because the state is tested first, a null point is
// reported only during recording.
void Design::SetRelativeOrigin(const GenPoint* pt)
{
    if (GetMacroRecorderState() != kMacroRecording || !GEN_CHECK(pt != nullptr)) {
        relativeOriginSet = false;
        return;
    }
    relativeOrigin = *pt;
    relativeOriginSet = true;
}

bool Design::RecordRelativeCoordinates(const GenPoint* pt)
{
    if (!relativeOriginSet || !GEN_CHECK(pt != nullptr))
        return false;
    char x[kCoordinateSize];
    char y[kCoordinateSize];
    // Distances are signed and always taken from the stored origin, which does not move along.
    // Origin (100, 200) and point (150, 180) give 50 and -20 application units.
    FormatLength(pt->x - relativeOrigin.x, x, sizeof x, kUnitApp, true);
    FormatLength(pt->y - relativeOrigin.y, y, sizeof y, kUnitApp, true);
    if (!MacroBeginCommand(Text(kMacroRelativeCoordinates).c_str()))
        return false;
    MacroWriteArgument(Text(kMacroArgumentX).c_str(), x);
    MacroWriteArgument(Text(kMacroArgumentY).c_str(), y);
    return MacroEndCommand();
}

CString Design::GetGuidString()
{
    // Renewal waits until someone asks, so many edits cost one new GUID. NewGuid clears the
    // pending flag, and further calls return the same value until the next SetModified.
    if (IsModified() && guidRenewalPending && guidRenewalEnabled)
        NewGuid();
    // The value of memory never written stands for no identity.
    return platform::GuidToString(guid == kUnsetGuidPattern ? platform::Guid{} : guid);
}

void Design::NewGuid()
{
    guid = platform::CreateGuid();
    guidRenewalPending = false;
}

// Missing, empty or unreadable text gives the design a fresh identity. Text that parses leaves the
// pending flag alone, so a modified design may still be renewed at the next query.
void Design::SetGuidFromString(const char* text)
{
    if (!text || !*text || !platform::GuidFromString(text, &guid))
        NewGuid();
}

bool Design::HasObjectsOfKinds(const int* kinds)
{
    if (!GEN_CHECK(kinds != nullptr) || !GEN_CHECK(layerMgr != nullptr))
        return false;
    auto isWanted = [kinds](const DrawObj& obj) {
        for (const int* kind = kinds; *kind; ++kind)
            if (obj.kind == *kind)
                return true;
        return false;
    };
    // The caller owns the iterator. First and Next fill item and return false at the end; the
    // search stops at the first layer with a match, and layers without a locator are passed over.
    std::unique_ptr<VaskoLayerIterator> layers = layerMgr->CreateLayerIterator();
    void* item = nullptr;
    for (bool more = layers->First(&item); more; more = layers->Next(&item)) {
        const Layer* layer = static_cast<const Layer*>(item);
        if (!GEN_CHECK(layer->locator != nullptr))
            continue;
        if (layer->locator->AnyObject(isWanted))
            return true;
    }
    return false;
}

bool Design::HasDocumentObjects()
{
    return HasObjectsOfKinds(kDocumentObjectKinds);
}

bool Design::HasPictureObjects()
{
    return HasObjectsOfKinds(kPictureObjectKinds);
}

bool Design::HasPlacedPictures()
{
    return HasObjectsOfKinds(kPlacedPictureKinds);
}

bool Design::WriteTitleFields(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr))
        return false;
    // The title record keeps its place in the file; the values live in the field
    // manager's record that follows it.
    bool written = store->BeginRecord(VaskoObj::kRecordDesignTitle);
    // Stops at the first failed write, and the chain below then skips the flag and the record's
    // end too. The order, five strings and one byte, is the one ReadTitleFields expects.
    for (int i = 0; written && i < kTitleStringCount; ++i)
        written = store->WriteString("");
    written = written && store->WriteByte(titleFlag ? 1 : 0) && store->EndRecord();
    fieldMgr.Write(store);
    return written;
}

// Accepts records of different length: strings and flag are each read only if the record still
// holds data. The field manager's record is read last, after the title strings have been imported.
bool Design::ReadTitleFields(FileObj* store)
{
    if (!GEN_CHECK(store != nullptr) || !store->ReadRecord(VaskoObj::kRecordDesignTitle))
        return false;
    // Stands if the record ends before the flag byte.
    titleFlag = true;
    if (store->MoreInRecord()) {
        for (int position = 0; position < kTitleStringCount; ++position) {
            char value[kTitleStringSize];
            // A negative result marks a string that could not be read; its field keeps its value
            // and the loop goes on.
            if (store->ReadString(value, sizeof value) >= 0)
                fieldMgr.ImportTitleField(position, value);
        }
    }
    if (store->MoreInRecord()) {
        char flag = 0;
        if (!store->ReadByte(&flag))
            return false;
        titleFlag = flag != 0;
    }
    // A different record here belongs to whatever follows, so it is only peeked at and left for
    // the next reader.
    if (store->PeekRecordType() != FieldMgr::kRecordType)
        return true;
    return store->ReadRecord(FieldMgr::kRecordType) && fieldMgr.Read(store);
}

bool Design::WriteTitleFieldsReport(RptWritr* writer)
{
    if (!GEN_CHECK(writer != nullptr) || !writer->WriteString(kReportTitleFields))
        return false;
    writer->indent += kReportIndentStep;
    const bool reported = fieldMgr.WriteReport(writer);
    // Put back even after a failed report, so the writer's later output keeps its level.
    writer->indent -= kReportIndentStep;
    return reported && writer->WriteString(kReportCloseItem);
}

void Design::SetFieldValue(const char* text, int fieldId)
{
    // The field manager takes the id before the text, the reverse of this method's order.
    if (GEN_CHECK(text != nullptr))
        fieldMgr.SetFieldValue(fieldId, text, 0);
}

bool Design::WriteSetMgrObjects(FileObj* store, SetMgr* manager, short count)
{
    // The count comes from the caller and is written ahead of the objects, so it has to match the
    // number of non-null members. An empty record closes the list.
    if (!GEN_CHECK(store != nullptr) || !GEN_CHECK(manager != nullptr) || !store->WriteCountRecord(count))
        return false;
    std::unique_ptr<VaskoIterArray> members = manager->CreateIterator();
    if (!GEN_CHECK(members != nullptr))
        return false;
    void* item = nullptr;
    for (bool more = members->First(&item); more; more = members->Next(&item))
        if (item && !static_cast<SetObj*>(item)->Write(store))
            return false;
    return store->WriteEmptyRecord();
}

bool Design::OpenDesignFile(const char* path, DesignFile** file, FileHeader* header, char kind0, char kind1)
{
    // The leading :: selects the free function; without it this method would call itself without
    // end.
    return ::OpenDesignFile(path, file, header, kind0, kind1);
}

void Design::SetFileHeader(const FileHeader* header)
{
    if (GEN_CHECK(header != nullptr))
        fileHeader = *header;
}

bool Design::LoadDesignConfig(const char* path)
{
    if (!GEN_CHECK(path != nullptr))
        return false;
    RuxodCfg config(1);
    return config.Load(path);
}

Vasko3Font* Design::CreateDefaultFont()
{
    // The cast is unchecked, so the font service has to deliver a Vasko3Font. The caller owns the
    // result.
    return static_cast<Vasko3Font*>(docs::CreateDefaultFont());
}

// Adds a style that carries two fonts, the TrueType one and the default stroke font. If either
// cannot be made, or the TrueType one cannot be defined, the user sees the out-of-memory message.
bool Design::CreateTrueTypeTextStyle()
{
    auto makeTrueType = docs::GetFontServices().makeTrueTypeFont;
    std::unique_ptr<VaskoFont> trueType(makeTrueType ? makeTrueType() : nullptr);
    std::unique_ptr<Vasko3Font> stroke(CreateDefaultFont());
    if (!trueType ||
        !trueType->Define(TextStyle::kTrueTypeFace, VaskoFont::kWindowsFont, TextStyle::kTrueTypeHeight,
                          TextStyle::kTrueTypeStrokeWidth, VaskoFont::kNormalWeight, 0) ||
        !stroke) {
        ErrorBox(kButtonsOk, kMessageNoMemory, nullptr);
        return false;
    }
    // Declared as the base type because AddStyleUnique takes the address of a StyleObj pointer,
    // hence the cast for Init. Once added, the style belongs to the manager; before that, a
    // failure deletes it here.
    StyleObj* style = new (std::nothrow) TextStyle(textStyleMgr.GetFreeId());
    if (!style)
        return false;
    const std::string name = Text(kTextTrueTypeStyleName, StyleObj::kMaxNameLength);
    const std::string description = Text(kTextTrueTypeStyleDescription, kTrueTypeDescriptionLength);
    if (!static_cast<TextStyle*>(style)->Init(name.c_str(), description.c_str(), trueType.get(), stroke.get(), true,
                                              true) ||
        !textStyleMgr.AddStyleUnique(&style)) {
        delete style;
        return false;
    }
    return true;
}
