/*
 * Turns design changes into event objects, posts them to the observer manager of the active rules
 * design and, while recording is on, keeps separate copies in m_events for writing out as text.
 * The typed Record calls share one template, which obeys the two switches m_changeEvents and
 * m_recording. Saving goes from ExportEcoFile or SaveEcoFile through a dialog to WriteEcoFile,
 * which adds a block of header, note and records to the target file. The manager owns what is in
 * m_events but gives up an event once it is posted. Keyword lookups need InitKeywords first, and
 * the clock and version text are shared by all managers.
 */
#include "cmn/rules/EcoMgr.h"

#include "cmn/core/FileObj.h"
#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/WinUtil.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/rules/EcoEvent.h"
#include "cmn/rules/ObserverMgr.h"
#include "cmn/rules/RulesDesign.h"
#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "gen/GenStr.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace {

constexpr int kKeywordBufferSize = 80;
// The extra character holds the terminating null, so a path of exactly kMaxPathLength characters
// still fits; the note buffer is sized the same way.
constexpr int kPathBufferSize = EcoMgr::kMaxPathLength + 1;
constexpr int kNoteBufferSize = EcoMgr::kMaxNoteLength + 1;
constexpr int kHeaderTextSize = 50;

// String ids of the texts the manager uses.
constexpr int kProgramNameId = 2400;
constexpr int kVersionId = 2401;
constexpr int kHeaderTitleId = 2402;
constexpr int kUntitledId = 2006;
constexpr int kScratchFileId = 2375;
constexpr int kStopRecordingWarning = 5209;
constexpr int kExportWarning = 5235;
constexpr int kWriteFailedError = 5396;

// The design type picks the ending of the default file in MakeDefaultEcoPath: 0 gives ".ECO" and 1
// gives ".WAS". Other types are refused there.
constexpr int kEcoDesignType = 0;
constexpr int kWasIsDesignType = 1;

// The size counts the terminating null. A text that cannot be loaded comes back as an empty
// string, so a header built from it loses that part but is still written.
CString LoadText(int id, int size)
{
    std::string buffer(static_cast<std::size_t>(size), '\0');
    if (!GEN_CHECK(LoadResourceString(id, buffer.data(), size)))
        return CString();
    // Going through c_str() ends the text at its first null; the string itself is always size
    // characters long, padded with nulls.
    return CString(buffer.c_str());
}

EcoMgr::Clock& InstalledClock()
{
    // A static inside the function is built at first use, so SetClock works even when called while
    // other global objects are still being constructed.
    static EcoMgr::Clock clock;
    return clock;
}

std::string& InstalledVersionText()
{
    static std::string text;
    return text;
}

std::tm LocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // A failed conversion leaves no fields to rely on, so all are zeroed; the stamp then reads
    // "Sun Jan  0 00:00:00 1900".
    if (!localtime_r(&now, &local))
        local = std::tm {};
    return local;
}

// The time as the C library's ctime writes it, without its line feed:
// "Www Mmm dd hh:mm:ss yyyy" with the day padded by a blank.
std::string TimeStamp()
{
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const EcoMgr::Clock& clock = InstalledClock();
    // An empty clock, the state before SetClock is called, falls back to the local time. Passing
    // an empty one to SetClock brings that back.
    const std::tm t = clock ? clock() : LocalTimeNow();
    const auto pick = [](const char* const* names, int index, int count) {
        return index >= 0 && index < count ? names[index] : "???";
    };
    char stamp[64] = "";
    // The month and day have no blank between them because %3d supplies it: day 5 gives "Jan  5"
    // and day 15 gives "Jan 15". The year field counts from 1900, so 100 prints as 2000.
    std::snprintf(stamp, sizeof stamp, "%s %s%3d %02d:%02d:%02d %d", pick(kDays, t.tm_wday, 7),
                  pick(kMonths, t.tm_mon, 12), t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return stamp;
}

// The program's name and version.
std::string VersionText()
{
    // An installed text replaces both name and version here; an empty one means the resource texts
    // are used.
    if (!InstalledVersionText().empty())
        return InstalledVersionText();
    return LoadText(kProgramNameId, kHeaderTextSize).str() + ' ' + LoadText(kVersionId, kHeaderTextSize).str();
}

}  // namespace

EcoMgr::EcoMgr() = default;

void EcoMgr::SetClock(Clock clock)
{
    InstalledClock() = std::move(clock);
}

void EcoMgr::SetVersionText(const std::string& text)
{
    InstalledVersionText() = text;
}

// Events go first because the manager is their only remaining owner. The scratch file that
// WriteToFileAndOpen may have left is removed too, so it does not outlive the manager.
EcoMgr::~EcoMgr()
{
    DeleteAllEvents();
    m_keywords.reset();
    const std::string scratch = ScratchEcoPath();
    if (!scratch.empty())
        platform::RemoveFile(scratch.c_str());
}

// ---- switches and the ECO list

void EcoMgr::EnableChangeEvents(bool on)
{
    m_changeEvents = on;
}

// Only switching off with events still in the list asks the user, and only if askToSave is set;
// any answer but OK leaves recording on. The events stay in the list either way. Callers that must
// know the outcome have to look at the switch, since nothing is returned.
void EcoMgr::SetRecording(bool on, bool askToSave)
{
    if (m_recording && !on && !m_events.empty() && askToSave &&
        WarningBox(kButtonsOkCancel, kStopRecordingWarning, nullptr) != kAnswerOkYes)
        return;
    // Setting the state it already has must not mark the design as modified.
    if (on == m_recording)
        return;
    m_recording = on;
    if (DesignContext* design = DesignContext::GetActive())
        design->SetModified();
}

// On success the list owns the event and DeleteAllEvents will delete it. On false the caller still
// owns it and must free it, as KeepEvent and RecordEvents do.
bool EcoMgr::AppendEvent(EcoEvent* event)
{
    if (!GEN_CHECK(event != nullptr))
        return false;
    try {
        // If the vector cannot grow, push_back leaves it unchanged, so catching the exception
        // loses no earlier event.
        m_events.push_back(event);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Takes the event out without deleting it, so ownership returns to the caller. The match is by
// address, so an equal event stored as another object is not found.
bool EcoMgr::RemoveEvent(EcoEvent* event)
{
    if (!GEN_CHECK(event != nullptr) || !GEN_CHECK(!m_events.empty()))
        return false;
    const auto found = std::find(m_events.begin(), m_events.end(), event);
    if (found == m_events.end())
        return false;
    m_events.erase(found);
    return true;
}

void EcoMgr::DeleteAllEvents()
{
    for (EcoEvent* event : m_events)
        delete event;
    m_events.clear();
}

// ---- recording

void EcoMgr::Post(EcoEvent* event)
{
    rules::RulesDesign* design = rules::RulesDesign::GetActive();
    ObserverMgr* observers = design ? design->GetObserverMgr() : nullptr;
    if (!GEN_CHECK(observers != nullptr)) {
        delete event;
        return;
    }
    observers->PostEvent(event);
}

// Takes ownership of the event. It ends up in the list or is deleted, so a false answer leaves the
// caller nothing to free.
bool EcoMgr::KeepEvent(EcoEvent* event, bool undo)
{
    if (!AppendEvent(event)) {
        delete event;
        return false;
    }
    if (!undo)
        return true;
    if (RegisterUndo(event))
        return true;
    // The event must leave the list before it is deleted, or m_events would keep a dangling
    // pointer that a later write or DeleteAllEvents would use.
    RemoveEvent(event);
    delete event;
    return false;
}

// Posts one event of the class while the change events are on and keeps a second,
// separate one while recording is on too.
template <typename Event, typename... Args>
bool EcoMgr::Record(bool undo, const Args&... args)
{
    // With the change events off nothing is made, whatever the recording switch says, and the
    // answer is true so that callers do not take it for a failure.
    if (!m_changeEvents)
        return true;
    std::unique_ptr<Event> posted(new (std::nothrow) Event);
    if (!posted || !posted->Init(args...))
        return false;
    // From here the posted event is out of reach. If making the kept one fails below, the answer
    // is false although the observers' side has already been given its event.
    Post(posted.release());
    if (!m_recording)
        return true;
    std::unique_ptr<Event> kept(new (std::nothrow) Event);
    if (!kept || !kept->Init(args...))
        return false;
    return KeepEvent(kept.release(), undo);
}

bool EcoMgr::RecordWasIs(const char* oldName, const char* newName, bool undo)
{
    // Names that differ only in case count as unchanged: "u1" to "U1" answers true without an
    // event. A null name skips this test and is left to the event's Init.
    if (oldName && newName && GenStrCompareNoCase(oldName, newName) == 0)
        return true;
    return Record<WasIsEvent>(undo, oldName, newName);
}

bool EcoMgr::RecordGateSwap(const char* first, int firstGate, const char* second, int secondGate, bool undo)
{
    GEN_CHECK(first != nullptr && second != nullptr);
    GEN_CHECK(firstGate >= 0 && secondGate >= 0);
    return Record<GateSwapEvent>(undo, first, firstGate, second, secondGate);
}

bool EcoMgr::RecordPinSwap(const char* comp1, const char* pin1, const char* comp2, const char* pin2, bool undo)
{
    GEN_CHECK(comp1 && pin1 && comp2 && pin2);
    return Record<PinSwapEvent>(undo, comp1, pin1, comp2, pin2);
}

bool EcoMgr::RecordNetRename(const char* oldNet, const char* newNet, bool undo)
{
    return Record<NetRenameEvent>(undo, oldNet, newNet);
}

bool EcoMgr::RecordNetAdd(const char* net, bool undo)
{
    return Record<NetAddEvent>(undo, net);
}

bool EcoMgr::RecordNetDelete(const char* net, bool undo)
{
    return Record<NetDeleteEvent>(undo, net);
}

bool EcoMgr::RecordNetNodeAdd(const char* net, const char* comp, const char* pin, bool undo)
{
    return Record<NetNodeAddEvent>(undo, net, comp, pin);
}

bool EcoMgr::RecordNetNodeDelete(const char* net, const char* comp, const char* pin, bool undo)
{
    return Record<NetNodeDeleteEvent>(undo, net, comp, pin);
}

bool EcoMgr::RecordNetSplit(const char* net, VaskoCollection* netNames, bool undo)
{
    return Record<NetSplitEvent>(undo, net, netNames);
}

bool EcoMgr::RecordNetMerge(const char* first, const char* second, bool undo)
{
    return Record<NetMergeEvent>(undo, first, second);
}

bool EcoMgr::RecordDesignAttrAdd(const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    // The design has no name of its own, so a null stands where the component and net versions
    // pass theirs. The casts fix the types the template deduces: a plain int and a const char
    // pointer.
    return Record<AttrAddEvent>(undo, static_cast<int>(kEcoDesign), static_cast<const char*>(nullptr), attr);
}

bool EcoMgr::RecordDesignAttrModify(const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<AttrModifyEvent>(undo, static_cast<int>(kEcoDesign), static_cast<const char*>(nullptr), attr);
}

bool EcoMgr::RecordDesignAttrDelete(const char* attrName, bool undo)
{
    return Record<AttrDeleteEvent>(undo, static_cast<int>(kEcoDesign), static_cast<const char*>(nullptr), attrName);
}

bool EcoMgr::RecordCompAdd(const char* first, const char* second, const char* third, bool undo)
{
    return Record<CompAddEvent>(undo, first, second, third);
}

bool EcoMgr::RecordCompDelete(const char* comp, bool undo)
{
    return Record<CompDeleteEvent>(undo, comp);
}

bool EcoMgr::RecordCompReplace(const char* first, const char* second, const char* third, bool undo)
{
    return Record<CompReplaceEvent>(undo, first, second, third);
}

bool EcoMgr::RecordCompAttrAdd(const char* comp, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    // Component, net and design attributes share the same event classes; the kind in the first
    // argument tells them apart. Net classes and class pairs have event classes of their own.
    return Record<AttrAddEvent>(undo, static_cast<int>(kEcoComponent), comp, attr);
}

bool EcoMgr::RecordCompAttrModify(const char* comp, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<AttrModifyEvent>(undo, static_cast<int>(kEcoComponent), comp, attr);
}

bool EcoMgr::RecordCompAttrDelete(const char* comp, const char* attrName, bool undo)
{
    return Record<AttrDeleteEvent>(undo, static_cast<int>(kEcoComponent), comp, attrName);
}

bool EcoMgr::RecordNetAttrAdd(const char* net, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<AttrAddEvent>(undo, static_cast<int>(kEcoNet), net, attr);
}

bool EcoMgr::RecordNetAttrModify(const char* net, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<AttrModifyEvent>(undo, static_cast<int>(kEcoNet), net, attr);
}

bool EcoMgr::RecordNetAttrDelete(const char* net, const char* attrName, bool undo)
{
    return Record<AttrDeleteEvent>(undo, static_cast<int>(kEcoNet), net, attrName);
}

bool EcoMgr::RecordNetClassAdd(const char* netClass, bool undo)
{
    return Record<NetClassAddEvent>(undo, netClass);
}

bool EcoMgr::RecordNetClassDelete(const char* netClass, bool undo)
{
    return Record<NetClassDeleteEvent>(undo, netClass);
}

bool EcoMgr::RecordNetClassRename(const char* oldName, const char* newName, bool undo)
{
    return Record<NetClassRenameEvent>(undo, oldName, newName);
}

bool EcoMgr::RecordNetClassAttrAdd(const char* netClass, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<NetClassAttrAddEvent>(undo, netClass, attr);
}

bool EcoMgr::RecordNetClassAttrModify(const char* netClass, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<NetClassAttrModifyEvent>(undo, netClass, attr);
}

bool EcoMgr::RecordNetClassAttrDelete(const char* netClass, const char* attrName, bool undo)
{
    return Record<NetClassAttrDeleteEvent>(undo, netClass, attrName);
}

bool EcoMgr::RecordNetClassNetAdd(const char* netClass, const char* net, bool undo)
{
    return Record<NetClassNetAddEvent>(undo, netClass, net);
}

bool EcoMgr::RecordNetClassNetDelete(const char* netClass, const char* net, bool undo)
{
    return Record<NetClassNetDeleteEvent>(undo, netClass, net);
}

bool EcoMgr::RecordClassToClassAdd(const char* first, const char* second, bool undo)
{
    return Record<ClassToClassAddEvent>(undo, first, second);
}

bool EcoMgr::RecordClassToClassDelete(const char* first, const char* second, bool undo)
{
    return Record<ClassToClassDeleteEvent>(undo, first, second);
}

bool EcoMgr::RecordClassToClassAttrAdd(const char* first, const char* second, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<ClassToClassAttrAddEvent>(undo, first, second, attr);
}

bool EcoMgr::RecordClassToClassAttrModify(const char* first, const char* second, const Attr* attr, bool undo)
{
    GEN_CHECK(attr != nullptr);
    return Record<ClassToClassAttrModifyEvent>(undo, first, second, attr);
}

bool EcoMgr::RecordClassToClassAttrDelete(const char* first, const char* second, const char* attrName, bool undo)
{
    return Record<ClassToClassAttrDeleteEvent>(undo, first, second, attrName);
}

// The clones are taken before the events are posted: an observer manager that is
// switched off deletes what it is handed at once.
bool EcoMgr::RecordEvents(const std::vector<EcoEvent*>& events)
{
    GEN_CHECK(!events.empty());
    GEN_CHECK(std::find(events.begin(), events.end(), nullptr) == events.end());
    bool kept = true;
    if (m_changeEvents && m_recording) {
        for (const EcoEvent* event : events) {
            EcoEvent* copy = event ? event->Clone() : nullptr;
            // The first event that cannot be cloned or appended ends the copying and makes the
            // answer false; posting still goes through the whole vector below. Deleting a null
            // copy does nothing.
            if (!copy || !AppendEvent(copy)) {
                delete copy;
                kept = false;
                break;
            }
        }
    }
    for (EcoEvent* event : events) {
        if (m_changeEvents && event)
            Post(event);
        else
            delete event;
    }
    return kept;
}

// ---- keywords

bool EcoMgr::InitKeywords()
{
    m_keywords = std::make_unique<SetMgr>();
    m_keywords->InitDefault(true);
    for (int id = 0; id < kKeywordCount; ++id) {
        char text[kKeywordBufferSize] = "";
        bool added = false;
        // A keyword ends at the first blank of a record, so a text with a blank (or an
        // empty one) could never be found.
        if (LoadResourceString(kKeywordStringIds[static_cast<std::size_t>(id)], text, sizeof text) && *text &&
            std::strpbrk(text, " \t\r\n") == nullptr) {
            auto entry = std::make_unique<SetObj>(static_cast<short>(id));
            // Names are stored in upper case and FindKeyword raises its argument too, which makes
            // the lookup independent of case. Both sides have to keep doing this.
            added = entry->SetName(GenStrToUpper(text)) && m_keywords->Add(entry.get());
            // The table owns the entry only once Add has succeeded; until then the unique_ptr
            // frees it on failure.
            if (added)
                (void)entry.release();
        }
        if (!added) {
            m_keywords = std::make_unique<SetMgr>();
            m_keywords->InitDefault(true);
            return false;
        }
    }
    return true;
}

int EcoMgr::FindKeyword(const char* keyword)
{
    if (!m_keywords || !keyword)
        return -1;
    // The conversion works in place, so it is done on a copy and the caller's text stays as it
    // was.
    std::string upper(keyword);
    GenStrToUpper(upper.data());
    return m_keywords->GetIdByName(upper.c_str());
}

CString EcoMgr::GetKeyword(int recordId) const
{
    if (!m_keywords || recordId < 0 || recordId >= kKeywordCount)
        return CString();
    // The table's own name reader cuts names to a net name's length; keywords are longer.
    const SetObj* entry = m_keywords->GetById(static_cast<short>(recordId));
    return entry && entry->GetNameText() ? CString(entry->GetNameText()) : CString();
}

// ---- design-file state

bool EcoMgr::WriteState(FileObj* file) const
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    return file->BeginRecord(kStateRecord) && file->WriteByte(m_recording ? 1 : 0) && file->EndRecord();
}

bool EcoMgr::ReadState(FileObj* file)
{
    if (!GEN_CHECK(file != nullptr))
        return false;
    char recording = 0;
    if (!file->ReadRecord(kStateRecord) || !file->ReadByte(&recording))
        return false;
    // Goes through SetRecording rather than setting the flag, so a file that says "off" still asks
    // before stopping a recording that holds events. The answer below is true even if the user
    // declines, since the record itself was read.
    SetRecording(recording != 0, true);
    return true;
}

// ---- ECO files

std::string EcoMgr::ScratchEcoPath()
{
    const std::string folder = platform::RuntimeFolder();
    char name[kPathBufferSize] = "";
    if (folder.empty() || !LoadResourceString(kScratchFileId, name, sizeof name) || !*name)
        return std::string();
    return folder + '/' + name;
}

bool EcoMgr::WriteEcoFile(const char* path, const char* note)
{
    if (!GEN_CHECK(path != nullptr) || !GEN_CHECK(note != nullptr))
        return false;
    // With no events the target is not touched, so no block with a header alone is ever added.
    if (m_events.empty())
        return true;

    char designPath[kPathBufferSize] = "";
    DesignContext* design = DesignContext::GetActive();
    // A design without a path, or no design at all, is shown in the header under the untitled text
    // instead.
    if (!design || design->GetPathName(designPath, sizeof designPath) <= 0) {
        if (!GEN_CHECK(LoadResourceString(kUntitledId, designPath, sizeof designPath)))
            return false;
    }

    // The block is appended to a copy of the file that then takes its place, so that
    // a failed write leaves the file as it was, with its records whole.
    platform::ReplacementFile replacement;
    if (!replacement.Create(path) || !replacement.CopyTarget()) {
        // The error is put into errno because SaveEcoFile builds its message from there.
        errno = replacement.Error();
        return false;
    }
    std::FILE* file = replacement.Stream();

    std::string block = "; " + VersionText() + ' ' + LoadText(kHeaderTitleId, kHeaderTextSize).str() + ' ' +
                        LoadText(kVersionId, kHeaderTextSize).str() + " [" + designPath + "]--" + TimeStamp() + '\n';
    if (*note) {
        block += "; --------\n; ";
        // Every line of the note must start with "; " like the header, so the prefix is repeated
        // after each line feed. The note "a", line feed, "b" becomes the lines "; --------", "; a"
        // and "; b".
        for (const char* c = note; *c; ++c) {
            block += *c;
            if (*c == '\n')
                block += "; ";
        }
        block += '\n';
    }

    bool written = rules::WriteEcoText(file, block);
    for (const EcoEvent* event : m_events) {
        if (!written)
            break;
        written = event->WriteEcoRecord(file);
    }
    // A record that refuses its event ends the block; the records before it are kept.
    // A failed write keeps nothing of the block.
    if (!replacement.Commit()) {
        errno = replacement.Error();
        return false;
    }
    // Can be false although the commit succeeded, namely when a record refused its event; the file
    // then holds the block up to that record.
    return written;
}

bool EcoMgr::MakeDefaultEcoPath(const char* designPath)
{
    GEN_CHECK(m_ecoPath.IsEmpty());
    if (!GEN_CHECK(designPath != nullptr))
        return false;
    char name[kPathBufferSize] = "";
    if (!GenFileGetName(designPath, name, sizeof name))
        return false;

    DesignContext* design = DesignContext::GetActive();
    // Without an active design the type counts as 0, so the path gets ".ECO". An unknown type
    // returns before m_ecoPath is changed.
    const int type = design ? design->GetDesignType() : kEcoDesignType;
    if (!GEN_CHECK(type == kEcoDesignType || type == kWasIsDesignType))
        return false;

    char drive[kPathBufferSize] = "";
    char dir[kPathBufferSize] = "";
    CString path;
    if (GenFileGetDrive(designPath, drive, sizeof drive))
        path += drive;
    if (GenFileGetDir(designPath, dir, sizeof dir)) {
        path += dir;
        // The folder keeps the separator its path is written with.
        const char separator = std::strchr(dir, '\\') == nullptr && std::strchr(dir, '/') != nullptr ? '/' : '\\';
        // Adds a separator only where one is lacking: "/work" and "/work/" with the name "board"
        // both give "/work/board.ECO".
        if (path.IsEmpty() || path[path.GetLength() - 1] != separator)
            path += separator;
    }
    path += name;
    path += type == kEcoDesignType ? ".ECO" : ".WAS";
    m_ecoPath = path;
    return true;
}

// A cancelled save dialog writes nothing and answers false: the caller must not take
// the events for saved, and the undo history stays, since nothing was made final.
bool EcoMgr::SaveEcoFile(const char* designPath)
{
    if (m_events.empty())
        return true;
    // The default is worked out only while no path is set, so a path chosen in an earlier save is
    // offered again.
    if (m_ecoPath.IsEmpty() && !MakeDefaultEcoPath(designPath))
        return false;

    char path[kPathBufferSize] = "";
    char note[kNoteBufferSize] = "";
    GenStrCopy(path, m_ecoPath.GetString(), sizeof path);
    rules::EcoDialogs* dialogs = rules::EcoDialogs::Get();
    // The dialog gets both buffers with their sizes and works on them in place; the path starts as
    // the current one and the note starts empty.
    if (!dialogs || !dialogs->RunSaveDialog(*this, path, sizeof path, note, sizeof note))
        return false;
    m_ecoPath = path;
    // Cleared first so that an error left by some earlier call is not reported as the cause of
    // this one. A failure that sets no errno, such as a refused record, is reported as EINVAL.
    errno = 0;
    if (!WriteEcoFile(path, note)) {
        const int error = errno != 0 ? errno : EINVAL;
        ErrorBox(kButtonsOk, kWriteFailedError, nullptr, path, platform::ErrorText(error).c_str());
        return false;
    }
    // Reached only after a complete write. The events stay in m_events; emptying the list is left
    // to ExportEcoFile.
    if (DesignContext* design = DesignContext::GetActive())
        design->ClearUndoHistory();
    return true;
}

bool EcoMgr::ExportEcoFile()
{
    GEN_CHECK(!m_events.empty());
    rules::EcoDialogs* dialogs = rules::EcoDialogs::Get();
    if (!dialogs || !dialogs->RunExportDialog(*this))
        return false;
    if (WarningBox(kButtonsOkCancel, kExportWarning, nullptr) != kAnswerOkYes)
        return false;

    char designPath[kPathBufferSize] = "";
    DesignContext* design = DesignContext::GetActive();
    if (!design || design->GetPathName(designPath, sizeof designPath) <= 0) {
        if (!GEN_CHECK(LoadResourceString(kUntitledId, designPath, sizeof designPath)))
            return false;
    }
    // The events are deleted only after a successful save; a cancelled dialog or a failed write
    // keeps them for another try. The order also matters for undo: SaveEcoFile clears the active
    // design's history, to which RegisterUndo handed events, before they are deleted.
    if (!SaveEcoFile(designPath))
        return false;
    DeleteAllEvents();
    return true;
}

bool EcoMgr::WriteToFileAndOpen(const char* path)
{
    // Declared outside the block because path may point into it until the viewer has been started.
    std::string scratch;
    if (!path) {
        scratch = ScratchEcoPath();
        if (!GEN_CHECK(!scratch.empty()))
            return false;
        // WriteEcoFile adds to what the target already holds, so the old scratch file has to go or
        // its earlier blocks would show up in front of the new one.
        platform::RemoveFile(scratch.c_str());
        path = scratch.c_str();
    }
    const bool written = WriteEcoFile(path, "");
    if (written)
        RunViewer(path);
    return written;
}

// Hands the event to the net manager's undo record without giving up the list's ownership. No
// active design or no net manager means false, upon which KeepEvent drops the event again.
bool EcoMgr::RegisterUndo(EcoEvent* event)
{
    DesignContext* design = DesignContext::GetActive();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;
    return GEN_CHECK(nets != nullptr) && nets->RecordUndoEco(0, event);
}
