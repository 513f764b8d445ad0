/*
 * Answers registry queries from a text file that is read anew on each call, so an edit to the file
 * shows at the next query and no state is kept between calls. Both queries look for the key's
 * header line first, and a value query then walks the lines below it up to the next header.
 */
#include "platform/Registry.h"

#include "platform/AsciiCase.h"
#include "platform/Folders.h"
#include "platform/TextLines.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {
namespace {

const char* RootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser:
        return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The index of the key's header line.
std::optional<std::size_t> FindKey(const std::vector<std::string>& lines, RegistryRoot root,
                                   const std::string& keyPath)
{
    // The whole trimmed line must equal this text, so the header of a subkey does not make its
    // parent exist: CurrentUser with "A" finds "[HKEY_CURRENT_USER\A]" but not
    // "[HKEY_CURRENT_USER\A\B]".
    const std::string header = "[" + std::string(RootName(root)) + "\\" + keyPath + "]";
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (AsciiEqualNoCase(Trim(lines[i]), header))
            return i;
    return std::nullopt;
}

}  // namespace

std::string RegistryFilePath()
{
    return ConfigFolder() + "/registry";
}

bool RegKeyExists(RegistryRoot root, const std::string& keyPath)
{
    std::vector<std::string> lines;
    return ReadTextLines(RegistryFilePath(), &lines) && FindKey(lines, root, keyPath).has_value();
}

bool RegQueryString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                    std::string* out, std::size_t maxBytes)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(RegistryFilePath(), &lines))
        return false;
    const std::optional<std::size_t> header = FindKey(lines, root, keyPath);
    if (!header)
        return false;
    const std::string_view wanted = valueName.empty() ? std::string_view("@") : std::string_view(valueName);
    for (std::size_t i = *header + 1; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        // The next header ends this key; a value of the same name below it belongs to another key.
        if (!line.empty() && line.front() == '[')
            break;
        // The first '=' divides the line, so the value's text may hold more of them but a name
        // cannot.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !AsciiEqualNoCase(Trim(line.substr(0, equals)), wanted))
            continue;
        // Blanks after '=' stay in the value while those at the line's end went with the trim: "a
        // = b " gives " b".
        const std::string_view value = line.substr(equals + 1);
        if (value.size() + 1 > maxBytes)
            return false;
        *out = value;
        return true;
    }
    return false;
}

}  // namespace platform
