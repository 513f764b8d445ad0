#pragma once

#include "cmn/core/AString.h"

#include <cstdint>

class FileObj;

// The root of every design object: an object kind code that every subsystem
// dispatches on, and a serial number unique within one run. Design objects name
// themselves and read and write themselves as records of a record store. It lives
// with the core services because their records (the file header) are design objects
// too; the model builds every other object on it.
class VaskoObj {
public:
    // Object kind codes; a subclass constructor overwrites the root's code with its own.
    enum Kind : std::int32_t {
        kRoot = 1,
        kDrawObj = 2,
        kQenPad = 3,
        kDimensionAnchor = 4,
        kLine = 5,
        kQenFromTo = 6,
        kVaskoArc = 7,
        kVaskoPoly = 8,
        kVaskoText = 13,
        kAttr = 14,
        kField = 15,
        kSelectRefPointAt = 16,
        kCompInstance = 19,
        kPolyKeepout = 21,
        kSetObj = 22,
        kStyleObj = 23,
        kTextStyle = 26,
        kFileHeader = 30,
        kQenLayerMgr = 31,
        kLayer = 33,
        kQenLayer = 34,
        kNet = 36,
        kInfoPoint = 40,
        kSelectRefPoint = 48,
        kNetClass = 54,
        kDimension = 55,
        kDimensionOther = 56,
        kDrawCollection = 57,
        kDrawTable = 58,
        kDrawMetaFile = 59,
        kTextOther = 60,
        kDiagram = 66,
        kDetail = 67,
        kQenRoom = 69,
    };

    // Record type codes of the design file, by writer. The documentation objects name
    // their own codes (98-124).
    enum RecordType : std::uint8_t {
        kRecordEndOfList = 0,
        kRecordGridOrNetNode = 1,
        kRecordDrawObj = 2,
        kRecordRect = 3,
        kRecordPoint = 4,
        kRecordPoly = 5,
        kRecordLine = 8,
        kRecordArc = 10,
        kRecordPolyObj = 11,
        kRecordComponent = 12,
        kRecordText = 14,
        kRecordAttr = 15,
        kRecordInfoPoint = 16,
        kRecordTextStyle = 22,
        kRecordComponentChain23 = 23,
        kRecordField = 25,
        kRecordSetObj = 29,
        kRecordStyle = 30,
        kRecordAttrList = 31,
        kRecordFileHeader = 32,
        kRecordNet = 34,
        kRecordDesignTitle = 36,
        kRecordInfoPointOther = 60,
        kRecordEcoMgr = 61,
        kRecordGridSettings = 62,
        kRecordComponentChain63 = 63,
        kRecordNetClass = 84,
        kRecordNetClassMembers = 85,
        kRecordClassPairCount = 86,
        kRecordClassPair = 87,
        kRecordDimension = 88,
        kRecordTitleSheet = 93,
        kRecordTechnologyItemHeader = 94,
        kRecordTechnologyNames = 95,
        kRecordTechnologyClearances = 97,
        kRecordDrawTableContents = 102,
        kRecordComponentExtras = 127,
        kRecordComponentChain128 = 128,
        kRecordComponentChain129 = 129,
        kRecordComponentChain130 = 130,
        kRecordLayerRules = 145,
        kRecordLayerRuleName = 146,
        kRecordVariantsMgr = 160,
        kRecordVariant = 161,
        kRecordVariantComponent = 162,
        kRecordCount = 253,
    };

    VaskoObj() : serialNumber(NextSerialNumber()) {}
    // A copy keeps the serial number of its source; only Clone makes a new one.
    VaskoObj(const VaskoObj&) = default;
    VaskoObj& operator=(const VaskoObj&) = default;

    virtual ~VaskoObj() = default;
    // Copies the name cut to length - 1 characters and terminated; the characters copied.
    virtual int GetName(char* buffer, int length, int option)
    {
        (void)length;
        (void)option;
        if (buffer)
            buffer[0] = '\0';
        return 0;
    }
    // The name through GetName with a 128-byte buffer, so longer names come back cut.
    virtual AString* GetNameString(AString* out)
    {
        char buffer[128];
        GetName(buffer, sizeof buffer, 0);
        *out = AString(buffer);
        return out;
    }
    virtual bool SetName(const char* name)
    {
        (void)name;
        return false;
    }
    // Reads the object from the record the store is positioned on.
    virtual bool Read(FileObj* store) = 0;
    // Writes the object as one or more records.
    virtual bool Write(FileObj* store) = 0;
    virtual void Hook() {}

    std::int32_t kind = kRoot;
    std::int32_t serialNumber;

private:
    // One counter for every design object of the run, starting after 0. It is never
    // reset; past the largest int32 it starts again at 1.
    static std::int32_t NextSerialNumber()
    {
        static std::int32_t counter = 0;
        counter = counter == INT32_MAX ? 1 : counter + 1;
        return counter;
    }
};
