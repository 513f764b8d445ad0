#pragma once

#include "cmn/docs/VaskoFont.h"
#include "cmn/model/objects/StyleObj.h"
#include "platform/Window.h"

#include <memory>

class RptWritr;

// The fonts of a text style, copied out of it.
struct FontsCopy {
    std::unique_ptr<VaskoFont> strokeFont;
    std::unique_ptr<VaskoFont> trueTypeFont;
    bool allowTrueType = false;
    bool useTrueType = false;
};

// A named style that gives texts their fonts: always a stroke font, optionally a
// TrueType font, and whether TrueType may be and is used. Stored as a type-22 record
// with the two flags, the fonts' records, then the style's own records 30 and 29.
class TextStyle : public StyleObj, public model::TextFontStyle {
public:
    static constexpr std::uint8_t kRecordType = 22;
    // Fonts of the TrueType styles the design makes.
    static constexpr char kTrueTypeFace[] = "Arial";
    static constexpr int kTrueTypeHeight = 317500;
    static constexpr int kTrueTypeStrokeWidth = 19843;

    // Exists only to report misuse: a style is made with its id.
    TextStyle();
    explicit TextStyle(short id);
    ~TextStyle() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    bool IsEquivalent(const StyleObj* other) const override { return IsEqual(other); }
    bool IsInUse() const override { return IsUsed(); }
    bool IsUsableByAll() const override { return AllUsersAccept(); }
    void ReplaceUses(StyleObj* replacement) override;

    // Sets the whole style; the fonts stay the caller's and the style keeps clones.
    // A missing stroke font is the design's default one; a TrueType font that is
    // allowed but not given is made.
    bool Init(const char* name, const char* description, const VaskoFont* a, const VaskoFont* b, bool allowTrueType,
              bool useTrueType);
    // Sets the target, a text style, up as a copy of this one.
    bool CopyTo(StyleObj* target) const;
    // Takes the id, texts, fonts and flags of `from`, leaving it empty.
    void TakeOver(TextStyle* from);
    // Makes this style equal to an edited copy and brings the design up to date; false
    // (nothing changed) when some object does not accept the edited style.
    bool ApplyChanges(TextStyle* edited);

    // Fonts compare; names, descriptions and flags do not.
    bool IsEqual(const StyleObj* other) const;
    bool IsUsed() const;
    bool AllUsersAccept() const;
    // Moves every object of the design that uses this style to the replacement.
    void ReplaceInDesign(TextStyle* replacement);
    bool WriteReport(RptWritr* writer, int level);

    // Records the style's heights as a macro command while a macro is recorded.
    void WriteMacro() const;
    // Runs the text-style macro command: makes a style of the named one's name with its
    // stroke font resized. False for another command, an unknown style or one the
    // style manager does not take; wrong arguments are reported and answer true.
    static bool PlayMacro(const char* keyword, int count, const char* const* names, const char* const* values);

    // A name in parentheses holding the default style's mark, as "(DefAuLT)".
    bool IsDefaultStyle() const;
    bool HasParenthesizedName() const;
    bool CloneFonts(FontsCopy* out) const;

    VaskoFont* GetStrokeFont() const override { return strokeFont.get(); }
    VaskoFont* GetTrueTypeFont() const override { return trueTypeFont.get(); }
    // The style dialog: read-only, or for editing (false when it cannot be created).
    void ShowDialog(platform::WindowHandle parent);
    bool EditWithDialog(platform::WindowHandle parent);

    bool IsTrueTypeAllowed() const { return allowTrueType; }
    void SetAllowTrueType(bool allow) { allowTrueType = allow; }
    // Gives a style without a TrueType font the "Arial" one the design makes; false when
    // it cannot be made.
    bool EnsureTrueTypeFont();
    bool IsTrueTypeUsed() const override { return useTrueType; }
    void SetUseTrueType(bool use) { useTrueType = use; }
    int GetHeight() const;
    int GetStrokeWidth() const;
    void SetHeight(int height);
    void SetStrokeWidth(int width);

private:
    std::unique_ptr<VaskoFont> strokeFont;
    std::unique_ptr<VaskoFont> trueTypeFont;
    bool allowTrueType = false;
    bool useTrueType = false;
};
