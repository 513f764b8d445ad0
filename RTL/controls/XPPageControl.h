/*
 * Declares a row of tabs and, built on it, a control whose tabs stand for pages. The base control
 * reaches its captions through an abstract string list made by a virtual factory, so the page
 * control can supply a different list without changing the base. Layout, input and painting are
 * declared in the base; a derived control takes part through virtual questions about single tabs
 * and through the hook that applies a tab index. Sheets and page control refer to each other by
 * raw pointers, so both sides must change together when a sheet joins or leaves.
 */
#pragma once

#include "RTL/controls/XPExtCtrls.h"
#include "RTL/controls/XPUtils.h"

#include <QImage>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Declared ahead because the string list keeps a reference to the tab control and the sheet keeps
// a pointer to the page control, each before the full class is defined.
class TWinXPCustomTabControl;
class TWinXPPageControl;
class TWinXPTabSheet;

// A child that a tab or page control does not take.
class ETabControlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tab images: all of one size.
struct TXPImageList {
    int Width = 16;
    int Height = 16;
    std::vector<QImage> Images;
    // The cast to int lets the count be compared with signed image indexes, where a sheet starts
    // at -1.
    int Count() const { return static_cast<int>(Images.size()); }
};

// The captions of the tabs as a string list (8-bit captions); every change refreshes
// the tab row.
class TTabStrings {
public:
    // Must stay virtual: the tab control holds its list as a unique_ptr to this base and destroys
    // the derived list through it.
    virtual ~TTabStrings() = default;
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& text) = 0;
    virtual void* Objects(int index) const = 0;
    virtual void InsertObject(int index, const std::string& text, void* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int a, int b) = 0;
    virtual void Move(int from, int to) = 0;
    void Insert(int index, const std::string& text) { InsertObject(index, text, nullptr); }
    // Appends by inserting at the current count, then reads the count again for the new index.
    // With 3 strings it inserts at 3 and returns 3. This relies on InsertObject adding exactly one
    // entry.
    int Add(const std::string& text)
    {
        InsertObject(Count(), text, nullptr);
        return Count() - 1;
    }
};

class TTabControlStrings : public TTabStrings {
public:
    // Keeps a reference to the owner, so the list must not outlive the control it was made for.
    explicit TTabControlStrings(TWinXPCustomTabControl& owner) : m_owner(owner) {}
    int Count() const override { return static_cast<int>(m_items.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& text) override;
    void* Objects(int index) const override;
    void InsertObject(int index, const std::string& text, void* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int a, int b) override;
    void Move(int from, int to) override;
    // Not part of TTabStrings, so a caller holding the result of Tabs() can't reach it; the
    // control's own BeginUpdate is available there instead.
    void BeginUpdate();
    void EndUpdate();

private:
    void Changed();
    void Check(int index) const;
    struct Entry {
        std::string text;
        // An untyped pointer that the entry doesn't own: removing the entry from the vector leaves
        // the object alive.
        void* object;
    };
    TWinXPCustomTabControl& m_owner;
    std::vector<Entry> m_items;
    int m_updating = 0;
};

enum TWinXPTabPosition { tpTop, tpBottom };

// A row of tabs drawn by the program, on top or at the bottom, with a pane edge round
// the rest of the control, hot tracking, a scroller for a row too long for the control,
// keyboard switching, accelerators and a changing/changed protocol.
class TWinXPCustomTabControl : public TXPCustomControl {
public:
    explicit TWinXPCustomTabControl(QWidget* parent = nullptr);
    ~TWinXPCustomTabControl() override;

    TTabStrings& Tabs();
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int index);
    // The tab index counted among visible tabs only.
    int GetVisibleTabIndex() const;
    void SetVisibleTabIndex(int index);
    TWinXPTabPosition TabPosition() const { return m_tabPosition; }
    void SetTabPosition(TWinXPTabPosition position);
    TXPImageList* Images() const { return m_images; }
    void SetImages(TXPImageList* images);
    bool PassFocusOnChange() const { return m_passFocusOnChange; }
    // Only stores the flag; nothing is repainted or refocused by the call.
    void SetPassFocusOnChange(bool pass) { m_passFocusOnChange = pass; }

    // Empty until a handler is assigned, and calling an empty std::function throws, so it has to
    // be tested before each call.
    std::function<void(TWinXPCustomTabControl&)> OnChange;
    // The bool is passed by reference, so the handler can answer back to the caller; CanChange
    // likewise reports its result as a bool.
    std::function<void(TWinXPCustomTabControl&, bool&)> OnChanging;

    // Layout.
    QRect TabRect(int index) const;
    int TabWidth(int index) const;
    QRect TabRowRect() const { return m_tabRow; }
    QRect DisplayRect() const { return m_display; }
    // Where children go: the display rectangle inset by 4.
    QRect ChildArea() const { return m_display.adjusted(4, 4, -4, -4); }
    int FirstVisibleTab() const { return m_firstVisible; }
    TXPUpDown& Scroller() { return *m_scroller; }
    int HotTab() const { return m_hotTab; }
    int TabAt(const QPoint& point) const;
    void ScrollTabs(int first);
    void RecalcLayout();

    void SelectNextTab(bool forward);
    int FindNextTab(bool forward) const;
    // An accelerator character of the form: whether a tab took it.
    bool DialogChar(char16_t character);
    // Counts calls rather than setting a flag, so blocks can nest; each call needs its own
    // EndUpdate.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    // Puts a control into this one; only tab sheets are taken.
    virtual void InsertControl(QWidget& child);
    virtual const char* ClassName() const { return "TWinXPCustomTabControl"; }

    // This and the next two are virtual so that the page control can answer per tab in its own way
    // while the base code keeps asking by index.
    virtual bool CanShowTab(int index) const;
    virtual bool TabVisible(int index) const;
    virtual bool TabHasNoImage(int index) const;
    // Called by the tab strings after every change.
    void TabsChanged();

protected:
    // Called from the constructor of this class it would run this version even for a page control,
    // since virtual calls don't reach a derived class while its base is being built.
    virtual std::unique_ptr<TTabStrings> CreateTabs();
    virtual int TabImageIndex(int index) const;
    virtual void DrawTab(QPainter& painter, int index);
    virtual void ApplyTabIndex(int index);
    // Passes the index already in force, so ApplyTabIndex can't return early on an equal index
    // without turning this call into a no-op.
    void ReapplyTabIndex() { ApplyTabIndex(m_tabIndex); }
    virtual void FocusAfterClick();
    virtual bool CanChange();
    virtual void Change();
    void ContentChanged() override;
    void Paint(QPainter& painter) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Alt with a tab's accelerator anywhere in the form selects that tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Protected, unlike the other state, so derived controls can read and write it directly; -1
    // means that no tab is selected.
    int m_tabIndex = -1;

private:
    int Offset(int index) const;
    int TabHeight(int index) const;
    int TabTop(int index) const;
    int TopEdge() const;
    int BottomEdge() const;
    int LastTabEnd(int first) const;
    void PlaceScroller();
    void SetHotTab(int tab);

    // Owned here and private, so a derived control can replace the list only by overriding
    // CreateTabs.
    std::unique_ptr<TTabStrings> m_tabs;
    TXPImageList* m_images = nullptr;
    QRect m_display;
    QRect m_tabRow;
    // Has no initial value here, so the constructor must set it before Scroller() or any layout
    // code dereferences it.
    TXPUpDown* m_scroller;
    int m_updateCount = 0;
    bool m_refreshPending = false;
    int m_firstVisible = 0;
    bool m_keepSelectedVisible = false;
    TWinXPTabPosition m_tabPosition = tpTop;
    int m_hotTab = -1;
    bool m_changing = false;
    bool m_passFocusOnChange = false;
};

// Behaves exactly as its base, whose constructors it inherits; only the class name differs.
class TWinXPTabControl : public TWinXPCustomTabControl {
public:
    using TWinXPCustomTabControl::TWinXPCustomTabControl;
    const char* ClassName() const override { return "TWinXPTabControl"; }
};

// One page of a page control.
class TWinXPTabSheet : public TXPCustomControl {
public:
    explicit TWinXPTabSheet(QWidget* parent = nullptr);
    ~TWinXPTabSheet() override;

    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption);
    TWinXPPageControl* PageControl() const { return m_pageControl; }
    void SetPageControl(TWinXPPageControl* control);
    // The sheet stores no index of its own, so the result has to come from its place in the page
    // control's list and changes when other pages are inserted, moved or removed.
    int PageIndex() const;
    void SetPageIndex(int index);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool visible);
    bool TabShowing() const { return m_tabShowing; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    void* TabObject() const { return m_tabObject; }
    // Stores the pointer without taking ownership or refreshing the tab row.
    void SetTabObject(void* object) { m_tabObject = object; }

    std::function<void(TWinXPTabSheet&)> OnShow;
    std::function<void(TWinXPTabSheet&)> OnHide;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void Paint(QPainter& painter) override;

private:
    // Lets the page control reach UpdateTabShowing and the sheet's private fields, which have no
    // public setters for the showing state.
    friend class TWinXPPageControl;
    void UpdateTabShowing();

    void* m_tabObject = nullptr;
    TWinXPPageControl* m_pageControl = nullptr;
    int m_imageIndex = -1;
    bool m_tabVisible = true;
    // Kept apart from m_tabVisible: that one is the setting, this one the resulting state. A new
    // sheet has the setting on but the state off.
    bool m_tabShowing = false;
    std::string m_caption;
};

// The tab control whose tabs are its pages.
class TWinXPPageControl : public TWinXPCustomTabControl {
public:
    explicit TWinXPPageControl(QWidget* parent = nullptr);
    ~TWinXPPageControl() override;

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TWinXPTabSheet* Pages(int index) const;
    TWinXPTabSheet* ActivePage() const { return m_activePage; }
    void SetActivePage(TWinXPTabSheet* page);
    // A new sheet captioned `caption`, appended as the last page.
    TWinXPTabSheet* AddPage(const std::string& caption);
    int IndexOfPage(const TWinXPTabSheet* page) const;

    void InsertControl(QWidget& child) override;
    const char* ClassName() const override { return "TWinXPPageControl"; }
    bool CanShowTab(int index) const override;
    bool TabVisible(int index) const override;
    bool TabHasNoImage(int index) const override;

protected:
    std::unique_ptr<TTabStrings> CreateTabs() override;
    int TabImageIndex(int index) const override;
    // Overridden because a page control also has an active page, which has to follow the tab
    // index.
    void ApplyTabIndex(int index) override;
    void FocusAfterClick() override;

private:
    friend class TWinXPTabSheet;
    // Gives that list access to the private page functions and to m_pages.
    friend class TPageControlStrings;
    void InsertPage(TWinXPTabSheet* page, int index);
    void RemovePage(TWinXPTabSheet* page);
    void ChangeActivePage(TWinXPTabSheet* page);
    void MovePage(TWinXPTabSheet* page, int index);
    void TabShowingChanged(TWinXPTabSheet* page, bool showing);

    // The vector doesn't own the sheets and isn't told when one is destroyed, so a sheet must be
    // taken out before it goes or its pointer dangles.
    std::vector<TWinXPTabSheet*> m_pages;
    // A second record of the selection beside m_tabIndex; code that changes one must keep the
    // other in step. Null while no page is active.
    TWinXPTabSheet* m_activePage = nullptr;
};
