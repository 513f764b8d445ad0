#pragma once

#include "platform/AsciiCase.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The letter a menu text's single '&' marks, in upper case; 0 when it marks none ("&&"
// is an ampersand).
inline char Mnemonic(std::string_view text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return platform::AsciiToUpper(text[i + 1]);
        ++i;
    }
    return 0;
}

// Alt and a letter reach one entry of an open menu only when no other entry of it has
// that letter: one problem for each text whose letter an earlier text of `texts` took.
inline std::vector<std::string> SharedMnemonics(const std::vector<std::string>& texts)
{
    std::vector<std::string> problems;
    std::map<char, std::string> taken;
    for (const std::string& text : texts) {
        const char letter = Mnemonic(text);
        if (letter == 0)
            continue;
        const auto [first, fresh] = taken.emplace(letter, text);
        if (!fresh)
            problems.push_back("\"" + text + "\" shares " + letter + " with \"" + first->second + "\"");
    }
    return problems;
}

}  // namespace testsupport
