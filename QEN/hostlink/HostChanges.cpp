/*
 * Decides object by object whether a write may replace what the host holds, and puts the question
 * that settles it. WriteOver refuses and notes an object until its key is chosen. WriteOverNoted
 * turns the noted keys into chosen ones and starts a new pass, so Noted has to be read for
 * AskWriteOursOver before that call empties the list.
 */
#include "QEN/hostlink/HostChanges.h"

#include "QEN/hostlink/HostDescriptions.h"

#include "cmn/core/MessageBox.h"
#include "cmn/core/ResourceString.h"
#include "platform/Window.h"

namespace hostlink {

namespace {

constexpr int kChangedHereText = 5613;
constexpr int kQuestionText = 5614;
constexpr int kQuestionCaption = 21061;
constexpr int kDeletedHereText = 21430;

class MessageBoxQuestion : public HostChangeQuestion {
public:
    bool WriteOursOver(const std::string& objects) override
    {
        const std::string text = FormattedText(kQuestionText, objects.c_str());
        return ShowMessageBox(kWarningBox, kButtonsYesNo, text.c_str(), LoadedText(kQuestionCaption).c_str(),
                              platform::GetMainWindow()) == kAnswerOkYes;
    }
};

MessageBoxQuestion messageBoxQuestion;
HostChangeQuestion* installedQuestion = nullptr;

}  // namespace

void SetHostChangeQuestion(HostChangeQuestion* question)
{
    // Only the pointer is kept, so the question must stay alive until another, or null, is set.
    installedQuestion = question;
}

bool AskWriteOursOver(const std::vector<std::string>& descriptions)
{
    HostChangeQuestion* question = installedQuestion != nullptr ? installedQuestion : &messageBoxQuestion;
    return question->WriteOursOver(ListedObjects(descriptions));
}

bool HostChanges::WriteOver(const std::string& key, const std::string& description, bool changedHere)
{
    if (chosen.count(key) != 0)
        return true;
    // An object met twice in one pass is noted once, under its first description.
    if (notedKeys.insert(key).second)
        noted.emplace_back(key, changedHere ? FormattedText(kChangedHereText, description.c_str()) : description);
    return false;
}

bool HostChanges::WriteDeleteOver(const std::string& key, const std::string& description)
{
    // False, because the text already says what was done here and must not be wrapped in the
    // changed-here text too.
    return WriteOver(key, FormattedText(kDeletedHereText, description.c_str()), false);
}

void HostChanges::NoteChangedAgain(const std::string& key, const std::string& description, bool changedHere)
{
    // The choice has to go first: WriteOver returns true for a chosen key and would note nothing.
    chosen.erase(key);
    WriteOver(key, description, changedHere);
}

void HostChanges::WriteOverNoted()
{
    for (const auto& entry : noted)
        chosen.insert(entry.first);
    BeginPass();
}

std::vector<std::string> HostChanges::Noted() const
{
    std::vector<std::string> descriptions;
    for (const auto& entry : noted)
        descriptions.push_back(entry.second);
    return descriptions;
}

}  // namespace hostlink
