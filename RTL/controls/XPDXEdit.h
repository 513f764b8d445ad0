#pragma once

#include "RTL/controls/OemCodePage.h"
#include "RTL/controls/XPButtonEdits.h"

#include <QFont>
#include <QString>

#include <string>

class QPainter;

// What the tree list asks of a cell's in-place editor: our stand-in for the pack's
// in-place edit base, with only the operations the editors provide.
class TdxInplaceEdit {
public:
    virtual ~TdxInplaceEdit() = default;
    // After the editor was read: undo and the modified flag are cleared.
    virtual void Loaded() = 0;
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool modified) = 0;
    // The cell's value as the editor holds it (8-bit text).
    virtual std::string GetEditingText() const = 0;
    virtual void SetEditingText(const std::string& text) = 0;
    virtual void SelectAllText() = 0;
    // The pack's capability query; the editors answer yes.
    virtual bool IsCapable() const { return true; }
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// How the tree list's view wants a cell's text.
struct TdxCellViewData {
    // The view's other layout: 2 pixels in on every side instead of the margins.
    bool otherLayout = false;
    int leftMargin = 0;
    int topMargin = 0;
    int rightMargin = 0;
    int hAlign = haLeft;
    int vAlign = vaTop;
    bool wordWrap = false;
    bool endEllipsis = false;
    // Lines the view gives the cell; 0 when it does not say.
    int lineCount = 0;
};

// Draws a cell's text that is not being edited, or only measures it (painter null).
// The measure is the height the text needs less the top margin and 2 (less 2 in the
// other layout), or one line's height when the view gives a line count.
int DrawCellText(QPainter* painter, const QFont& font, const QRect& cell, const std::u16string& text,
                 const TdxCellViewData& view);
// Where the text of a cell goes.
QRect CellTextRect(const QRect& cell, const TdxCellViewData& view);

// The editing engine of the themed edit as a cell editor: no border, the classic
// geometry and colours in every paint mode, character case and OEM conversion set by
// the tree-list column.
template <class Base>
class TXPDXInplaceEdit : public Base, public TdxInplaceEdit {
public:
    explicit TXPDXInplaceEdit(QWidget* parent = nullptr) : Base(parent)
    {
        this->SetInPlace(true);
        m_modified = false;
    }

    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase charCase)
    {
        if (charCase == m_charCase)
            return;
        m_charCase = charCase;
        if (charCase == ecNormal)
            return;
        std::u16string text = this->WideText();
        Cased(text);
        this->StoreText(text);
        this->SetFirstVisible(this->FirstVisible());
        this->SetCaret(std::min(this->CaretPos(), static_cast<int>(text.size())));
    }
    bool OemConvert() const { return m_oemConvert; }
    void SetOemConvert(bool convert) { m_oemConvert = convert; }
    // What a tree-list column sets when it prepares the editor.
    void PrepareColumn(TEditCharCase charCase, int maxLength, bool oemConvert)
    {
        SetCharCase(charCase);
        this->SetMaxLength(maxLength);
        SetOemConvert(oemConvert);
        this->ClearUndo();
    }

    void SetText(const std::string& text) override { Base::SetText(m_oemConvert ? CharToOem(text) : text); }

    void Loaded() override
    {
        this->ClearUndo();
        m_modified = false;
    }
    // Whether the user changed the text since the tree list loaded or reset it.
    bool GetModified() const override { return m_modified; }
    void SetModified(bool modified) override { m_modified = modified; }
    std::string GetEditingText() const override
    {
        return m_oemConvert ? OemToChar(this->Text()) : this->Text();
    }
    void SetEditingText(const std::string& text) override
    {
        SetText(text);
        m_modified = false;
    }
    void SelectAllText() override { this->SelectAll(); }

protected:
    void Change() override
    {
        if (this->changeLock == 0)
            m_modified = true;
        Base::Change();
    }
    void AdjustInserted(std::u16string& text) override
    {
        Base::AdjustInserted(text);
        Cased(text);
        // Typed and pasted text is kept in the OEM form too, so reading converts all of
        // the text back alike.
        if (m_oemConvert)
            text = ToWideText(CharToOem(ToNarrowText(text)));
    }

private:
    void Cased(std::u16string& text) const
    {
        if (m_charCase == ecNormal)
            return;
        QString wide = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        wide = m_charCase == ecUpperCase ? wide.toUpper() : wide.toLower();
        // Case mapping keeps one code unit per character for the 8-bit texts edited here;
        // a longer mapping (German sharp s) is left as it was.
        if (wide.size() != static_cast<qsizetype>(text.size()))
            return;
        text.assign(reinterpret_cast<const char16_t*>(wide.utf16()), static_cast<std::size_t>(wide.size()));
    }

    TEditCharCase m_charCase = ecNormal;
    bool m_oemConvert = false;
    bool m_modified = false;
};

class TCustomXPDXEdit : public TXPDXInplaceEdit<TCustomXPEdit> {
public:
    using TXPDXInplaceEdit<TCustomXPEdit>::TXPDXInplaceEdit;
};

class TXPDXEdit : public TCustomXPDXEdit {
public:
    using TCustomXPDXEdit::TCustomXPDXEdit;
};
// The tree list's text editor.
using TdxInplaceTreeListTextEditW = TXPDXEdit;

// The in-place edit with a push button: the classic push-button face in every paint
// mode, the ellipsis glyph unless a descendant gives another.
class TXPDXCustomButtonEdit : public TXPDXInplaceEdit<TXPCustomButtonEdit> {
public:
    explicit TXPDXCustomButtonEdit(QWidget* parent = nullptr) : TXPDXInplaceEdit<TXPCustomButtonEdit>(parent)
    {
        SetClassicButtonFace(true);
    }
    const QImage& GetButtonGlyph(TXPEditButton&) override { return GetEllipsisGlyph(); }
};
