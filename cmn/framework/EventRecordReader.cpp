#include "cmn/framework/EventRecordReader.h"

#include "cmn/core/AString.h"
#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/EventRecordIds.h"
#include "gen/FormatChecked.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr int kKeywordIds[] = {erid::kKeys,      erid::kHeader1,   erid::kHeader2, erid::kHeader3,
                               erid::kHeader4,   erid::kRefusedHeader, erid::kEnd, erid::kLeftUp,
                               erid::kLeftDown,  erid::kLeftDouble, erid::kRightUp, erid::kRightDown,
                               erid::kLeftDownWith, erid::kCommand, erid::kOrigin, erid::kSuspend,
                               erid::kWait,      erid::kDelay,     0};

bool IsHeader(unsigned id)
{
    return id == erid::kHeader1 || id == erid::kHeader2 || id == erid::kHeader3 || id == erid::kHeader4 ||
           id == erid::kRefusedHeader;
}

}  // namespace

std::string EventRecorderException::Message() const
{
    // A message without a place for the line or the text is shown as it is.
    const std::string format = LoadedText(messageId);
    const std::optional<std::vector<gen::FormatArg>> places = gen::FormatConversions(format.c_str());
    std::optional<std::string> message;
    if (places && places->empty())
        message = gen::FormatChecked(format.c_str());
    else if (number > 0)
        message = gen::FormatChecked(format.c_str(), number);
    else if (!text.empty())
        message = gen::FormatChecked(format.c_str(), text.c_str());
    else
        return format;
    return message.value_or(std::string());
}

EventRecordReader::EventRecordReader(const char* path) : m_path(path ? path : "")
{
    m_file = platform::OpenFile(m_path.c_str(), "rb");
    if (!m_file) {
        ErrorBox(kButtonsOk, erid::kCannotOpen, nullptr, platform::ShownPath(m_path).c_str());
        m_ok = false;
        return;
    }
    if (!m_tokens.OpenWithKeywordIds(m_file, kKeywordIds, '\'', nullptr, nullptr, '"', kLineSize)) {
        ErrorBoxIds(kButtonsOk, nullptr, 30906);
        Close();
    }
}

EventRecordReader::~EventRecordReader()
{
    if (m_file)
        Close();
}

bool EventRecordReader::Close()
{
    m_tokens.Close();
    bool closed = true;
    if (m_file && std::fclose(m_file) != 0) {
        ErrorBox(kButtonsOk, erid::kCannotClose, nullptr, platform::ShownPath(m_path).c_str());
        closed = false;
    }
    m_file = nullptr;
    m_ok = false;
    return closed;
}

void EventRecordReader::Fail(int messageId) const
{
    throw EventRecorderException{messageId, m_tokens.GetLineNumber(), std::string()};
}

void EventRecordReader::Report(const EventRecorderException& error)
{
    std::string message = error.Message();
    if (message.empty())
        message = LoadedText(erid::kUnexpectedError);
    ErrorBoxText(kButtonsOk, error.messageId, message.c_str(), nullptr);
    m_events.clear();
    if (m_file)
        Close();
    m_ok = false;
}

void EventRecordReader::ReportOutOfMemory()
{
    ErrorBoxIds(kButtonsOk, nullptr, erid::kUnexpectedError);
    m_events.clear();
    Close();
}

bool EventRecordReader::ReadHeader()
{
    if (!m_ok)
        return true;
    try {
        unsigned id = 0;
        if (!m_tokens.ReadKeyword(&id) || !IsHeader(id))
            throw EventRecorderException{erid::kBadHeader, 0, std::string()};
        char word[kLineSize];
        while (!m_tokens.HasNoPendingTokens() && m_tokens.ReadTokenUntil(word, sizeof word, nullptr)) {
        }
        if (id == erid::kRefusedHeader) {
            m_ok = false;
            throw EventRecorderException{erid::kKeywordNotAllowed, 1, std::string()};
        }
    } catch (const EventRecorderException& error) {
        Report(error);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
    return true;
}

EventQueue EventRecordReader::ReadEvents()
{
    m_events.clear();
    try {
        while (m_ok) {
            unsigned id = 0;
            if (!m_tokens.ReadKeyword(&id)) {
                if (!m_tokens.IsAtEnd())
                    Fail(erid::kKeywordNotAllowed);
                break;
            }
            ReadLine(id);
        }
        if (m_ok)
            Close();
    } catch (const EventRecorderException& error) {
        Report(error);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
    return std::move(m_events);
}

void EventRecordReader::EndOfLine()
{
    if (!m_tokens.HasNoPendingTokens())
        Fail(erid::kSyntaxError);
}

void EventRecordReader::ReadLine(unsigned keyword)
{
    switch (keyword) {
    case erid::kLeftDown: ReadMouse(kMouseLeftDown, false); break;
    case erid::kLeftUp: ReadMouse(kMouseLeftUp, false); break;
    case erid::kRightDown: ReadMouse(kMouseRightDown, false); break;
    case erid::kRightUp: ReadMouse(kMouseRightUp, false); break;
    case erid::kLeftDouble: ReadMouse(kMouseLeftDoubleClick, false); break;
    case erid::kLeftDownWith: ReadMouse(kMouseLeftDownWithKeys, true); break;
    case erid::kKeys: ReadKeys(); break;
    case erid::kCommand: {
        char text[kQuotedSize];
        if (!m_tokens.ReadQuotedString(text, sizeof text) || text[0] == '\0')
            Fail(erid::kSyntaxError);
        EndOfLine();
        m_events.push_back(std::make_unique<CommandUserEvent>(text));
        break;
    }
    case erid::kOrigin:
        m_events.push_back(std::make_unique<OriginUserEvent>());
        EndOfLine();
        break;
    case erid::kSuspend:
        m_events.push_back(std::make_unique<SuspendUserEvent>());
        EndOfLine();
        break;
    case erid::kWait: {
        long value = 0;
        if (!m_tokens.ReadLong(&value))
            Fail(erid::kSyntaxError);
        if (value < 1 || value > kMaxSeconds)
            Fail(erid::kWaitRange);
        m_events.push_back(std::make_unique<WaitUserEvent>(static_cast<std::int32_t>(value)));
        EndOfLine();
        break;
    }
    case erid::kDelay: {
        double seconds = 0;
        if (!m_tokens.ReadDouble(&seconds))
            Fail(erid::kSyntaxError);
        // Also refuses a value that is not a number.
        if (!(seconds >= 0 && seconds <= kMaxSeconds))
            Fail(erid::kDelayRange);
        m_events.push_back(std::make_unique<DelayUserEvent>(static_cast<float>(seconds)));
        EndOfLine();
        break;
    }
    case erid::kEnd:
        EndOfLine();
        if (!m_tokens.IsAtEnd())
            Fail(erid::kSyntaxError);
        break;
    default:
        // A header keyword within the events.
        Fail(erid::kKeywordNotAllowed);
    }
}

void EventRecordReader::ReadMouse(int type, bool withModifiers)
{
    int x = 0;
    int y = 0;
    char first[kLineSize];
    char second[kLineSize];
    if (!m_tokens.ReadInt(&x) || !m_tokens.ReadToken(first, sizeof first) || !m_tokens.ReadInt(&y) ||
        !m_tokens.ReadToken(second, sizeof second))
        Fail(erid::kSyntaxError);
    if (AString(first) != second)
        Fail(erid::kSyntaxError);
    auto event = std::make_unique<MouseEvent>(x, y, type);
    if (MouseEvent::ModeOfWord(first) < 0)
        Fail(erid::kSyntaxError);
    event->Parse(first);
    if (withModifiers) {
        char modifiers[kLineSize];
        if (!m_tokens.ReadToken(modifiers, sizeof modifiers) || !event->ParseModifiers(modifiers))
            Fail(erid::kBadMouseModifier);
    }
    m_events.push_back(std::move(event));
    EndOfLine();
}

void EventRecordReader::ReadKeys()
{
    char text[kQuotedSize];
    if (!m_tokens.ReadQuotedString(text, sizeof text) || text[0] == '\0')
        Fail(erid::kSyntaxError);
    EndOfLine();
    const std::string keys(text);
    if (keys.back() != '}')
        Fail(erid::kSyntaxError);
    std::size_t start = 0;
    while (start < keys.size()) {
        const std::size_t close = keys.find('}', start);
        const std::string piece = keys.substr(start, close - start);
        const std::size_t open = piece.find('{');
        const std::string keyText = open == std::string::npos ? piece : piece.substr(open + 1);
        if (keyText.empty())
            Fail(erid::kEmptyKeyGroup);
        auto event = std::make_unique<KeyStrokeEvent>();
        if (!event->Parse(keyText))
            throw EventRecorderException{erid::kBadKey, 0, keyText};
        m_events.push_back(std::move(event));
        start = close + 1;
    }
}
