#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/KeyEvent.h"
#include "gen/GenAssert.h"

#include <type_traits>
#include <utility>

// One page of a property sheet: an object without a window, bound to its host sheet. Its
// controls are children of the sheet's window, so its control helpers act on the sheet.
// Pages keep their values in their own fields: OnInitPage fills the controls from them
// (every time the page is shown), OnValidate reads them back.
class VaskoPropertyPage {
public:
    using LPARAM = win::LPARAM;

    explicit VaskoPropertyPage(ADialog* host);
    virtual ~VaskoPropertyPage() = default;
    VaskoPropertyPage(const VaskoPropertyPage&) = delete;
    VaskoPropertyPage& operator=(const VaskoPropertyPage&) = delete;

    virtual bool HandleVScroll(int code, int position, QWidget* scrollBar);
    virtual bool HandleHScroll(int code, int position, QWidget* scrollBar);
    virtual void HandleKeyDown(KeyEvent event);
    virtual bool HandlePaint() { return false; }
    // A control event, OK (IDOK) or Cancel (IDCANCEL); true for OK and Cancel, false
    // for every other id.
    virtual bool OnCommand(int controlId, int code, LPARAM extra);
    virtual bool OnInitPage() { return true; }
    virtual bool OnValidate() { return true; }
    // Whether OK may apply this page's kept values; asked of every page before any page
    // applies, so a refusal leaves every page unapplied. A page that refuses tells the
    // user why.
    virtual bool CanApply() { return true; }

    ADialog* GetHost() const { return host; }

#define VASKO_PAGE_HELPER(name)                                                 \
    template <typename... Args>                                                 \
    auto name(Args&&... args)                                                   \
    {                                                                           \
        using Result = decltype(host->name(std::forward<Args>(args)...));       \
        if (!GEN_CHECK(host != nullptr)) {                                      \
            if constexpr (std::is_void_v<Result>)                               \
                return;                                                         \
            else                                                                \
                return Result{};                                                \
        }                                                                       \
        return host->name(std::forward<Args>(args)...);                         \
    }

    VASKO_PAGE_HELPER(SetTitle)
    VASKO_PAGE_HELPER(GetTitle)
    VASKO_PAGE_HELPER(GetItemTextString)
    VASKO_PAGE_HELPER(GetItemText)
    VASKO_PAGE_HELPER(GetItemTextLength)
    VASKO_PAGE_HELPER(SetItemText)
    VASKO_PAGE_HELPER(SetItemTextId)
    VASKO_PAGE_HELPER(GetItemInt)
    VASKO_PAGE_HELPER(SetItemInt)
    VASKO_PAGE_HELPER(EnableItem)
    VASKO_PAGE_HELPER(IsItemEnabled)
    VASKO_PAGE_HELPER(IsEditModified)
    VASKO_PAGE_HELPER(SetEditModified)
    VASKO_PAGE_HELPER(ShowItem)
    VASKO_PAGE_HELPER(SetItemFocus)
    VASKO_PAGE_HELPER(ItemHasFocus)
    VASKO_PAGE_HELPER(SetItemRedraw)
    VASKO_PAGE_HELPER(SubclassPathStatic)
    VASKO_PAGE_HELPER(CheckButton)
    VASKO_PAGE_HELPER(SetButtonCheck)
    VASKO_PAGE_HELPER(CheckRadio)
    VASKO_PAGE_HELPER(IsButtonChecked)
    VASKO_PAGE_HELPER(ComboAddString)
    VASKO_PAGE_HELPER(ComboDeleteString)
    VASKO_PAGE_HELPER(ComboFindString)
    VASKO_PAGE_HELPER(ComboFindStringExact)
    VASKO_PAGE_HELPER(ComboGetCount)
    VASKO_PAGE_HELPER(ComboCurSel)
    VASKO_PAGE_HELPER(ComboGetCurSel)
    VASKO_PAGE_HELPER(ComboSelectedText)
    VASKO_PAGE_HELPER(ComboGetSelectedText)
    VASKO_PAGE_HELPER(ComboGetLBText)
    VASKO_PAGE_HELPER(ComboGetLBTextLen)
    VASKO_PAGE_HELPER(ComboInsertString)
    VASKO_PAGE_HELPER(ComboLimitText)
    VASKO_PAGE_HELPER(ComboResetContent)
    VASKO_PAGE_HELPER(ComboSelectString)
    VASKO_PAGE_HELPER(ComboSelectStringExact)
    VASKO_PAGE_HELPER(ComboSetCurSel)
    VASKO_PAGE_HELPER(SetComboUppercase)
    VASKO_PAGE_HELPER(MakeComboSorted)
    VASKO_PAGE_HELPER(EditLimitText)
    VASKO_PAGE_HELPER(EditSetSel)
    VASKO_PAGE_HELPER(EditClearSel)
    VASKO_PAGE_HELPER(AttachSpin)
    VASKO_PAGE_HELPER(RemoveSpin)
    VASKO_PAGE_HELPER(FindSpin)
    VASKO_PAGE_HELPER(ListAddString)
    VASKO_PAGE_HELPER(ListAddStringId)
    VASKO_PAGE_HELPER(ListAddStrings)
    VASKO_PAGE_HELPER(ListDeleteString)
    VASKO_PAGE_HELPER(ListFindString)
    VASKO_PAGE_HELPER(ListFindStringExact)
    VASKO_PAGE_HELPER(ListGetCount)
    VASKO_PAGE_HELPER(ListGetCaretIndex)
    VASKO_PAGE_HELPER(ListCaretText)
    VASKO_PAGE_HELPER(ListGetHorizontalExtent)
    VASKO_PAGE_HELPER(ListGetSel)
    VASKO_PAGE_HELPER(ListHasCurSel)
    VASKO_PAGE_HELPER(ListGetSelCount)
    VASKO_PAGE_HELPER(ListGetSelItems)
    VASKO_PAGE_HELPER(ListGetTopIndex)
    VASKO_PAGE_HELPER(ListGetText)
    VASKO_PAGE_HELPER(ListGetTextString)
    VASKO_PAGE_HELPER(ListGetTextLen)
    VASKO_PAGE_HELPER(ListInsertString)
    VASKO_PAGE_HELPER(ListResetContent)
    VASKO_PAGE_HELPER(ListSelectString)
    VASKO_PAGE_HELPER(ListSelItemRange)
    VASKO_PAGE_HELPER(ListSetCurSel)
    VASKO_PAGE_HELPER(ListSetHorizontalExtent)
    VASKO_PAGE_HELPER(ListSetSel)
    VASKO_PAGE_HELPER(ListSetTabStops)
    VASKO_PAGE_HELPER(ListSetTopIndex)
    VASKO_PAGE_HELPER(MakeListSorted)
    VASKO_PAGE_HELPER(SetItemScrollPos)
    VASKO_PAGE_HELPER(SetItemScrollRange)
#undef VASKO_PAGE_HELPER

private:
    ADialog* host;
};
