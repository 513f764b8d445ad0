/*
 * Checks how a form's captions and hints are looked up in a translation manager and written back,
 * and how a font travels through a Windows LOGFONT byte record. FakeTranslations answers from a
 * map and records the contexts it is given, while Form supplies a small window with a label and a
 * button. Each translation test fills the map, translates a fresh Form and reads the widgets.
 */
#include "RTL/controls/FormTranslation.h"

#include "testsupport/ScriptedMessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Looks up the exact pair of context and key. On a miss it returns false and leaves the output
// string untouched, so a text without an entry can be told from one translated to something else.
class FakeTranslations : public ITranslationManager {
public:
    std::map<std::pair<std::string, std::string>, std::string> known;
    std::vector<std::string> contexts;
    bool Translate(const std::string& context, const std::string& key, std::string* translation) override
    {
        const auto found = known.find({context, key});
        if (found == known.end())
            return false;
        *translation = found->second;
        return true;
    }
    void SetContext(const std::string& context) override { contexts.push_back(context); }
    int IsTranslating() override { return 1; }
};

// The window is declared before its children because they take it as their parent while being
// initialised. That parent also deletes them, so the raw pointers must not be deleted here.
struct Form {
    QWidget form;
    QLabel* label = new QLabel(QStringLiteral("Name"), &form);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &form);
    Form()
    {
        form.setWindowTitle(QStringLiteral("Options"));
        label->setObjectName(QStringLiteral("lblName"));
        button->setObjectName(QStringLiteral("btnOK"));
    }
};

}  // namespace

TEST(FormTranslation, KeysQuoteTheText)
{
    EXPECT_EQ(TranslationKey("Caption", "Save"), "Caption.'Save'");
    // The text stands between single quotes, and a quote inside it is doubled: Don't becomes
    // 'Don''t'.
    EXPECT_EQ(TranslationKey("Hint", "Don't"), "Hint.'Don''t'");
    EXPECT_EQ(TranslationKey("Hint", ""), "Hint.''");
}

TEST(FormTranslation, LocalizedDialogsTranslateEveryText)
{
    testsupport::EnsureQtApplication();
    FakeTranslations manager;
    // The form's own context is its class name without the leading T, while a control's context is
    // its object name.
    manager.known[{"OptionsForm", "Caption.'Options'"}] = "Optionen";
    manager.known[{"lblName", "Caption.'Name'"}] = "Name:";
    manager.known[{"btnOK", "Hint.''"}] = "Accept the options";
    Form f;
    TranslateFormTexts({&manager, true}, f.form, "TOptionsForm");
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("Optionen"));
    EXPECT_EQ(f.label->text(), QStringLiteral("Name:"));
    // There is no entry for the button's caption, only for its empty hint, so the caption stays
    // and the tool tip is filled.
    EXPECT_EQ(f.button->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.button->toolTip(), QStringLiteral("Accept the options"));
    ASSERT_EQ(manager.contexts.size(), 2u);
    EXPECT_EQ(manager.contexts[0], "OptionsForm");
    // The closing context is a string holding one NUL character, which std::string does not treat
    // as equal to an empty one.
    EXPECT_EQ(manager.contexts[1], std::string(1, '\0'));
}

TEST(FormTranslation, OtherwiseCaptionsAreOfferedAsHints)
{
    testsupport::EnsureQtApplication();
    FakeTranslations manager;
    manager.known[{"btnOK", "Caption.'OK'"}] = "Accept";
    Form f;
    TranslateFormTexts({&manager, false}, f.form, "TOptionsForm");
    // With the flag false, the translation found under the Caption key lands in the tool tip and
    // the visible caption stays as it was.
    EXPECT_EQ(f.button->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.button->toolTip(), QStringLiteral("Accept"));
    // Without a manager nothing changes.
    Form untouched;
    TranslateFormTexts({nullptr, true}, untouched.form, "TOptionsForm");
    EXPECT_EQ(untouched.form.windowTitle(), QStringLiteral("Options"));
}

TEST(FormTranslation, LogicalFontRecord)
{
    testsupport::EnsureQtApplication();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    font.setItalic(true);
    const ClientProcs::LogFontRecord record = FontToLogFont(font);
    const std::uint8_t head[28] = {0xF3, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0xBC, 0x02, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    // lfHeight -13, lfWidth, lfEscapement, lfOrientation 0, lfWeight 700, italic, no
    // underline or strike-out, DEFAULT_CHARSET, default precisions, quality and pitch.
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin(), record.begin() + 12),
              std::vector<std::uint8_t>(head, head + 12));
    // The weight is stored low byte first: 700 is 0x02BC, so BC comes before 02.
    EXPECT_EQ(record[16], 0xBC);
    EXPECT_EQ(record[17], 0x02);
    EXPECT_EQ(record[20], 1);
    EXPECT_EQ(record[21], 0);
    EXPECT_EQ(record[23], 1);
    // The face name starts at byte 28 and is read up to its NUL; byte 59 is the last of its 32
    // bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 28)), "Arial");
    EXPECT_EQ(record[59], 0);

    // The host's change comes back into the font.
    QWidget widget;
    widget.setFont(font);
    // Only the changed bytes are written. The height goes from F3 FF FF FF to EE FF FF FF, that is
    // from -13 to -18, and the weight becomes 0x0190. The italic byte is left alone, so italic
    // must survive.
    OfferFontsToHost(widget, [](ClientProcs::LogFontRecord& r) {
        r[0] = 0xEE;  // -18
        r[16] = 0x90;  // 400
        r[17] = 0x01;
        return true;
    });
    EXPECT_EQ(widget.font().pixelSize(), 18);
    EXPECT_FALSE(widget.font().bold());
    EXPECT_TRUE(widget.font().italic());
}
