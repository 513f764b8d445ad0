/*
 * Tallies each message by kind and level as it is stored, so a count sums a few tallies under the
 * current detail level instead of walking the lists.
 */
#include "translator/ReportManager.h"

TReportManager::TReportManager()
{
    ResetCounters();
}

void TReportManager::Add(MessageList& list, int kind, const std::string& message, uint8_t level)
{
    // An empty message is stored too, but not tallied.
    list.push_back(Message{message, level});
    // A level above 4 is outside the counters.
    if (!message.empty() && level <= 4)
        ++Counts[static_cast<std::size_t>(kind)][level];
}

uint8_t TReportManager::DetailLevel(int kind) const
{
    switch (kind) {
    case LoadEventKind:
        return LoadEventLevel;
    case LoadWarningKind:
        return LoadWarningLevel;
    case LoadErrorKind:
        return LoadErrorLevel;
    case ImportEventKind:
        return ImportEventLevel;
    case ImportWarningKind:
        return ImportWarningLevel;
    case ImportErrorKind:
        return ImportErrorLevel;
    default:
        return 0;
    }
}

int32_t TReportManager::CountMessages(int kind) const
{
    if (kind < 0 || kind > 5)
        return 0;
    const uint8_t detail = DetailLevel(kind);
    int32_t sum = 0;
    // A detail level of 2 sums levels 0, 1 and 2; the bound of 4 keeps a higher one inside the
    // array.
    for (int level = 0; level <= detail && level <= 4; ++level)
        sum += Counts[static_cast<std::size_t>(kind)][static_cast<std::size_t>(level)];
    return sum;
}

void TReportManager::ResetCounters()
{
    // The lists keep their messages, so later counts cover only those added afterwards.
    for (auto& perKind : Counts)
        perKind.fill(0);
}
