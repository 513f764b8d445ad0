#pragma once

#include "cmn/core/VaskoObj.h"
#include "platform/CString.h"

#include <cstdint>
#include <memory>

// The first record (type 32) of a design file and of a technology-template file: the
// writing product, format version and revision, ten free user strings and the design's
// identity text. The revision decides a design file's block size; object readers use
// the version number to know which fields an older file holds.
class FileHeader : public VaskoObj {
public:
    static constexpr int kUserStringCount = 10;
    static constexpr int kProductNameSize = 30;
    static constexpr int kShortTextSize = 10;
    static constexpr int kGuidTextSize = 40;
    // A user string is read back cut to 199 characters.
    static constexpr int kUserStringReadSize = 200;

    FileHeader();
    FileHeader(const FileHeader& other);
    FileHeader& operator=(const FileHeader& other);
    ~FileHeader() override;

    // The caller has read the record (ReadRecord with type 32) and cleared the header.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;

    // Texts longer than their fields are cut to fit; the identity text is the active
    // design's (ActiveDesignInfo), empty without one.
    bool Set(short version, const char* name, const char* versionTextIn, int revisionIn, const char* releaseTextIn);
    bool SetFromResources(int version, int nameId, int versionTextId, int revision, int releaseTextId);
    void Clear();

    // The version text as a number; a leading "v" or "V" is ignored, and a text that is
    // not a number gives 0.
    double GetVersionNumber() const;
    // Heap copies (new[]); the caller frees them.
    char* GetVersionText() const;
    char* GetGuidText() const;
    bool SetUserString(int index, const char* text);
    int GetUserString(int index, char* buffer, int size) const;

    short GetFormatVersion() const { return formatVersion; }
    short GetRevision() const { return revision; }

private:
    char productName[kProductNameSize] = {};
    std::int16_t formatVersion = 0;
    char versionText[kShortTextSize] = {};
    std::int16_t revision = 0;
    char releaseText[kShortTextSize] = {};
    char guidText[kGuidTextSize] = {};
    std::unique_ptr<char[]> userStrings[kUserStringCount];
};
