#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

// The main dialog of ZUBTEST ("ZubTest"): an empty sorted drop-down list 1000, the
// default button 1 "&Test" and the button 2 "Exit". Its window menu carries
// "&About ZubTest..." (system command 16). Controls are found by their ids through
// their object names ("id1000").
class ZubTestDialog : public QDialog {
public:
    static constexpr unsigned kAboutCommand = 16;

    explicit ZubTestDialog(QWidget* parent = nullptr);

    // "&Test": reads the list's current text; the dialog stays open.
    void OnTest();
    // A system command: an id whose low four bits cleared equal 16 shows the About box;
    // false for every other id, which the window system handles.
    bool OnSysCommand(unsigned id);
    // The text "&Test" read last.
    const QString& LastText() const { return m_lastText; }
    // Replaces how the About box is shown (tests).
    void SetAboutRunner(std::function<void()> runner) { m_aboutRunner = std::move(runner); }

private:
    QComboBox* m_list;
    QString m_lastText;
    std::function<void()> m_aboutRunner;
};

// The About box "About ZubTest".
class ZubTestAboutDialog : public QDialog {
public:
    explicit ZubTestAboutDialog(QWidget* parent = nullptr);
};
