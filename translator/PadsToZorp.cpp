#include "translator/PadsToZorp.h"

std::string PadsOutputName(const std::string& inputPath, const std::string& extension)
{
    const std::size_t separator = inputPath.find_last_of("/\\:");
    const std::size_t dot = inputPath.rfind('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return inputPath + extension;
    return inputPath.substr(0, dot) + extension;
}

int TranslatePadsFile(const std::string&)
{
    return 1;
}
