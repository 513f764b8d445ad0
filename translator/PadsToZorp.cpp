#include "translator/PadsToZorp.h"

#include "translator/ZorpPadsReader.h"
#include "translator/ZorpReportManager.h"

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
    std::error_code error;
    return std::filesystem::equivalent(input, output, error) && !error;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int Run(const std::string& inputPath)
{
    const std::string pcbName = PadsOutputName(inputPath, ".pcb");
    const std::string logName = PadsOutputName(inputPath, ".log");
    if (SameFile(inputPath, pcbName) || SameFile(inputPath, logName))
        return Fail("Error Parsing Pads File! The output would replace the input file: " + inputPath);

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
    TZorpPadsFileStructure design;
    design.FileName = inputPath;
    if (!reader.Load(design, inputPath))
        return Fail("Error Parsing Pads File!");

    if (!report.WriteReport())
        return Fail("Error writing the translation report: " + logName);
    return 0;
}

}  // namespace

std::string PadsOutputName(const std::string& inputPath, const std::string& extension)
{
    const std::size_t separator = inputPath.find_last_of("/\\:");
    const std::size_t dot = inputPath.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return inputPath + extension;
    return inputPath.substr(0, dot) + extension;
}

int TranslatePadsFile(const std::string& inputPath)
{
    try {
        return Run(inputPath);
    } catch (const std::exception& error) {
        return Fail(std::string("Error Parsing Pads File! ") + error.what());
    }
}
