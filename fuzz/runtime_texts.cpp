// Reads the input as the runtime's small text files do, chosen by the first byte: a
// parameter text ("name=value|name=value"), a help topic table (".id", then looks a topic
// up in it), the language mappings of the resources folder, or an expression list of the
// old format.
#include "RTL/Rt_Help.h"
#include "RTL/Rt_Param.h"
#include "RTL/Rt_RecentExpressions.h"
#include "RTL/Rt_Util.h"
#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const fuzz::Split input = fuzz::SplitSelector(data, size);
    switch (input.selector % 4) {
    case 0: {
        TParameterList list;
        ParseParameters(list, std::string(fuzz::Text(input.data, input.size)));
        return 0;
    }
    case 2: {
        // The program seems to live in the scratch folder, so its resources are there.
        static const bool located = [] {
            std::filesystem::create_directories(fuzz::ScratchFolder() + "/System/Resources");
            SetProgramFileName(fuzz::ScratchFolder() + "/program");
            return true;
        }();
        static_cast<void>(located);
        fuzz::ScratchFile("System/Resources/LanguageMappings.dat", input.data, input.size);
        if (LoadLanguageMappings())
            GetMappedLanguageId();
        return 0;
    }
    case 3: {
        TRecentExpressionList list;
        list.LoadOldFormat(fuzz::ScratchFile("expressions.txt", input.data, input.size));
        return 0;
    }
    default:
        break;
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
