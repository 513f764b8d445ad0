/*
 * Passes a form's texts through the host's translation manager and its fonts through the host's
 * font callback. InitFormLocalization must run first, as LocalizeForm does nothing until the flag
 * it sets is true. LocalizeForm then collects the host's answers in a FormTranslator, translates
 * the form and its descendants, and on request sends each font to the host as a logical-font
 * record and back.
 */
#include "RTL/controls/FormTranslation.h"

#include "platform/CodePage.h"
#include "platform/LittleEndian.h"

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

bool g_localizationActive = false;

// The string properties read for a control, by the names the forms give them.
struct TextProperty {
    // The Qt property that is read and written; formName is what goes into the translation key
    // instead.
    const char* qtName;
    const char* formName;
};

std::string ReadProperty(const QWidget& widget, const char* name)
{
    return platform::FromQString(widget.property(name).toString());
}

bool HasProperty(const QWidget& widget, const char* name)
{
    // Looks only at properties declared by the widget's class; dynamic properties are not found
    // here.
    return widget.metaObject()->indexOfProperty(name) >= 0;
}

void TranslateTexts(const FormTranslator& translator, const std::string& context, QWidget& widget, bool isForm)
{
    const bool lineEdit = qobject_cast<QLineEdit*>(&widget) != nullptr;
    // Only the form offers its window title; the empty name makes the loop skip that row for
    // controls. The text of a line edit is its content and goes by "Text", while other widgets'
    // text counts as a caption.
    const TextProperty properties[] = {
        {isForm ? "windowTitle" : "", "Caption"},
        {"title", "Caption"},
        {"text", lineEdit ? "Text" : "Caption"},
        {"toolTip", "Hint"},
    };
    for (const TextProperty& p : properties) {
        if (!*p.qtName || !HasProperty(widget, p.qtName))
            continue;
        const std::string text = ReadProperty(widget, p.qtName);
        if (text.empty())
            continue;
        const std::string translated = TranslateFormString(translator, context, &widget, p.formName, text);
        // Written back only when changed, so untranslated widgets see no property change.
        if (translated != text)
            widget.setProperty(p.qtName, platform::ToQString(translated));
    }
}

}  // namespace

std::string TranslationKey(const std::string& property, const std::string& text)
{
    // Doubling inner quotes keeps them distinct from the closing one: It's as a Hint gives
    // Hint.'It''s'.
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return property + "." + quoted + "'";
}

void TranslateProperty(const FormTranslator& translator, const std::string& context, QWidget& component,
                       const std::string& name, const std::string& text)
{
    if (!translator.manager)
        return;
    std::string translation;
    if (translator.manager->Translate(context, TranslationKey(name, text), &translation))
        component.setToolTip(platform::ToQString(translation));
}

std::string TranslateFormString(const FormTranslator& translator, const std::string& context, QWidget* instance,
                                const std::string& property, const std::string& text)
{
    // Without localized dialogs the text itself always stays as it is; a caption's translation is
    // shown as the widget's tooltip instead.
    if (!translator.useLocalizedDialogs) {
        if (property == "Caption" && instance)
            TranslateProperty(translator, context, *instance, "Caption", text);
        return text;
    }
    std::string translation;
    if (translator.manager && translator.manager->Translate(context, TranslationKey(property, text), &translation))
        return translation;
    return text;
}

void TranslateFormTexts(const FormTranslator& translator, QWidget& form, const std::string& formClassName)
{
    if (!translator.manager)
        return;
    // The empty case is kept apart because substr(1) throws on an empty string. TOptions gives the
    // context Options.
    const std::string formContext = formClassName.empty() ? std::string() : formClassName.substr(1);
    translator.manager->SetContext(formContext);
    TranslateTexts(translator, formContext, form, true);
    for (QWidget* control : form.findChildren<QWidget*>()) {
        const std::string name = platform::FromQString(control->objectName());
        // A control without an object name has no context of its own and uses the form's.
        if (name.empty()) {
            TranslateTexts(translator, formContext, *control, false);
            continue;
        }
        TranslateTexts(translator, name, *control, false);
        // Asks for the key Hint.'' with an empty text. A translation found here replaces any
        // tooltip that the preceding call left.
        TranslateProperty(translator, name, *control, "Hint", std::string());
    }
    // Ends the form's context with a string of one zero character, which is not the same as an
    // empty string.
    translator.manager->SetContext(std::string(1, '\0'));
}

ClientProcs::LogFontRecord FontToLogFont(const QFont& font)
{
    ClientProcs::LogFontRecord record{};
    // The height in pixels, negative: the character height without internal leading.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    // Points are converted at 96 dots per inch and rounded: 10 points give 13.33 + 0.5, cut to 13,
    // stored as -13 in two's complement.
    platform::WriteLE32(record.data(), static_cast<std::uint32_t>(-pixels));
    // Weights are reduced to bold or normal; LogFontToFont reads 600 and above as bold.
    platform::WriteLE32(record.data() + 16, font.bold() ? 700u : 400u);
    record[20] = font.italic() ? 1 : 0;
    record[21] = font.underline() ? 1 : 0;
    record[22] = font.strikeOut() ? 1 : 0;
    record[23] = 1;  // DEFAULT_CHARSET
    const std::string face = platform::FromQString(font.family());
    // At most 31 bytes are copied into the 32-byte field, so the zero-filled record keeps a
    // terminating zero.
    std::memcpy(record.data() + 28, face.data(), std::min<std::size_t>(face.size(), 31));
    return record;
}

QFont LogFontToFont(const ClientProcs::LogFontRecord& record, const QFont& base)
{
    // Starting from the base keeps whatever the record does not carry. A zero height also keeps
    // its size, and an empty face name its family.
    QFont font = base;
    const auto height = static_cast<std::int32_t>(platform::ReadLE32(record.data()));
    if (height != 0)
        font.setPixelSize(height < 0 ? -height : height);
    font.setBold(platform::ReadLE32(record.data() + 16) >= 600);
    font.setItalic(record[20] != 0);
    font.setUnderline(record[21] != 0);
    font.setStrikeOut(record[22] != 0);
    const char* face = reinterpret_cast<const char*>(record.data() + 28);
    // The bound of 32 stops the read at the field's end even if the host left no terminating zero.
    const std::string name(face, strnlen(face, 32));
    if (!name.empty())
        font.setFamily(platform::ToQString(name));
    return font;
}

void OfferFontsToHost(QWidget& component, bool (*updateFont)(ClientProcs::LogFontRecord&))
{
    // A widget gets its font set only when the host reports a change. The component goes first,
    // and since Qt lets children inherit fonts, a child may be offered one already changed.
    const auto offer = [updateFont](QWidget& widget) {
        ClientProcs::LogFontRecord record = FontToLogFont(widget.font());
        if (updateFont(record))
            widget.setFont(LogFontToFont(record, widget.font()));
    };
    offer(component);
    for (QWidget* child : component.findChildren<QWidget*>())
        offer(*child);
}

bool LocalizationActive()
{
    return g_localizationActive;
}

void InitFormLocalization()
{
    ITranslationManager* manager = nullptr;
    ClientAPI_GetTranslationManager(manager);
    // Read once here; a host that starts translating later has no effect until this runs again.
    g_localizationActive = manager && manager->IsTranslating() != 0;
}

void LocalizeForm(QWidget& form, const std::string& formClassName)
{
    if (!g_localizationActive)
        return;
    FormTranslator translator;
    // The manager is fetched anew for each form; if it is null, TranslateFormTexts returns at once
    // and the fonts are still handled.
    ClientAPI_GetTranslationManager(translator.manager);
    translator.useLocalizedDialogs = ClientAPI_GetUseLocalizedDialogs();
    TranslateFormTexts(translator, form, formClassName);
    // The host offers its own dialog font through the client; without one each font is
    // offered to it.
    if (ClientAPI_GetUseSystemLocaleLanguage())
        OfferFontsToHost(form, ClientAPI_UpdateFont);
}
