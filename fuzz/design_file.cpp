// Opens the input as a design file, in whichever of its three forms its header names,
// and reads every record to the end, each field by field as far as it goes.
#include "cmn/core/DesignFile.h"
#include "cmn/core/FileHeader.h"
#include "fuzz/FuzzSupport.h"

#include <memory>

namespace {

// Reads the fields of the current record in an order picked by its type.
void ReadFields(FileObj& file)
{
    char text[300];
    CString owned;
    int number = 0;
    short half = 0;
    double real = 0;
    float single = 0;
    char byte = 0;
    for (int step = 0; file.MoreInRecord(); ++step) {
        bool read = false;
        switch ((file.recordType + step) % 6) {
        case 0: read = file.ReadLong(&number); break;
        case 1: read = file.ReadString(text, sizeof text) >= 0; break;
        case 2: read = file.ReadShort(&half); break;
        case 3: read = file.ReadDouble(&real); break;
        case 4: read = file.ReadCString(owned); break;
        default: read = file.ReadByte(&byte) && file.ReadFloat(&single); break;
        }
        if (!read && !file.ReadByte(&byte))
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string path = fuzz::ScratchFile("board.dsn", data, size);
    // The signature's kind bytes are the caller's to check; take the file's own.
    const char kind0 = size > 0 ? static_cast<char>(data[0]) : 'Q';
    const char kind1 = size > 1 ? static_cast<char>(data[1]) : 'D';
    DesignFile* opened = nullptr;
    FileHeader header;
    if (!OpenDesignFile(path.c_str(), &opened, &header, kind0, kind1))
        return 0;
    const std::unique_ptr<DesignFile> file(opened);
    while (file->ReadRecord(FileObj::kAnyRecord))
        ReadFields(*file);
    file->Close();
    return 0;
}
