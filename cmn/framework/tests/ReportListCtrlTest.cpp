/*
 * Checks that a report list widens a column whose heading would not fit the width asked for, in
 * the plain font and in the bold one used while rows are selected. The needed width is measured
 * from the header's own font and margins, so the tests do not depend on the fonts of one machine.
 */
#include "cmn/framework/ReportListCtrl.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using framework::ReportListCtrl;

// The width a heading needs to be read whole in the list's own font.
int HeadingWidth(const ReportListCtrl& list, const char* text)
{
    // The cast is unchecked and relies on the list's window being its table view.
    const auto* table = static_cast<QTableView*>(list.GetWindow());
    const QHeaderView* heading = table->horizontalHeader();
    // The style's header margin lies on both sides of the text, hence twice in the sum.
    const int margin = heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
    return heading->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 2 * margin;
}

TEST(ReportListCtrl, ColumnsAreNeverNarrowerThanTheirHeadings)
{
    testsupport::EnsureQtApplication();
    ReportListCtrl list(890);
    list.InsertColumn("Component", 70);
    list.InsertColumn("Ty", 70);
    list.InsertColumn("A much longer heading than seventy pixels", 70);

    EXPECT_GE(list.GetColumnWidth(0), HeadingWidth(list, "Component"));
    // Compared for equality, so widening columns that already fit would fail as well.
    EXPECT_EQ(list.GetColumnWidth(1), 70) << "a short heading keeps the width asked for";
    EXPECT_GE(list.GetColumnWidth(2), HeadingWidth(list, "A much longer heading than seventy pixels"));
}

TEST(ReportListCtrl, HeadingsCanStillBeReadWhenSelectedRowsDrawThemBold)
{
    // The rows are selected whole, and the headings of their columns turn bold.
    testsupport::EnsureQtApplication();
    ReportListCtrl list(890);
    list.InsertColumn("Component", 70);
    list.InsertColumn("Partition", 70);
    list.SetItemCount(2);
    list.SetSelected(0, true);
    const auto* table = static_cast<QTableView*>(list.GetWindow());
    const QHeaderView* heading = table->horizontalHeader();
    // The bold measurement below matters only while the header highlights the sections of selected
    // cells, so the test stops if that is switched off.
    ASSERT_TRUE(heading->highlightSections());
    const int margin = heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
    // A copy of the header's font; making it bold leaves the list itself unchanged.
    QFont bold = heading->font();
    bold.setBold(true);
    for (int column = 0; column < 2; ++column) {
        const std::string text = list.GetColumnHeader(column);
        EXPECT_GE(list.GetColumnWidth(column),
                  QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(text.c_str())) + 2 * margin)
            << text;
    }
}

}  // namespace
