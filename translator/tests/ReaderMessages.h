#pragma once

#include "translator/PadsReader.h"

#include <string>
#include <vector>

namespace padstest {

// Keeps the messages a reader passes on.
struct MessageSink : IPadsMessageSink {
    std::vector<std::string> Messages;
    bool AddMessage(int, const std::string& text) override
    {
        Messages.push_back(text);
        return true;
    }
    // Whether a message holds `part`.
    bool Has(const std::string& part) const
    {
        for (const std::string& m : Messages) {
            if (m.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
};

// A reader that passes on no events: with events of tokens logged, no line is read in one
// scan.
struct ErrorsOnlyReader : TPADSReader {
    bool Logging(int kind, int level) const override
    {
        return kind != PadsLog::Event && TPADSReader::Logging(kind, level);
    }
};

}  // namespace padstest
