/*
 * Converts one design file from the command line: derives the output names, checks the paths,
 * loads the design, translates it, writes the report and turns the outcome into an exit status.
 * The path checks come first, so a refused input leaves the disk untouched. Loading and
 * translation share one report object, whose message counts decide the final status.
 */
#include "translator/PadsToZorp.h"

#include "translator/PadsToZorpTranslator.h"
#include "translator/ZorpPadsReader.h"
#include "translator/ZorpReportManager.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// True when `output` names the input file itself (the same path, or another path to
// the same file), which the run must never overwrite.
bool SameFile(const std::string& input, const std::string& output)
{
    if (input == output)
        return true;
    // The error_code form reports failure without throwing. An output that does not exist yet sets
    // the error and so counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent(input, output, error) && !error;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return PadsExit::Failed;
}

// True when the platform can name `path`: no longer than a path may be, and no
// component longer than a file name may be.
bool PathFits(const std::string& path)
{
    // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
    // NAME_MAX does not count it, hence the plain > below.
    if (path.size() >= PATH_MAX)
        return false;
    std::size_t begin = 0;
    // For "a/b" the components start at 0 and 2; begin then becomes 4, past the size of 3, and the
    // loop ends.
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        if (end - begin > NAME_MAX)
            return false;
        begin = end + 1;
    }
    return true;
}

int Run(const std::string& inputPath)
{
    const std::string pcbName = PadsOutputName(inputPath, ".pcb");
    const std::string logName = PadsOutputName(inputPath, ".log");
    // The outputs are checked as well because an input without an extension grows by four
    // characters and may only then exceed the limit.
    for (const std::string* path : {&inputPath, &pcbName, &logName}) {
        if (!PathFits(*path))
            return Fail("Cannot convert: the path is too long for this system: " + *path);
    }
    if (SameFile(inputPath, pcbName) || SameFile(inputPath, logName))
        return Fail("Cannot convert: the output would replace the input file: " + inputPath);

    // Declared before the reader and the translator, which are given its address, so it is
    // destroyed after both.
    TZorpReportManager report;
    report.SetPcbFileName(pcbName);
    report.SetLogFile(logName);
    report.SetLoadErrorLevel(4);
    report.SetLoadWarningLevel(4);
    report.SetLoadEventLevel(2);
    report.SetImportErrorLevel(4);
    report.SetImportWarningLevel(4);
    report.SetImportEventLevel(2);

    TZorpPADSReader reader;
    reader.SetReport(&report);
    // The design file carries a pour's outline and cut-outs, from which the host
    // computes the fill again: the hatch, void and thermal pieces, most of a large
    // board's pour section, are checked but not kept.
    reader.SetFillPiecesKept(false);
    TZorpPadsFileStructure design;
    design.FileName = inputPath;
    // A failed load returns here, before the translation and the report are reached.
    if (!reader.Load(design, inputPath))
        return Fail((reader.ReadFailed() ? "Cannot read " : "Error Parsing Pads File! ") + reader.FailureReason());

    bool translated = false;
    std::string writeFailure;
    {
        // The inner block destroys the translator before the report is written, so its result and
        // failure text are copied out first.
        TPadsToZorpTranslator translator(design, pcbName);
        translator.SetReport(&report);
        translated = translator.Translate();
        writeFailure = translator.WriteFailure();
    }
    // Written even when the translation failed, so the messages gathered so far are kept; the
    // translation failure is still the one returned first.
    const bool reported = report.WriteReport();
    if (!translated)
        return Fail("Error writing the design file " + pcbName + ": " + writeFailure);
    if (!reported)
        return Fail("Error writing the translation report " + logName + ": " + report.WriteFailure());
    // One load error and two import errors print "3 errors" and return Incomplete. Warnings are
    // printed but do not affect the status.
    const int errors = report.CountMessages(TReportManager::LoadErrorKind) +
                       report.CountMessages(TReportManager::ImportErrorKind);
    const int warnings = report.CountMessages(TReportManager::LoadWarningKind) +
                         report.CountMessages(TReportManager::ImportWarningKind);
    std::fprintf(stderr, "%d error%s, %d warning%s, see %s\n", errors, errors == 1 ? "" : "s", warnings,
                 warnings == 1 ? "" : "s", logName.c_str());
    return errors > 0 ? PadsExit::Incomplete : PadsExit::Written;
}

}  // namespace

std::string PadsOutputName(const std::string& inputPath, const std::string& extension)
{
    // A dot before the last separator belongs to a directory: "v1.2/board" becomes
    // "v1.2/board.pcb", while "board.v2.asc" loses only its last extension and becomes
    // "board.v2.pcb".
    const std::size_t separator = inputPath.find_last_of("/\\:");
    const std::size_t dot = inputPath.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return inputPath + extension;
    return inputPath.substr(0, dot) + extension;
}

namespace {
const char* const kUsage =
    "Usage: PadsToZorp BOARD.asc\n"
    "Converts a PADS ASCII design or decal library into the host's ASCII design file.\n"
    "Writes BOARD.pcb and the translation report BOARD.log beside the input.\n"
    "Exit status: 0 written without errors, 2 written but the report holds errors\n"
    "(some data left out), 1 nothing written (the reason is on standard error).\n";
}  // namespace

int PadsToZorpMain(int argc, const char* const* argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    // A call without arguments is treated as a request for help, not as a failure.
    if (argc < 2 || first == "--help" || first == "-h") {
        std::fputs(kUsage, stderr);
        return 0;
    }
    if (argc > 2) {
        std::fprintf(stderr, "PadsToZorp converts one design at a time; %d files were given.\n", argc - 1);
        std::fputs(kUsage, stderr);
        return PadsExit::Failed;
    }
    return TranslatePadsFile(first);
}

int TranslatePadsFile(const std::string& inputPath)
{
    // Turns a standard exception from any step of the run into a message and the Failed status.
    try {
        return Run(inputPath);
    } catch (const std::exception& error) {
        return Fail(std::string("Error Parsing Pads File! ") + error.what());
    }
}
