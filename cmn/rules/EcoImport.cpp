/*
 * Applies a text file of engineering changes to the active design, record by record, and for ECO
 * files marks what was applied in the file itself. ImportCommand asks for the path, suspends
 * recording and picks the ECO or the Was/Is reader by extension. For ECO files, records flow from
 * ReadEcoLine through FindKeyword to ApplyRecord, which passes them to the host, variant or
 * net-class handlers. These check and normalise the arguments, call the matching Apply operation
 * and show a message carrying the line number when it refuses. The first refused ECO record ends
 * the import, but records applied before it stay applied and are commented out.
 */
#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/VaskoSList.h"
#include "cmn/framework/ViewMgr.h"
#include "cmn/model/objects/AttrReg.h"
#include "cmn/model/objects/DesignContext.h"
#include "cmn/model/objects/NetMgr.h"
#include "cmn/model/objects/SetMgr.h"
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/EcoRecordReader.h"
#include "gen/GenAssert.h"
#include "gen/GenFile.h"
#include "gen/GenStr.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

#include <algorithm>

namespace {

// Messages of the import, each with the record's line number among its arguments.
constexpr int kWasIsMissing = 5210;
constexpr int kWasIsRefused = 5211;
constexpr int kNetNameMissing = 5212;
constexpr int kNetRenameRefused = 5213;
constexpr int kUnknownKeyword = 5214;
constexpr int kExtraArgument = 5215;
constexpr int kArgumentMissing = 5220;
constexpr int kNotChangeFile = 5238;
constexpr int kImportDone = 25125;
constexpr int kUnknownTypeName = 55283;

// One more than the longest path, for the terminating null.
constexpr int kPathBufferSize = EcoMgr::kMaxPathLength + 1;

// An argument as a field of `size` characters keeps at most size - 1 of them.
std::string Cut(const std::string& text, std::size_t size)
{
    // A size of 30 keeps 29 characters, the last place standing for the terminator of a fixed
    // field. The size must be at least 1: with 0 the subtraction would wrap and keep the whole
    // text.
    return text.substr(0, size - 1);
}

// The arguments of one record (the tokens after the keyword) and its line number.
class RecordArgs {
public:
    // Keeps a reference to the tokens, not a copy, so the vector must outlive this object.
    RecordArgs(const std::vector<std::string>& tokens, int lineNo) : m_tokens(tokens), m_lineNo(lineNo) {}

    int Line() const { return m_lineNo; }
    // The keyword is not counted, so the vector must hold at least that one token; on an empty
    // vector the subtraction would wrap to a huge count.
    std::size_t Count() const { return m_tokens.size() - 1; }
    // Argument 0 is token 1. The index is not checked, so callers establish the count with Need,
    // NeedFilled or Exactly first.
    const std::string& operator[](std::size_t index) const { return m_tokens[index + 1]; }
    const std::vector<std::string>& Tokens() const { return m_tokens; }

    // At least `count` arguments; otherwise the message with the line number.
    bool Need(std::size_t count, int missingMessage) const
    {
        if (Count() >= count)
            return true;
        ErrorBox(kButtonsOk, missingMessage, nullptr, m_lineNo);
        return false;
    }
    // At least `count` arguments, none of them empty.
    bool NeedFilled(std::size_t count) const
    {
        if (!Need(count, kArgumentMissing))
            return false;
        // Only the first count arguments are tested for emptiness; later ones are left to NoMore
        // or ReadGroup.
        for (std::size_t i = 0; i < count; ++i) {
            if ((*this)[i].empty()) {
                ErrorBox(kButtonsOk, kArgumentMissing, nullptr, m_lineNo);
                return false;
            }
        }
        return true;
    }
    // No argument after the first `count`.
    bool NoMore(std::size_t count) const
    {
        if (Count() <= count)
            return true;
        ErrorBox(kButtonsOk, kExtraArgument, nullptr, m_lineNo);
        return false;
    }
    // Need runs first and stops the expression when it fails, so a wrong count produces a single
    // message.
    bool Exactly(std::size_t count, int missingMessage) const { return Need(count, missingMessage) && NoMore(count); }

private:
    // Refers to the caller's token vector, whose first element is the keyword.
    const std::vector<std::string>& m_tokens;
    int m_lineNo;
};

// The attribute group of a record, as ParseAttributeArgs reads it.
struct AttrGroup {
    // The name is an upper-cased copy and the value a copy in its original case.
    std::string name;
    std::string value;
    // This and the next two point into the record's tokens and are valid only while those live.
    // ParseAttributeArgs sets all three or leaves all three null.
    const std::string* firstText = nullptr;
    const std::string* typeName = nullptr;
    const std::string* secondText = nullptr;

    // The three accessors turn an absent text into a null pointer, which is how the Apply
    // operations are told that the optional part was not given.
    const char* First() const { return firstText ? firstText->c_str() : nullptr; }
    const char* Type() const { return typeName ? typeName->c_str() : nullptr; }
    const char* Second() const { return secondText ? secondText->c_str() : nullptr; }
};

// Converts an argument index into a token index, which is one higher because of the keyword. For a
// component attribute the group starts at argument 1, so parsing starts at token 2. The parse also
// rejects surplus arguments, so callers need no NoMore check of their own.
bool ReadGroup(const RecordArgs& args, std::size_t first, AttrGroup* group)
{
    return EcoMgr::ParseAttributeArgs(args.Line(), args.Tokens(), first + 1, &group->name, &group->value,
                                      &group->firstText, &group->typeName, &group->secondText);
}

// What the message of an apply operation's answer names besides the line number.
enum class Subject { Class, AttrName, Net, OldName, Pair, PairFirst, PairSecond };

// Ties an answer code, which is also the number of the message to show, to the text that message
// names.
struct CodeMessage {
    int code;
    Subject subject;
};

// Each non-zero answer of a class operation needs a row here. A code without one fails the check
// in ShowClassAnswer, and no message box is shown for it there.
constexpr CodeMessage kCodeMessages[] = {
    {55220, Subject::Class},      {55221, Subject::Class},      {55222, Subject::Class},
    {55223, Subject::Class},      {55224, Subject::OldName},    {55225, Subject::OldName},
    {55226, Subject::Class},      {55227, Subject::AttrName},   {55228, Subject::Class},
    {55229, Subject::AttrName},   {55230, Subject::Class},      {55231, Subject::AttrName},
    {55232, Subject::Class},      {55233, Subject::Net},        {55234, Subject::Net},
    {55235, Subject::Class},      {55237, Subject::Net},        {55238, Subject::Pair},
    {55239, Subject::PairFirst},  {55240, Subject::PairSecond}, {55241, Subject::Pair},
    {55242, Subject::PairFirst},  {55243, Subject::PairSecond}, {55244, Subject::Pair},
    {55245, Subject::AttrName},   {55246, Subject::Pair},       {55247, Subject::AttrName},
    {55248, Subject::Pair},       {55249, Subject::AttrName},   {EcoMgr::kNameRefused, Subject::Class},
};

// The texts a net-class or class-to-class record names, for its messages.
struct ClassRecordNames {
    std::string first;   // the class, the old name or the first class
    std::string second;  // the new name, the net or the second class
    std::string attr;    // the attribute name
};

// Shows the message of an apply operation's answer; false for every answer but 0.
bool ShowClassAnswer(int code, const ClassRecordNames& names, int lineNo)
{
    // Zero is the only answer that counts as success.
    if (code == 0)
        return true;
    const auto* found = std::find_if(std::begin(kCodeMessages), std::end(kCodeMessages),
                                     [code](const CodeMessage& m) { return m.code == code; });
    if (!GEN_CHECK(found != std::end(kCodeMessages)))
        return false;
    const char* first = names.first.c_str();
    const char* second = names.second.c_str();
    // The message texts take their arguments by position, so the order in each call is part of the
    // message's contract. An old name is kept in names.first just like a class, which is why both
    // cases share a call.
    switch (found->subject) {
    case Subject::Class:
    case Subject::OldName:
        ErrorBox(kButtonsOk, code, nullptr, first, lineNo);
        break;
    case Subject::AttrName:
        ErrorBox(kButtonsOk, code, nullptr, names.attr.c_str(), lineNo);
        break;
    case Subject::Net:
        ErrorBox(kButtonsOk, code, nullptr, second, lineNo);
        break;
    case Subject::Pair:
        ErrorBox(kButtonsOk, code, nullptr, first, second, lineNo);
        break;
    case Subject::PairFirst:
        // The messages about one class of a pair name the pair first, then the line, then repeat
        // the class concerned. That is why first or second is passed twice.
        ErrorBox(kButtonsOk, code, nullptr, first, second, lineNo, first);
        break;
    case Subject::PairSecond:
        ErrorBox(kButtonsOk, code, nullptr, first, second, lineNo, second);
        break;
    }
    return false;
}

// Copies a record's lines; an applied record becomes a comment, every line of it, so
// that no line of a value that spans lines is read as a record of its own later.
bool CopyRecord(const std::string& raw, bool asComment, std::FILE* target)
{
    // The output is built whole and written with one call, so a single length comparison detects a
    // short write. For example, a raw record of "A", line feed, "B", line feed is written as ";A",
    // line feed, ";B", line feed.
    std::string text;
    for (std::size_t at = 0; at < raw.size();) {
        std::size_t end = raw.find('\n', at);
        // The line feed belongs to its line. A last line without one runs to the end of the text
        // and is copied without adding one.
        end = end == std::string::npos ? raw.size() : end + 1;
        if (asComment)
            text += ';';
        text.append(raw, at, end - at);
        at = end;
    }
    // An empty record writes nothing and still succeeds, because zero bytes were asked for and
    // zero written.
    return std::fwrite(text.data(), 1, text.size(), target) == text.size();
}

// Copies what is left of the source behind the records already copied.
bool CopyRest(std::FILE* source, std::FILE* target)
{
    // Starts at the stream's current position, so it must use the same stream the records were
    // read from.
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, source)) > 0) {
        if (std::fwrite(buffer, 1, read, target) != read)
            return false;
    }
    // A read of zero bytes means either the end or an error; only the error flag tells them apart.
    return !std::ferror(source);
}

}  // namespace

// Holds the path of the last import for the life of the program. It is returned by reference
// because ImportCommand both reads it as the dialog's starting value and assigns the chosen path
// to it.
std::string& EcoMgr::ImportPath()
{
    static std::string path;
    return path;
}

// Checks the pointers and hands the work to the record reader. The line counter belongs to the
// caller, who starts it at 0 and passes the same variable for each record of a file.
bool EcoMgr::ReadEcoLine(std::FILE* file, rules::EcoRecordText* record, int* lineNo)
{
    if (!GEN_CHECK(file != nullptr) || !GEN_CHECK(record != nullptr) || !GEN_CHECK(lineNo != nullptr))
        return false;
    return rules::ReadEcoRecord(file, record, lineNo);
}

// Reads name and value, optionally followed by three more texts, and requires the tokens to end
// there. With first = 1 the vector must have 3 or 6 tokens: 4 or 5 give the message for a missing
// argument, 7 or more the one for an extra argument. The returned pointers refer to elements of
// tokens, so the vector must stay unchanged while they are used.
bool EcoMgr::ParseAttributeArgs(int lineNo, const std::vector<std::string>& tokens, std::size_t first,
                                std::string* name, std::string* value, const std::string** firstText,
                                const std::string** typeName, const std::string** secondText)
{
    *firstText = *typeName = *secondText = nullptr;
    if (tokens.size() < first + 2) {
        ErrorBox(kButtonsOk, kArgumentMissing, nullptr, lineNo);
        return false;
    }
    *name = platform::AsciiUpper(tokens[first]);
    *value = tokens[first + 1];
    std::size_t end = first + 2;
    if (tokens.size() > end) {
        // The optional part comes complete or not at all; one or two of its three texts are
        // refused.
        if (tokens.size() < end + 3) {
            ErrorBox(kButtonsOk, kArgumentMissing, nullptr, lineNo);
            return false;
        }
        // The middle text must be a known type name; -1 is the answer for an unknown one. It is
        // checked here so that a bad type stops the record before any Apply operation runs.
        if (EcoMgr::TypeCodeOf(tokens[end + 1].c_str()) == -1) {
            ErrorBox(kButtonsOk, kUnknownTypeName, nullptr, lineNo);
            return false;
        }
        *firstText = &tokens[end];
        *typeName = &tokens[end + 1];
        *secondText = &tokens[end + 2];
        // Moves past the optional part, so the check below finds surplus tokens in both the short
        // and the long form.
        end += 3;
    }
    if (tokens.size() > end) {
        ErrorBox(kButtonsOk, kExtraArgument, nullptr, lineNo);
        return false;
    }
    return true;
}

// ---- the import command

bool EcoMgr::ImportCommand()
{
    // The dialogs come from a provider that may be absent; without one the command ends before
    // anything changes.
    rules::EcoDialogs* dialogs = rules::EcoDialogs::Get();
    char path[kPathBufferSize] = "";
    // Offers the previous path as the dialog's starting value; the dialog writes the user's choice
    // into the same buffer.
    GenStrCopy(path, ImportPath().c_str(), sizeof path);
    if (!dialogs || !dialogs->RunImportDialog(*this, path, sizeof path))
        return false;
    // The choice is remembered before the import runs, so it is offered again even when the import
    // fails.
    ImportPath() = path;

    char ext[kPathBufferSize] = "";
    // When no extension can be read the buffer is cleared, so neither comparison below matches and
    // the user is told that this is not a change file.
    if (!GenFileGetExt(path, ext, sizeof ext))
        ext[0] = '\0';
    DesignContext* design = DesignContext::GetActive();
    // Remembers whether drawing was really begun, because EndDraw may only answer a BeginDraw that
    // succeeded.
    const bool drawing = design && design->BeginDraw();
    // The applied changes are the file's, not new ones: nothing of them is recorded.
    const bool recording = m_recording;
    // The earlier state is put back below. Any early return added between the two points must
    // restore it too, or later changes would go unrecorded.
    m_recording = false;
    if (platform::AsciiEqualNoCase(ext, ".ECO")) {
        if (ImportEcoFile(path))
            InfoBox(kButtonsOk, kImportDone, nullptr);
    } else if (platform::AsciiEqualNoCase(ext, ".WAS")) {
        if (ImportWasFile(path))
            InfoBox(kButtonsOk, kImportDone, nullptr);
    } else {
        ErrorBox(kButtonsOk, kNotChangeFile, nullptr, platform::ShownPath(path).c_str());
    }
    // Restores the saved value instead of setting true, since recording may have been off before
    // the command.
    m_recording = recording;
    if (drawing)
        design->EndDraw();
    // True means the command was carried out, not that the import succeeded; failures have been
    // reported on the way or are visible only in the absent completion message.
    return true;
}

// The rewritten file is made beside the source and renamed over it only once it is
// complete, so the source is never lost: when anything fails it stays as it was.
bool EcoMgr::ImportEcoFile(const char* path)
{
    // Without a loaded keyword table no record could be recognised, so the import does not start.
    if (!GEN_CHECK(path != nullptr) || !GEN_CHECK(m_keywords && m_keywords->GetCount() > 0))
        return false;
    platform::ReplacementFile rewritten;
    // The replacement is created before the first record is applied. If it cannot be made, the
    // design has not been touched.
    if (!rewritten.Create(path))
        return false;
    std::FILE* source = platform::OpenFile(path, "r");
    if (!source)
        return false;
    std::FILE* target = rewritten.Stream();

    DesignContext* design = DesignContext::GetActive();
    // Records can delete or replace components and nets, so the selection is dropped before the
    // first of them is applied.
    if (model::SelectionLinks* selection = design ? design->GetSelectTool() : nullptr)
        selection->ClearSelection();
    NetMgr* nets = design ? design->GetNetMgr() : nullptr;

    rules::EcoRecordText record;
    int lineNo = 0;
    // Two separate outcomes: applied tells whether the records were accepted, written whether the
    // copy is intact. A refused record still leads to a committed file, while a failed write
    // leaves the source in place.
    bool applied = true;
    bool written = true;
    bool endedInQuote = false;
    while (written && ReadEcoLine(source, &record, &lineNo)) {
        endedInQuote = record.eofInQuote;
        if (!record.isComment) {
            // A record without tokens is looked up as null. A negative id means the keyword is
            // unknown, which stops the import like a refusal.
            const int id = FindKeyword(record.tokens.empty() ? nullptr : record.tokens[0].c_str());
            if (id < 0) {
                ErrorBox(kButtonsOk, kUnknownKeyword, nullptr, lineNo);
                applied = false;
            } else if (record.eofInQuote) {
                // The file ends inside the record's last argument: what is left of the
                // record is not what was written, so it is not applied.
                ErrorBox(kButtonsOk, kArgumentMissing, nullptr, lineNo);
                applied = false;
            } else {
                // Each record runs inside its own undo step, closed only if it was opened here;
                // without an active design there is no net manager and no step.
                const bool stepOpened = nets && nets->BeginUndoStep();
                applied = ApplyRecord(id, lineNo, record.tokens);
                if (stepOpened)
                    nets->EndUndoStep(false);
                // An import cannot be taken back.
                if (design)
                    design->ClearUndoHistory();
            }
        }
        // The refused record is copied unchanged so that it can be corrected and imported again.
        // Comments are excluded explicitly: applied is still true from the records before them,
        // and without the test they would gain another semicolon.
        written = written && CopyRecord(record.raw, applied && !record.isComment, target);
        if (!applied)
            break;
    }
    // The error flag must be read before the stream is closed.
    const bool readOk = !std::ferror(source);
    // After a refusal the remaining records are copied as they stand. If the second of three
    // records is refused, the new file holds the first commented out and the other two unchanged,
    // so the next import resumes at the second. The endedInQuote test matters for a comment
    // record; any other record ending that way has already cleared applied.
    if (written && readOk && (!applied || endedInQuote))
        written = CopyRest(source, target);
    const bool sourceClosed = std::fclose(source) == 0;
    // The order matters: Commit replaces the source file, so the source has to be closed first,
    // and it runs only when the copy is complete and every read succeeded.
    const bool replaced = written && readOk && sourceClosed && rewritten.Commit();
    // A refused record makes the result false even though the file was replaced.
    const bool result = applied && replaced;
    if (result) {
        if (ViewMgr* views = ViewMgr::Get())
            views->RequestRedraw();
    }
    return result;
}

// Applies a Was/Is list line by line. Unlike the ECO import it does not rewrite the file, so
// nothing marks the lines already applied and a second import would try them all again.
bool EcoMgr::ImportWasFile(const char* path)
{
    if (!GEN_CHECK(path != nullptr))
        return false;
    std::FILE* file = platform::OpenFile(path, "r");
    if (!file)
        return false;
    bool result = true;
    rules::WasIsLine line;
    int lineNo = 0;
    while (ReadWasIsLine(file, &line, &lineNo)) {
        if (line.isComment)
            continue;
        if (line.newName.empty()) {
            ErrorBox(kButtonsOk, kWasIsMissing, nullptr, lineNo);
            // A line without a new name is reported and skipped; it neither stops the import nor
            // makes the result false.
            continue;
        }
        // Names are cut to 29 characters and upper-cased, the same treatment ApplyHostRecord gives
        // a Was/Is record of an ECO file.
        const std::string oldName = platform::AsciiUpper(Cut(line.oldName, 30));
        const std::string newName = platform::AsciiUpper(Cut(line.newName, 30));
        if (!ApplyWasIs(oldName.c_str(), newName.c_str())) {
            ErrorBox(kButtonsOk, kWasIsRefused, nullptr, oldName.c_str(), newName.c_str(), lineNo);
            result = false;
            // A refused rename ends the import; renames made by earlier lines stay in the design.
            break;
        }
    }
    const bool readOk = !std::ferror(file);
    // The close comes first in the expression so that it happens whatever the other two values
    // are.
    return std::fclose(file) == 0 && readOk && result;
}

// ---- one record

bool EcoMgr::ApplyRecord(int recordId, int lineNo, const std::vector<std::string>& tokens)
{
    // Relies on the net-class and class-to-class ids forming one unbroken range in their
    // enumeration. An id of another kind placed inside it would reach ApplyClassRecord and fail
    // there.
    if (recordId >= kEcoNetClassAdd && recordId <= kEcoClassToClassAttrDelete)
        return ApplyClassRecord(recordId, lineNo, tokens);
    return ApplyHostRecord(recordId, lineNo, tokens);
}

// Each case follows one pattern: check the arguments, normalise them, then call the Apply
// operation with refused behind a logical or. The message therefore appears only when the
// operation answers false, and refused supplies the false result.
bool EcoMgr::ApplyHostRecord(int recordId, int lineNo, const std::vector<std::string>& tokens)
{
    const RecordArgs args(tokens, lineNo);
    const auto refused = [lineNo](int message, auto... texts) {
        // The line number goes after the given texts, so message texts expect it as their last
        // argument.
        ErrorBox(kButtonsOk, message, nullptr, texts..., lineNo);
        return false;
    };
    // Two names cut to fields of `size` and upper-cased.
    const auto pair = [&](std::size_t size, int missing, std::string* a, std::string* b) {
        // The message for a wrong count has already been shown when this fails, so callers simply
        // return false.
        if (!args.Exactly(2, missing))
            return false;
        *a = platform::AsciiUpper(Cut(args[0], size));
        *b = platform::AsciiUpper(Cut(args[1], size));
        return true;
    };
    // A pin reference cut to 60 characters, split and upper-cased.
    const auto pinReference = [&](std::size_t index, std::string* comp, std::string* pin) {
        if (rules::SplitPinReference(platform::AsciiUpper(Cut(args[index], 60)), comp, pin))
            return true;
        ErrorBox(kButtonsOk, kArgumentMissing, nullptr, lineNo);
        return false;
    };
    // These strings own the normalised texts. The pointers passed to the Apply operations and
    // messages point into them, so they live for the whole function.
    std::string a;
    std::string b;
    std::string c;
    std::string d;
    AttrGroup group;
    switch (recordId) {
    case kEcoWasIs:
        if (!pair(30, kWasIsMissing, &a, &b))
            return false;
        return ApplyWasIs(a.c_str(), b.c_str()) || refused(kWasIsRefused, a.c_str(), b.c_str());
    case kEcoGateSwap:
        if (!pair(30, kArgumentMissing, &a, &b))
            return false;
        return ApplyGateSwap(a.c_str(), b.c_str()) || refused(5236, a.c_str(), b.c_str());
    case kEcoPinSwap:
        if (!args.Exactly(2, kArgumentMissing) || !pinReference(0, &a, &b) || !pinReference(1, &c, &d))
            return false;
        return ApplyPinSwap(a.c_str(), b.c_str(), c.c_str(), d.c_str()) ||
               refused(5237, a.c_str(), b.c_str(), c.c_str(), d.c_str());
    case kEcoDesignAttrAdd:
    case kEcoDesignAttrModify: {
        // The design itself has no name, so the attribute group starts at the first argument;
        // component and net records have the owner's name there.
        if (!ReadGroup(args, 0, &group))
            return false;
        const bool add = recordId == kEcoDesignAttrAdd;
        const bool done = add ? ApplyDesignAttrAdd(group.name.c_str(), group.value.c_str(), group.First(),
                                                   group.Type(), group.Second())
                              : ApplyDesignAttrModify(group.name.c_str(), group.value.c_str(), group.First(),
                                                      group.Type(), group.Second());
        return done || refused(add ? 5226 : 5227, group.name.c_str());
    }
    case kEcoDesignAttrDelete:
        if (!args.Exactly(1, kArgumentMissing))
            return false;
        // Attribute and component names are upper-cased but not cut, unlike the net names and the
        // rename and swap texts.
        a = platform::AsciiUpper(args[0]);
        return ApplyDesignAttrDelete(a.c_str()) || refused(5228, a.c_str());
    case kEcoNetRename:
        if (!pair(32, kNetNameMissing, &a, &b))
            return false;
        return ApplyNetRename(a.c_str(), b.c_str()) || refused(kNetRenameRefused, a.c_str(), b.c_str());
    case kEcoNetAdd:
    case kEcoNetDelete: {
        if (!args.Exactly(1, kNetNameMissing))
            return false;
        a = platform::AsciiUpper(Cut(args[0], 32));
        const bool add = recordId == kEcoNetAdd;
        return (add ? ApplyNetAdd(a.c_str()) : ApplyNetDelete(a.c_str())) || refused(add ? 5216 : 5217, a.c_str());
    }
    case kEcoNetNodeAdd:
    case kEcoNetNodeDelete: {
        // The record gives the net first and the pin reference second. The message below takes
        // component, pin and then net.
        if (!args.Exactly(2, kArgumentMissing) || !pinReference(1, &b, &c))
            return false;
        a = platform::AsciiUpper(Cut(args[0], 32));
        const bool add = recordId == kEcoNetNodeAdd;
        const bool done = add ? ApplyNetNodeAdd(a.c_str(), b.c_str(), c.c_str())
                              : ApplyNetNodeDelete(a.c_str(), b.c_str(), c.c_str());
        return done || refused(add ? 5218 : 5219, b.c_str(), c.c_str(), a.c_str());
    }
    case kEcoNetMerge:
        if (!pair(32, kArgumentMissing, &a, &b))
            return false;
        return ApplyNetMerge(a.c_str(), b.c_str()) || refused(5221, a.c_str(), b.c_str());
    case kEcoNetSplit: {
        // Only the two net names are required. The arguments from the third on are pin references,
        // of which there may be any number, including none.
        if (!args.Need(2, kArgumentMissing))
            return false;
        a = platform::AsciiUpper(Cut(args[0], 32));
        b = platform::AsciiUpper(Cut(args[1], 32));
        std::vector<std::string> parts;
        for (std::size_t i = 2; i < args.Count(); ++i) {
            std::string comp;
            std::string pin;
            if (!rules::SplitPinReference(platform::AsciiUpper(args[i]), &comp, &pin))
                return refused(5219, comp.c_str(), pin.c_str(), a.c_str());
            // Component and pin go into one flat list in turn, so a record with two pin references
            // yields four entries.
            parts.push_back(std::move(comp));
            parts.push_back(std::move(pin));
        }
        VaskoSList nodes;
        // The addresses are taken only once parts is complete. A growing vector moves its strings,
        // and a short string keeps its characters inside the object, so an earlier pointer could
        // dangle.
        for (std::string& part : parts)
            nodes.Add(part.data());
        const bool done = ApplyNetSplit(a.c_str(), b.c_str(), &nodes);
        nodes.Truncate(nullptr);
        return done || refused(5222, a.c_str(), b.c_str());
    }
    case kEcoCompAdd:
        if (!args.Exactly(3, kArgumentMissing))
            return false;
        a = platform::AsciiUpper(args[0]);
        b = platform::AsciiUpper(args[1]);
        // The third text is passed on with its case kept, while the first two are upper-cased.
        return ApplyCompAdd(a.c_str(), b.c_str(), args[2].c_str()) || refused(5223, a.c_str(), b.c_str());
    case kEcoCompDelete:
        if (!args.Exactly(1, kArgumentMissing))
            return false;
        a = platform::AsciiUpper(args[0]);
        return ApplyCompDelete(a.c_str()) || refused(5224, a.c_str());
    case kEcoCompReplace:
        if (!args.Exactly(3, kArgumentMissing))
            return false;
        a = platform::AsciiUpper(args[0]);
        b = platform::AsciiUpper(args[1]);
        c = platform::AsciiUpper(args[2]);
        return ApplyCompReplace(a.c_str(), b.c_str(), c.c_str()) || refused(5225, a.c_str());
    case kEcoCompAttrAdd:
    case kEcoCompAttrModify:
    case kEcoNetAttrAdd:
    case kEcoNetAttrModify: {
        // The owner's name is checked before the group is read from argument 1.
        if (!args.Need(1, kArgumentMissing) || !ReadGroup(args, 1, &group))
            return false;
        a = platform::AsciiUpper(args[0]);
        const char* n = group.name.c_str();
        const char* v = group.value.c_str();
        switch (recordId) {
        case kEcoCompAttrAdd:
            return ApplyCompAttrAdd(a.c_str(), n, v, group.First(), group.Type(), group.Second()) ||
                   refused(5229, n, a.c_str());
        case kEcoCompAttrModify:
            return ApplyCompAttrModify(a.c_str(), n, v, group.First(), group.Type(), group.Second()) ||
                   refused(5230, n, a.c_str());
        case kEcoNetAttrAdd:
            return ApplyNetAttrAdd(a.c_str(), n, v, group.First(), group.Type(), group.Second()) ||
                   refused(5232, n, a.c_str());
        // Stands for kEcoNetAttrModify, the one label of the outer case not named above. Another
        // id added to the outer labels needs its own case here.
        default:
            return ApplyNetAttrModify(a.c_str(), n, v, group.First(), group.Type(), group.Second()) ||
                   refused(5233, n, a.c_str());
        }
    }
    case kEcoCompAttrDelete:
    case kEcoNetAttrDelete:
    case kEcoCompAttrDeleteShort:
        if (!args.Exactly(2, kArgumentMissing))
            return false;
        a = platform::AsciiUpper(args[0]);
        b = platform::AsciiUpper(args[1]);
        if (recordId == kEcoCompAttrDelete)
            return ApplyCompAttrDelete(a.c_str(), b.c_str()) || refused(5231, b.c_str(), a.c_str());
        if (recordId == kEcoNetAttrDelete)
            return ApplyNetAttrDelete(a.c_str(), b.c_str()) || refused(5234, b.c_str(), a.c_str());
        // The short form has its own operation but shares message 5231 with the full form; the
        // short add and modify likewise share 5229 and 5230.
        return ApplyCompAttrDeleteShort(a.c_str(), b.c_str()) || refused(5231, b.c_str(), a.c_str());
    case kEcoCompAttrAddShort:
    case kEcoCompAttrModifyShort: {
        if (!args.Exactly(3, kArgumentMissing))
            return false;
        a = platform::AsciiUpper(args[0]);
        b = platform::AsciiUpper(args[1]);
        const bool add = recordId == kEcoCompAttrAddShort;
        const bool done = add ? ApplyCompAttrAddShort(a.c_str(), b.c_str(), args[2].c_str())
                              : ApplyCompAttrModifyShort(a.c_str(), b.c_str(), args[2].c_str());
        return done || refused(add ? 5229 : 5230, b.c_str(), a.c_str());
    }
    default:
        // Ids not handled here are taken for variant records; one that is not in that table either
        // fails its check there.
        return ApplyVariantRecord(recordId, lineNo, tokens);
    }
}

// The variant records keep the case of their texts; each is cut to a field of 2001
// characters, and each missing argument has a message of its own.
bool EcoMgr::ApplyVariantRecord(int recordId, int lineNo, const std::vector<std::string>& tokens)
{
    // Indexed by the position of the argument that is absent.
    constexpr int kMissingArgument[] = {59300, 59299, 59308, 59309};
    struct VariantRecord {
        int recordId;
        std::size_t count;
        int refused;
    };
    // Gives each record its exact argument count and the message for a refusal. No count may
    // exceed 4, the size of kMissingArgument and of the text arrays below.
    static constexpr VariantRecord kRecords[] = {
        {kEcoVariantAdd, 1, 59301},
        {kEcoVariantDelete, 1, 59302},
        {kEcoVariantRename, 2, 59303},
        {kEcoVariantDescription, 2, 59304},
        {kEcoVariantComponentInclude, 2, 59305},
        {kEcoVariantComponentExclude, 2, 59306},
        {kEcoVariantComponentAttr, 4, 59307},
    };
    const auto* row = std::find_if(std::begin(kRecords), std::end(kRecords),
                                   [recordId](const VariantRecord& r) { return r.recordId == recordId; });
    if (!GEN_CHECK(row != std::end(kRecords)))
        return false;
    const RecordArgs args(tokens, lineNo);
    // Renames and descriptions name only their first argument when one is missing.
    const bool twoNames = recordId == kEcoVariantRename || recordId == kEcoVariantDescription;
    // Asks for one argument more on each pass, so the message belongs to the first one absent. A
    // component attribute record with two arguments passes twice, then fails on Need(3) and shows
    // 59308.
    for (std::size_t i = 0; i < row->count; ++i) {
        if (!args.Need(i + 1, twoNames ? kMissingArgument[0] : kMissingArgument[i]))
            return false;
    }
    if (!args.NoMore(row->count))
        return false;
    std::string texts[4];
    for (std::size_t i = 0; i < row->count; ++i)
        texts[i] = Cut(args[i], 2001);
    // Taken after the texts are filled, because assigning to a string can move its characters.
    // Entries beyond the record's count point to empty strings, not null.
    const char* t[4] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()};
    bool done = false;
    switch (recordId) {
    case kEcoVariantAdd:
        done = ApplyVariantAdd(t[0]);
        break;
    case kEcoVariantDelete:
        done = ApplyVariantDelete(t[0]);
        break;
    case kEcoVariantRename:
        done = ApplyVariantRename(t[0], t[1]);
        break;
    case kEcoVariantDescription:
        done = ApplyVariantDescription(t[0], t[1]);
        break;
    case kEcoVariantComponentInclude:
        done = ApplyVariantComponentInclude(t[0], t[1]);
        break;
    case kEcoVariantComponentExclude:
        done = ApplyVariantComponentExclude(t[0], t[1]);
        break;
    // Reached only by kEcoVariantComponentAttr, since the table lookup has rejected ids without a
    // row.
    default:
        done = ApplyVariantComponentAttrModify(t[0], t[1], t[2], t[3]);
        break;
    }
    // The choice of message arguments below compares ids, so it depends on the ids that concern a
    // variant alone coming before kEcoVariantComponentInclude in the enumeration.
    if (done)
        return true;
    // Records on one variant name it; those on a component name the component first.
    if (row->count <= 2 && recordId < kEcoVariantComponentInclude)
        ErrorBox(kButtonsOk, row->refused, nullptr, t[0], lineNo);
    else
        ErrorBox(kButtonsOk, row->refused, nullptr, t[1], t[0], lineNo);
    return false;
}

// Differs from the host records in that the Apply operations answer with a code, 0 for success.
// Each case fills names and code, and the common exit turns them into a message and a result, so a
// case must store in names whatever its messages mention.
bool EcoMgr::ApplyClassRecord(int recordId, int lineNo, const std::vector<std::string>& tokens)
{
    const RecordArgs args(tokens, lineNo);
    ClassRecordNames names;
    AttrGroup group;
    int code = 0;
    switch (recordId) {
    case kEcoNetClassAdd:
    case kEcoNetClassDelete:
        // An argument that is present but empty is refused here as missing, which the host records
        // do not check.
        if (!args.NeedFilled(1) || !args.NoMore(1))
            return false;
        names.first = platform::AsciiUpper(args[0]);
        code = recordId == kEcoNetClassAdd ? ApplyNetClassAdd(names.first.c_str())
                                           : ApplyNetClassDelete(names.first.c_str());
        break;
    case kEcoNetClassRename:
    case kEcoNetClassNetAdd:
    case kEcoNetClassNetDelete:
    case kEcoClassToClassAdd:
    case kEcoClassToClassDelete: {
        if (!args.NeedFilled(2) || !args.NoMore(2))
            return false;
        names.first = platform::AsciiUpper(args[0]);
        names.second = platform::AsciiUpper(args[1]);
        // Taken after both names are assigned, so the pointers stay valid through the inner
        // switch.
        const char* first = names.first.c_str();
        const char* second = names.second.c_str();
        switch (recordId) {
        case kEcoNetClassRename:
            code = ApplyNetClassRename(first, second);
            break;
        case kEcoNetClassNetAdd:
            code = ApplyNetClassNetAdd(first, second);
            break;
        case kEcoNetClassNetDelete:
            code = ApplyNetClassNetDelete(first, second);
            break;
        case kEcoClassToClassAdd:
            code = ApplyClassToClassAdd(first, second);
            break;
        // Stands for kEcoClassToClassDelete, the remaining label of the outer case.
        default:
            code = ApplyClassToClassDelete(first, second);
            break;
        }
        break;
    }
    case kEcoNetClassAttrAdd:
    case kEcoNetClassAttrModify:
        // Only the class name must be non-empty; the group is checked for its token count and type
        // name, so an empty attribute value gets through to the operation.
        if (!args.NeedFilled(1) || !ReadGroup(args, 1, &group))
            return false;
        names.first = platform::AsciiUpper(args[0]);
        names.attr = group.name;
        code = recordId == kEcoNetClassAttrAdd
                   ? ApplyNetClassAttrAdd(names.first.c_str(), group.name.c_str(), group.value.c_str(),
                                          group.First(), group.Type(), group.Second())
                   : ApplyNetClassAttrModify(names.first.c_str(), group.name.c_str(), group.value.c_str(),
                                             group.First(), group.Type(), group.Second());
        break;
    case kEcoNetClassAttrDelete:
        // The attribute name keeps its case: the lookup ignores it.
        if (!args.NeedFilled(2) || !args.NoMore(2))
            return false;
        names.first = platform::AsciiUpper(args[0]);
        names.attr = args[1];
        code = ApplyNetClassAttrDelete(names.first.c_str(), names.attr.c_str());
        break;
    case kEcoClassToClassAttrAdd:
    case kEcoClassToClassAttrModify:
        // Two class names come first, so the group starts at argument 2, which is token 3.
        if (!args.NeedFilled(2) || !ReadGroup(args, 2, &group))
            return false;
        names.first = platform::AsciiUpper(args[0]);
        names.second = platform::AsciiUpper(args[1]);
        names.attr = group.name;
        code = recordId == kEcoClassToClassAttrAdd
                   ? ApplyClassToClassAttrAdd(names.first.c_str(), names.second.c_str(), group.name.c_str(),
                                              group.value.c_str(), group.First(), group.Type(), group.Second())
                   : ApplyClassToClassAttrModify(names.first.c_str(), names.second.c_str(), group.name.c_str(),
                                                 group.value.c_str(), group.First(), group.Type(), group.Second());
        break;
    case kEcoClassToClassAttrDelete:
        if (!args.NeedFilled(3) || !args.NoMore(3))
            return false;
        names.first = platform::AsciiUpper(args[0]);
        names.second = platform::AsciiUpper(args[1]);
        // Kept in its original case, as for the attribute of a single net class.
        names.attr = args[2];
        code = ApplyClassToClassAttrDelete(names.first.c_str(), names.second.c_str(), names.attr.c_str());
        break;
    default:
        GEN_CHECK(false);
        return false;
    }
    // Argument errors have returned above with their own message, so only answers of the Apply
    // operations arrive here.
    return ShowClassAnswer(code, names, lineNo);
}
