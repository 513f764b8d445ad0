#pragma once

#include "cmn/core/ReportPrinter.h"
#include "cmn/core/ResourceString.h"
#include "platform/CString.h"
#include "platform/ReplacementFile.h"
#include "platform/Window.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

class IniFile;

// Paged plain-text reports to a text file or the default printer: a page header (the
// report's title, a shared header text, a rule), body lines of at most the page width
// with an optional indent, and a page footer (a rule, a shared footer text, a date and
// page line), with form feeds between pages. Report files end their lines with CR LF.
//
// The header and footer texts, the four print switches and the page length are shared
// by every report of the process; a report that is destroyed clears both texts.
class RptWritr {
public:
    static constexpr int kDefaultWidth = 70;
    static constexpr int kMaxWidth = 400;
    static constexpr int kDefaultPageLength = 66;
    static constexpr int kPrintfSize = 20000;
    static constexpr int kResourceTextSize = 400;

    // Shared settings.
    static inline std::optional<CString> headerText;
    static inline std::optional<CString> footerText;
    static inline bool printHeaderText = true;
    static inline bool printFooterText = true;
    static inline bool printTitle = true;
    static inline bool printDatePage = true;
    static inline int pageLength = kDefaultPageLength;
    // The clock of the date line; null means the system's.
    static inline std::time_t (*clock)() = nullptr;

    RptWritr();
    ~RptWritr();
    RptWritr(const RptWritr&) = delete;
    RptWritr& operator=(const RptWritr&) = delete;

    // Mode 0 creates the file, mode 1 appends to it (after a form feed when it existed).
    bool Open(const char* path, int mode, const char* title, bool toFileOutput, bool showErrors,
              platform::WindowHandle ownerWindow);
    bool Write(const char* text);
    bool WriteCString(const CString& text);
    bool WriteString(unsigned id);
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the string table's format `formatId` with the arguments, when its conversions
    // take them (gen::FormatChecked); cut to kPrintfSize - 1 bytes as Printf.
    template <typename... Args>
    bool PrintfId(unsigned formatId, Args... args)
    {
        const std::optional<std::string> text = FormatResourceString(static_cast<int>(formatId), args...);
        return text && Write(text->substr(0, kPrintfSize - 1).c_str());
    }
    bool TabTo(int targetColumn);
    bool NewPage();
    // Answers whether the footer was written.
    bool Close(bool writeFooter);
    bool Reopen();
    void Abort();
    bool WritePageFooter(bool fill);

    bool SetHeader(const char* text);
    bool SetFooter(const char* text);
    bool SetTitle(const char* text);
    int GetFileName(char* buffer, int size) const;
    int GetHeader(char* buffer, int size) const;
    int GetFooter(char* buffer, int size) const;
    int GetTitle(char* buffer, int size) const;
    void SetPrintFooter(bool on);
    void SetPrintDate(bool on);

    bool ViewFile();
    void ReportFileError(platform::WindowHandle ownerWindow);
    static bool LoadSettings(IniFile* ini);
    static void SaveSettings(IniFile* ini);
    // The shared settings as one macro command, with the signature of a macro command
    // handler (recording takes no arguments). Both are built with the macro module in
    // cmn/framework/RptWritrMacro.cpp, which builds on this library.
    static bool RecordReportSettingsMacro(const char* keyword, int count, const char* const* names,
                                          const char* const* values);
    static bool PlayReportSettingsMacro(const char* keyword, int count, const char* const* names,
                                        const char* const* values);

    // Layout; the ASCII design-file writer and the report lines of design objects
    // adjust them directly.
    std::int32_t line = 1;
    std::int32_t page = 1;
    std::int32_t width = kDefaultWidth;
    bool wrap = true;
    // Last line number that body text may use; 0 = no paging.
    std::int32_t linesPerPage = 0;
    std::int32_t column = 1;
    // Column where text starts on every line; 1 = no indent.
    std::int32_t indent = 1;

private:
    bool IsOutputOpen() const;
    void ComputeLinesPerPage(bool countFooterTextWithoutText);
    bool WritePageHeader();
    bool BreakPageIfFull();
    bool Emit(const char* data, std::size_t size);
    bool EmitBlanks(int count);
    bool EmitLineBreak();
    bool EmitCentred(const CString& text, bool forFooter);
    bool Fail();
    bool BeginFile(const char* path, bool append);

    CString fileName;
    // A report file is written beside its name and takes its place at Close, so that a
    // failed write leaves the earlier file whole; appending copies it first.
    platform::ReplacementFile replacement;
    std::FILE* file = nullptr;
    bool reportErrors = false;
    platform::WindowHandle owner = nullptr;
    std::optional<CString> title;
    bool toFile = true;
    std::unique_ptr<ReportPrinter> printer;
};
