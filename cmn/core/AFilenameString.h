#pragma once

#include "platform/CString.h"
#include "platform/TextMeasure.h"

// A file path (drive letter and colon, '\'-separated directories, name, extension)
// that answers its parts, changes its name or extension in place, and shortens itself
// for display.
class AFilenameString : public CString {
public:
    AFilenameString() = default;
    AFilenameString(const char* path) : CString(path) {}  // NOLINT: a path converts freely, like its base
    AFilenameString(const CString& path) : CString(path) {}  // NOLINT

    CString GetDrive() const;
    CString GetDir() const;
    CString GetDriveDir() const;
    CString GetPathWithoutExt() const;
    CString GetNameExt() const;
    CString GetName() const;
    CString GetExt() const;
    // There is no 8.3 form here: the path itself when the file exists, else empty.
    CString GetShortPath() const;

    void MakeFullPath();
    void SetNameExt(const char* nameExt);
    void SetExt(const char* ext);
    void AddBackslash();
    void RemoveBackslash();

    bool HasValidFileName() const;
    CString GetSanitizedPath() const;
    CString Abbreviate(int maxLength) const;
    // Shortened to at most maxWidth pixels of the font `measure` measures.
    CString AbbreviateToWidth(int maxWidth, const platform::TextMeasure& measure) const;

    // 0 when every case of the built-in table passes, else the first failing case's number.
    static int SelfTest();

private:
    // The 260-byte working copy of the in-place changes; false (reported) when too long.
    bool CopyForChange(char* buffer) const;
};
