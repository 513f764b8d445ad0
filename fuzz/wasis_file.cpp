// Reads the input as a Was/Is file: every line through the line reader, then an
// import of the file with renames that are taken or refused by the selector byte.
#include "cmn/rules/EcoMgr.h"
#include "cmn/rules/EcoRecordReader.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "testsupport/FixedAnswerEcoMgr.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::Split split = fuzz::SplitSelector(data, size);
    const std::string path = fuzz::ScratchFile("CHANGE.WAS", split.data, split.size);
    if (std::FILE* file = platform::OpenFile(path.c_str(), "r")) {
        rules::WasIsLine line;
        int lineNo = 0;
        while (rules::ReadWasIsLine(file, &line, &lineNo)) {
            // A word never holds a blank or a character that is not printable.
            for (const std::string* word : {&line.oldName, &line.newName}) {
                for (char c : *word) {
                    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
                        __builtin_trap();
                }
            }
        }
        std::fclose(file);
    }
    testsupport::FixedAnswerEcoMgr eco((split.selector & 1) != 0);
    eco.ImportWasFile(path.c_str());
    return 0;
}
