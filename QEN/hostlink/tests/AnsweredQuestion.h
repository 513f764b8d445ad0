#pragma once

#include "QEN/hostlink/HostChanges.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace loadtest {

// While it lives, answers the write's questions about the host's changes with one choice
// and keeps what it was asked. `whileAsked`, when set, runs before each answer with the
// question's number (0 for the first): the other client works while a question is up.
class AnsweredQuestion : public hostlink::HostChangeQuestion {
public:
    explicit AnsweredQuestion(bool writeOurs) : writeOurs(writeOurs) { hostlink::SetHostChangeQuestion(this); }
    ~AnsweredQuestion() override { hostlink::SetHostChangeQuestion(nullptr); }
    AnsweredQuestion(const AnsweredQuestion&) = delete;
    AnsweredQuestion& operator=(const AnsweredQuestion&) = delete;
    bool WriteOursOver(const std::string& objects) override
    {
        asked.push_back(objects);
        if (whileAsked)
            whileAsked(asked.size() - 1);
        return writeOurs;
    }
    // Every question asked, one after the other.
    std::string All() const
    {
        std::string all;
        for (const std::string& question : asked)
            all += question + "\n";
        return all;
    }
    bool writeOurs;
    std::function<void(std::size_t)> whileAsked;
    std::vector<std::string> asked;
};

}  // namespace loadtest
