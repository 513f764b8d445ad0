#pragma once

#include "cmn/core/FileTok.h"
#include "cmn/framework/EventRecordEvents.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

using EventQueue = std::deque<std::unique_ptr<Event>>;

// An error of an event-record file: the message's string id, formatted with the
// number when it is above 0, else with the text when there is one.
struct EventRecorderException {
    int messageId = 0;
    int number = 0;
    std::string text;
    std::string Message() const;
};

// Reads an event-record file: a header line, then one event a line, optionally the
// end keyword. Every error is shown with its line; the reader is then no longer ok
// and hands out no events.
class EventRecordReader {
public:
    static constexpr int kLineSize = 500;
    static constexpr int kQuotedSize = 2048;
    static constexpr int kMaxSeconds = 86400;

    explicit EventRecordReader(const char* path);
    ~EventRecordReader();
    EventRecordReader(const EventRecordReader&) = delete;
    EventRecordReader& operator=(const EventRecordReader&) = delete;

    // Reads and checks the header line; errors leave the reader not ok.
    bool ReadHeader();
    // Reads every event line to the end of the file; empty after an error.
    EventQueue ReadEvents();
    bool IsOk() const { return m_ok; }
    bool Close();

private:
    void ReadLine(unsigned keyword);
    void ReadMouse(int type, bool withModifiers);
    void ReadKeys();
    void EndOfLine();
    [[noreturn]] void Fail(int messageId) const;
    void Report(const EventRecorderException& error);
    void ReportOutOfMemory();

    FileTok m_tokens;
    std::string m_path;
    std::FILE* m_file = nullptr;
    EventQueue m_events;
    bool m_ok = true;
};
