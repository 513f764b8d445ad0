// Reads the input as the runtime's small text files do: a help topic table (".id") and
// a parameter text ("name=value|name=value"), chosen by the first byte; then looks a
// topic up in the table read.
#include "RTL/Rt_Help.h"
#include "RTL/Rt_Param.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    if (input.selector % 2 == 0) {
        TParameterList list;
        ParseParameters(list, std::string(fuzz::Text(input.data, input.size)));
        return 0;
    }
    const std::string helpFile = fuzz::ScratchFolder() + "/topics.chm";
    fuzz::ScratchFile("topics.id", input.data, input.size);
    HelpTopicTable table;
    LoadHelpIdFile(table, helpFile);
    std::string topicName;
    std::string file = helpFile;
    LookupHelpContext("Options", "", topicName, file, table);
    return 0;
}
