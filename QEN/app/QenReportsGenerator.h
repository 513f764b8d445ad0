#pragma once

#include "cmn/core/AFilenameString.h"
#include "cmn/core/AString.h"
#include "cmn/core/Files.h"
#include "cmn/core/RptWritr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Attr;
class AttrMgr;
class VaskoCollection;

// The base of the constraint reports. A report gathers its rows as texts, writes them as
// paged text or as comma-separated data through its own report writer, to a file (shown
// in the viewer afterwards or not) or to the printer, and is built, given its options, run
// once and destroyed.
//
// The header and footer texts, the print switches and the page length belong to the report
// writer and are shared by every report; each run sets them anew.
class QenReportsGenerator {
public:
    using RowList = std::vector<AString>;

    // Output modes.
    static constexpr int kFileAndViewer = 0;
    static constexpr int kFileOnly = 1;
    static constexpr int kPrinter = 2;
    // The page width of the text form and of the data form.
    static constexpr int kTextWidth = 72;
    static constexpr int kDataWidth = 400;
    // A longer report file name cannot be opened; it is refused, never shortened.
    static constexpr int kMaxPathLength = 4095;
    // The program's name in the titles, the file-name-too-long message.
    static constexpr int kProgramNameId = 14335;
    static constexpr int kPathTooLongId = 21198;
    static constexpr int kCannotCreateId = 21196;
    static constexpr int kDesktopCannotOpenId = 21131;
    static constexpr int kDesktopCannotOpenThemId = 21145;
    // Titles of the attribute columns of the data form.
    static constexpr int kCommentTitleId = 21151;
    static constexpr int kFormulaTitleId = 21152;
    static constexpr int kNameTitleId = 21153;
    static constexpr int kValueTitleId = 21154;
    // The viewer command among the program's option strings.
    static constexpr int kViewerOption = 1;
    static constexpr int kViewerSize = 256;

    QenReportsGenerator() = default;
    virtual ~QenReportsGenerator() = default;
    QenReportsGenerator(const QenReportsGenerator&) = delete;
    QenReportsGenerator& operator=(const QenReportsGenerator&) = delete;

    virtual void CollectData() {}
    virtual void WriteReport() = 0;
    virtual void WriteReportAlternate() = 0;
    // The whole run; false when the file cannot be opened or the report went to the printer.
    virtual bool Run() = 0;

    // Opens the report's file (or the printer); a file that cannot be created is said,
    // with the system's reason.
    bool OpenReport(int suffixId, int titleId);
    // The last OpenReport could not open its output.
    bool OpenFailed() const { return openFailed; }
    // The written file could not be shown: the viewer failed and said why.
    bool ViewerFailed() const { return viewerFailed; }
    // The reports of one run share their viewers' group: a viewer or desktop that ends
    // with an error is said once for all of them.
    void SetViewerGroup(std::shared_ptr<ViewerGroup> group) { viewerGroup = std::move(group); }
    // Rows of every attribute that is not excluded, sorted; false when none was added.
    bool CollectFromCollection(VaskoCollection& attrs, RowList& out);
    bool CollectFromAttrMgr(const AttrMgr& attrs, RowList& out);
    bool CollectFromList(const std::vector<const Attr*>& attrs, RowList& out);
    static void SortRows(RowList& list);
    static AString FormatTextRow(const Attr& attr);
    AString FormatCsvRow(const Attr& attr) const;
    static AString CsvHeaderLine();
    void WriteRowsPrefixed(const RowList& list, const char* prefix);
    void WriteIndentedText(int stringId);
    void WriteHeading(int stringId);
    void WriteSectionBreak(int stringId);
    bool Finish();

    // Options, set before Run.
    void SetBasePath(const char* path);
    void SetOutputMode(int mode);
    void UseDataFormat();
    void SetPageLength(int lines);
    void SetPrintDate(bool on);
    void SetFooterText(const char* text);
    void NoFooter();
    void SetHeaderText(const char* text);
    void NoHeader();

    // The text as a data field: enclosed in double quotes, a double quote inside doubled;
    // an empty text gives an empty field unless `always`.
    static std::string Quoted(const std::string& text, bool always = false);
    // The string table's text of the id; empty when it has none.
    static std::string Text(int id);
    // The rows one after another, with a blank line after the last.
    static std::string Joined(const RowList& list);
    // The path without the extension of its file name.
    static std::string WithoutExtension(const std::string& path);

protected:
    // The run shared by the reports that gather their rows first: open, collect, write the
    // rows or, without rows, the data header line or the no-rows text, close, finish.
    bool RunCollected(int suffixId, int titleId, int noRowsId, const std::string& dataHeaderLine);
    // Writes `text` with the writer's indent column set for `blanks` leading blanks.
    void WriteIndented(int blanks, const std::string& text);
    void CloseWriter() { writer.Close(true); }
    // The written file in the configured viewer, or as the desktop opens it when no
    // viewer is configured.
    void ShowInViewer();

    AFilenameString basePath;
    std::uint8_t dataFormat = 0;
    RptWritr writer;
    std::int32_t outputMode = kFileAndViewer;
    bool toFile = true;
    bool openFailed = false;
    bool viewerFailed = false;
    std::shared_ptr<ViewerGroup> viewerGroup;
    RowList rows;
};
