#pragma once

#include "QEN/hostlink/HostChanges.h"

#include <string>
#include <vector>

namespace loadtest {

// While it lives, answers the write's question about the host's changes with one choice
// and keeps what it was asked.
class AnsweredQuestion : public hostlink::HostChangeQuestion {
public:
    explicit AnsweredQuestion(bool writeOurs) : writeOurs(writeOurs) { hostlink::SetHostChangeQuestion(this); }
    ~AnsweredQuestion() override { hostlink::SetHostChangeQuestion(nullptr); }
    AnsweredQuestion(const AnsweredQuestion&) = delete;
    AnsweredQuestion& operator=(const AnsweredQuestion&) = delete;
    bool WriteOursOver(const std::string& objects) override
    {
        asked.push_back(objects);
        return writeOurs;
    }
    bool writeOurs;
    std::vector<std::string> asked;
};

}  // namespace loadtest
