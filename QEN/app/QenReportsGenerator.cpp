/*
 * Turns constraint attributes into report rows and writes them through the report writer to a file
 * or the printer. The option setters come first, because OpenReport uses the base path, the output
 * target and the writer's width they leave behind. RunCollected then opens the output, has the
 * derived report fill the rows, writes them or a substitute for no rows, and ends in Finish, which
 * may start a viewer. The data-format flag picks the row layout, and the setters for page, date,
 * header and footer clear it. The static switches of the writer outlive one report.
 */
#include "QEN/app/QenReportsGenerator.h"

#include "QEN/app/QenConstraintSync.h"
#include "cmn/core/ConfigMgr.h"
#include "cmn/core/Files.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/core/VaskoCollection.h"
#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/DesktopOpen.h"
#include "cmn/model/objects/Attr.h"
#include "cmn/model/objects/AttrMgr.h"
#include "cmn/rules/RulesText.h"
#include "gen/GenAssert.h"
#include "gen/GenStr.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

std::string QenReportsGenerator::Text(int id)
{
    return LoadedText(id);
}

std::string QenReportsGenerator::Quoted(const std::string& text, bool always)
{
    if (text.empty() && !always)
        return {};
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

bool QenReportsGenerator::OpenReport(int suffixId, int titleId)
{
    // The path's parts are taken here, not through the file-name string, whose parts are
    // limited in length: a long path must be refused whole, never cut.
    const std::string base = basePath.GetString();
    // The extension goes before the suffix text is added: a base of out\board.txt with a suffix of
    // _x.csv gives out\board_x.csv.
    const std::string path = WithoutExtension(base) + Text(suffixId);
    if (static_cast<int>(path.size()) > kMaxPathLength) {
        ErrorBox(kButtonsOk, kPathTooLongId, nullptr);
        return false;
    }
    const std::string heading = FormattedText(titleId, Text(kProgramNameId).c_str());
    const std::size_t separator = base.find_last_of("\\/:");
    const std::string name = separator == std::string::npos ? base : base.substr(separator + 1);
    // The heading stands at the left edge and the base name, still with its extension, at the
    // right. With a width of 72, a heading of 20 characters and a name of 10, the gap is 42
    // blanks. When both together exceed the width, the gap becomes 0 instead of turning into a
    // huge unsigned count.
    const int gap = writer.width - static_cast<int>(name.size()) - static_cast<int>(heading.size());
    const std::string title = heading + std::string(static_cast<std::size_t>(std::max(gap, 0)), ' ') + name;
    openFailed = !writer.Open(path.c_str(), 0, title.c_str(), toFile, false, nullptr);
    if (openFailed && toFile) {
        // The reason is taken first, since later calls may overwrite errno. A printer that does
        // not open gets no message here, only the false result.
        const std::string reason = std::strerror(errno);
        const std::string local = platform::ToPosixPath(path);
        ErrorBox(kButtonsOk, kCannotCreateId, nullptr, (local.empty() ? path : local).c_str(), reason.c_str());
    }
    return !openFailed;
}

bool QenReportsGenerator::CollectFromCollection(VaskoCollection& attrs, RowList& out)
{
    // The items are cast without a test, so the collection must hold nothing but attributes.
    std::vector<const Attr*> list;
    void* item = nullptr;
    for (bool more = attrs.MoveFirst(&item) != 0; more; more = attrs.MoveNext(&item) != 0)
        list.push_back(static_cast<const Attr*>(item));
    return CollectFromList(list, out);
}

bool QenReportsGenerator::CollectFromAttrMgr(const AttrMgr& attrs, RowList& out)
{
    return CollectFromList(std::vector<const Attr*>(attrs.Items().begin(), attrs.Items().end()), out);
}

bool QenReportsGenerator::CollectFromList(const std::vector<const Attr*>& attrs, RowList& out)
{
    GEN_CHECK(!attrs.empty());
    GEN_CHECK(out.empty());
    GEN_CHECK(AMainFrame::Get() != nullptr);
    // The checks above do not stop the run, so the result rests on rows added by this call and not
    // on whether the list is empty.
    const std::size_t before = out.size();
    for (const Attr* attr : attrs) {
        if (!attr || IsExcludedConstraintAttr(*attr, false))
            continue;
        out.push_back(dataFormat ? FormatCsvRow(*attr) : FormatTextRow(*attr));
    }
    if (out.size() == before)
        return false;
    SortRows(out);
    return true;
}

void QenReportsGenerator::SortRows(RowList& list)
{
    // Whole rows are compared. Each begins with the attribute's name, so the name decides first
    // and the formula or value after it. Rows that compare equal keep the order in which they were
    // collected.
    std::stable_sort(list.begin(), list.end(), [](const AString& a, const AString& b) {
        return GenStrNaturalCompareNoCase(a.GetString(), b.GetString()) < 0;
    });
}

AString QenReportsGenerator::FormatTextRow(const Attr& attr)
{
    const std::string name = rules::AttrName(attr);
    GEN_CHECK(!name.empty());
    const std::string formula = attr.GetFormula().GetString();
    const std::string value = rules::AttrValue(attr);
    const std::string comment = attr.GetAuxiliaryText().GetString();
    // Name W, formula 2*A, value 10 and comment min give "W: 2*A=10; min". With only one of
    // formula and value present, that one stands alone without the equals sign.
    std::string row = name + ": ";
    if (!formula.empty() && !value.empty())
        row += formula + "=" + value;
    else
        row += formula.empty() ? value : formula;
    if (!comment.empty())
        row += "; " + comment;
    return AString(row + "\n");
}

AString QenReportsGenerator::FormatCsvRow(const Attr& attr) const
{
    const std::string name = rules::AttrName(attr);
    GEN_CHECK(!name.empty());
    // Three commas are written whatever is empty, so the columns stay in place: name W with value
    // 10 alone gives "W",,"10", and then the line end. The column order must match CsvHeaderLine.
    return AString(Quoted(name, true) + "," + Quoted(attr.GetFormula().GetString()) + "," +
                   Quoted(rules::AttrValue(attr)) + "," + Quoted(attr.GetAuxiliaryText().GetString()) + "\n");
}

AString QenReportsGenerator::CsvHeaderLine()
{
    return AString(Text(kNameTitleId) + "," + Text(kFormulaTitleId) + "," + Text(kValueTitleId) + ","
                   + Text(kCommentTitleId) + "\n");
}

std::string QenReportsGenerator::Joined(const RowList& list)
{
    std::string text;
    for (const AString& row : list)
        text += row.GetString();
    // Rows bring their own line ends, so this one makes the blank line. An empty list gives a
    // single line end.
    return text + "\n";
}

std::string QenReportsGenerator::WithoutExtension(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/:");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    // A dot ahead of the last separator belongs to a directory: a.b\c comes back unchanged, while
    // a.b\c.d becomes a.b\c.
    return dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
}

void QenReportsGenerator::WriteRowsPrefixed(const RowList& list, const char* prefix)
{
    GEN_CHECK(!list.empty());
    if (!GEN_CHECK(prefix != nullptr && *prefix != '\0'))
        return;
    for (const AString& row : list)
        writer.Write((std::string(prefix) + row.GetString()).c_str());
}

void QenReportsGenerator::WriteIndented(int blanks, const std::string& text)
{
    const std::int32_t saved = writer.indent;
    // The writer's column counts from 1, so 0 blanks means column 1. Unlike WriteIndentedText,
    // which adds 4 to the present indent, this sets it absolutely.
    writer.indent = 1 + blanks;
    writer.Write(text.c_str());
    writer.indent = saved;
}

void QenReportsGenerator::WriteIndentedText(int stringId)
{
    const std::string text = Text(stringId);
    GEN_CHECK(!text.empty());
    const std::int32_t saved = writer.indent;
    writer.indent += 4;
    writer.Write(text.c_str());
    writer.indent = saved;
}

void QenReportsGenerator::WriteHeading(int stringId)
{
    // The underline spans the page width, 72 dashes in the text form. A negative width is clamped
    // because it would convert to an enormous length.
    writer.Write((Text(stringId) + "\n" + std::string(static_cast<std::size_t>(std::max(writer.width, 0)), '-') + "\n")
                     .c_str());
}

void QenReportsGenerator::WriteSectionBreak(int stringId)
{
    // The form feed goes out before the heading, so the heading opens the new page.
    writer.Write("\f");
    WriteHeading(stringId);
}

bool QenReportsGenerator::Finish()
{
    // The result does not tell whether the viewer worked; ViewerFailed does.
    switch (outputMode) {
    case kFileAndViewer: ShowInViewer(); return true;
    case kFileOnly: return true;
    default: return false;
    }
}

void QenReportsGenerator::ShowInViewer()
{
    char viewer[kViewerSize] = "";
    if (const ConfigMgr* config = GetConfigMgr())
        config->GetString(kViewerOption, viewer, sizeof viewer);
    char path[kMaxPathLength + 1] = "";
    // The name comes from the writer, so it is the one really opened, suffix included.
    writer.GetFileName(path, sizeof path);
    if (!viewerGroup)
        viewerGroup = std::make_shared<ViewerGroup>();
    // Each failure has been said; the caller need not try the viewer again.
    if (viewer[0] != '\0') {
        viewerFailed = !RunViewer(path, viewerGroup);
        return;
    }
    // Without a viewer program the file is opened as the desktop opens it, as a user's
    // double-click would.
    const std::string shown = platform::ToPosixPath(path);
    // The callback may run after this report is destroyed. It therefore holds its own share of the
    // group and a copy of the path, and never touches the report.
    const std::shared_ptr<ViewerGroup> group = viewerGroup;
    // Counted before the launch, so that the matching Ended cannot come first. A launch that fails
    // is counted out below with a null failure.
    group->Started();
    viewerFailed = !framework::OpenWithDesktopWatched(path, [group, shown](int status) {
        if (status == 0) {
            group->Ended(nullptr);
            return;
        }
        ViewerGroup::Failure failure;
        failure.alone = FormattedText(kDesktopCannotOpenId, shown.c_str());
        failure.heading = Text(kDesktopCannotOpenThemId);
        failure.line = "  " + shown;
        failure.messageId = kDesktopCannotOpenId;
        group->Ended(&failure);
    });
    if (!viewerFailed)
        return;
    // The desktop's opener cannot be started at all: that is said at once, and once.
    group->Ended(nullptr);
    // The flag lives in the shared group, so further reports of the same run do not repeat the
    // message.
    if (!group->failureSaid) {
        group->failureSaid = true;
        ErrorBox(kButtonsOk, kDesktopCannotOpenId, nullptr, shown.c_str());
    }
}

bool QenReportsGenerator::RunCollected(int suffixId, int titleId, int noRowsId, const std::string& dataHeaderLine)
{
    if (!OpenReport(suffixId, titleId))
        return false;
    // Collecting comes after opening, so a refused path costs no work. No CloseWriter follows the
    // two write calls below, which leaves closing to the overrides; the branch without rows closes
    // here, before Finish shows the file.
    CollectData();
    if (!rows.empty()) {
        if (dataFormat)
            WriteReportAlternate();
        else
            WriteReport();
    } else {
        if (dataFormat)
            writer.Write(dataHeaderLine.c_str());
        else
            WriteIndentedText(noRowsId);
        CloseWriter();
    }
    return Finish();
}

void QenReportsGenerator::SetBasePath(const char* path)
{
    GEN_CHECK(path != nullptr && *path != '\0');
    basePath = AFilenameString(path ? path : "");
}

void QenReportsGenerator::SetOutputMode(int mode)
{
    GEN_CHECK(mode >= kFileAndViewer && mode <= kPrinter);
    outputMode = mode;
    // OpenReport hands this flag to the writer, so the mode must be set before the run.
    toFile = mode != kPrinter;
}

void QenReportsGenerator::UseDataFormat()
{
    // Call this after the other format setters, since each of them clears the flag and would bring
    // back text rows.
    dataFormat = 1;
    writer.SetPrintDate(false);
    RptWritr::printHeaderText = false;
    RptWritr::printTitle = false;
    writer.SetPrintFooter(false);
    writer.width = kDataWidth;
    RptWritr::pageLength = 0;
    writer.linesPerPage = 0;
    // A record is one line however long: a wrapped record would read as two.
    writer.wrap = false;
}

void QenReportsGenerator::SetPageLength(int lines)
{
    dataFormat = 0;
    RptWritr::pageLength = lines;
    // The lines per page follow the new length and the present switches.
    writer.SetPrintDate(RptWritr::printDatePage);
    if (lines == 0)
        writer.linesPerPage = 0;
}

void QenReportsGenerator::SetPrintDate(bool on)
{
    dataFormat = 0;
    writer.SetPrintDate(on);
}

void QenReportsGenerator::SetFooterText(const char* text)
{
    dataFormat = 0;
    writer.SetFooter(text);
    writer.SetPrintFooter(true);
}

void QenReportsGenerator::NoFooter()
{
    dataFormat = 0;
    // Only the switch goes off; the shared footer text stays as it was.
    writer.SetPrintFooter(false);
}

void QenReportsGenerator::SetHeaderText(const char* text)
{
    dataFormat = 0;
    writer.width = kTextWidth;
    RptWritr::printHeaderText = true;
    // The title line built by OpenReport is printed or dropped together with the header text.
    RptWritr::printTitle = true;
    writer.SetHeader(text);
}

void QenReportsGenerator::NoHeader()
{
    dataFormat = 0;
    writer.width = kTextWidth;
    RptWritr::printHeaderText = false;
    RptWritr::printTitle = false;
}
