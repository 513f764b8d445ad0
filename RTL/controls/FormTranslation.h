#pragma once

#include "RTL/ClientProcs.h"
#include "RTL/HostInterfaces.h"

#include <QFont>

#include <string>

class QWidget;

// Form texts passed through the host's translation manager, and form fonts offered to
// the host, as each form is first shown.

// What the host answers for the translation of form texts.
struct FormTranslator {
    ITranslationManager* manager = nullptr;
    // The host asks for localized dialogs: every text goes to the manager; otherwise
    // only captions are offered as hints.
    bool useLocalizedDialogs = false;
};

// The key of a text: the property's name, a point and the text in single quotes with
// inner quotes doubled (Caption.'Don''t save').
std::string TranslationKey(const std::string& property, const std::string& text);

// The text read for `property` of `instance`, translated where the manager has it.
std::string TranslateFormString(const FormTranslator& translator, const std::string& context, QWidget* instance,
                                const std::string& property, const std::string& text);
// A translation of `name`/`text` becomes the component's hint.
void TranslateProperty(const FormTranslator& translator, const std::string& context, QWidget& component,
                       const std::string& name, const std::string& text);
// Translates the texts of a form and of its controls: the form's context is its class
// name without its first character, a control's its object name.
void TranslateFormTexts(const FormTranslator& translator, QWidget& form, const std::string& formClassName);

// Fonts as the host reads and changes them (a 60-byte logical-font record).
ClientProcs::LogFontRecord FontToLogFont(const QFont& font);
QFont LogFontToFont(const ClientProcs::LogFontRecord& record, const QFont& base);
// Offers the fonts of `component` and of the controls it holds to the host, taking
// the host's changes.
void OfferFontsToHost(QWidget& component, bool (*updateFont)(ClientProcs::LogFontRecord&));

// Set at start-up from the host's translation manager.
bool LocalizationActive();
void InitFormLocalization();
// The host's translation and fonts for a form shown for the first time.
void LocalizeForm(QWidget& form, const std::string& formClassName);
