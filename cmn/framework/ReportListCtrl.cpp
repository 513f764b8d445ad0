/*
 * Shows a multi-selection table that keeps only a row count and its column headings, asking the
 * owner for each cell's text at the moment the view paints it. The path of a text runs from the Qt
 * view through the model's data() to GetItemText and the owner's source. Keys, column clicks,
 * context menus and drags go the other way, from Qt to the owner's hooks. Model and key filter are
 * children of the table widget and are deleted with it. Row arguments are checked against the
 * current count before they reach Qt.
 */
#include "cmn/framework/ReportListCtrl.h"

#include "platform/CodePage.h"
#include "platform/VirtualKeys.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <map>

namespace framework {

// Holds no cell contents, so a changed text needs a RowChanged call before the view asks for it
// again.
class ReportListModel : public QAbstractTableModel {
public:
    explicit ReportListModel(ReportListCtrl& owner) : m_owner(owner) {}

    // Qt asks this for cells too; answering 0 under a valid parent keeps the table flat instead of
    // a tree.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return platform::ToQString(m_owner.GetItemText(index.row(), index.column()));
    }
    // Rows can be dragged only when the owner takes the drag: the window starts a drag
    // only from rows whose flags say so.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && m_owner.beginDrag)
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
            || section >= static_cast<int>(m_headers.size()))
            return {};
        return platform::ToQString(m_headers[static_cast<std::size_t>(section)]);
    }

    void SetRows(int rows)
    {
        // The reset makes the view forget its selection and current row along with the old rows. A
        // negative count becomes 0.
        beginResetModel();
        m_rows = rows < 0 ? 0 : rows;
        endResetModel();
    }
    int Rows() const { return m_rows; }
    void AddColumn(const char* header)
    {
        const int column = static_cast<int>(m_headers.size());
        // Qt must hear of the new column before the headings grow, and again afterwards, or the
        // view's idea of the columns no longer matches the model.
        beginInsertColumns({}, column, column);
        m_headers.emplace_back(header ? header : "");
        endInsertColumns();
    }
    const std::vector<std::string>& Headers() const { return m_headers; }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount({}) - 1)); }

private:
    ReportListCtrl& m_owner;
    std::vector<std::string> m_headers;
    int m_rows = 0;
};

// Hands each key press to the owner first; keys that type a character stop there, so
// the window's own search by typing does not move the focus behind the owner's back.
class ReportListFilter : public QObject {
public:
    explicit ReportListFilter(ReportListCtrl& owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // The owner hears of the key before the table acts on it, so a hook asking for the focused
        // row gets the one from before the move.
        if (m_owner.keyDown)
            m_owner.keyDown(::VirtualKeyOf(*key));
        // Returning true ends the event here. 'a' and the space bar are printable and stop; an
        // arrow key has no text and Enter's carriage return does not print, so both go on to the
        // table.
        return !key->text().isEmpty() && key->text().at(0).isPrint();
    }

private:
    ReportListCtrl& m_owner;
};

namespace {

class QtListTimers : public ViewTimers {
public:
    // Starting an id already in use replaces its timer, since the assignment deletes the old one.
    // The timer repeats until Stop removes it or this object goes.
    bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) override
    {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(milliseconds);
        QObject::connect(timer.get(), &QTimer::timeout, std::move(fire));
        timer->start();
        m_timers[id] = std::move(timer);
        return true;
    }
    void Stop(std::uintptr_t id) override { m_timers.erase(id); }

private:
    std::map<std::uintptr_t, std::unique_ptr<QTimer>> m_timers;
};

// The list window: a drag of the selected rows goes to the owner instead of Qt's own.
class DragTable : public QTableView {
public:
    std::function<void()> beginDrag;

protected:
    // The base class is not called, so Qt builds no drag of its own.
    void startDrag(Qt::DropActions) override
    {
        if (beginDrag)
            beginDrag();
    }
};

}  // namespace

// The model, the key filter and the click handler all refer back to this control, so it has to
// stay alive while the table handles events.
ReportListCtrl::ReportListCtrl(int id) : timers(std::make_unique<QtListTimers>()), controlId(id)
{
    auto* table = new DragTable;
    model = new ReportListModel(*this);
    model->setParent(table);
    table->setModel(model);
    table->setObjectName(QString::number(id));
    // Row numbers are the owner's own indexes; sorting inside the view would break that match. A
    // heading click is only reported, and reordering is left to the owner.
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(18);
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table, [this](int column) {
        if (columnClick)
            columnClick(column);
    });
    auto* filter = new ReportListFilter(*this);
    filter->setParent(table);
    table->installEventFilter(filter);
    view.Reset(table);
}

void ReportListCtrl::SetContextMenuHook(std::function<void(int, int)> hook)
{
    contextMenu = std::move(hook);
    auto* table = view.As<QTableView>();
    if (!table)
        return;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without this, each further call would add a connection and one right-click would run the
    // hook several times.
    QObject::disconnect(table, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(table, &QWidget::customContextMenuRequested, table, [this, table](const QPoint& at) {
        // In a scrolling view the position is relative to the viewport, not to the widget with its
        // header, so the viewport does the mapping.
        const QPoint global = table->viewport()->mapToGlobal(at);
        if (contextMenu)
            contextMenu(global.x(), global.y());
    });
}

// Three things must agree for a drag to start: the model's drag flag, which reads beginDrag, the
// table's copy of the hook, and the view's drag mode. An empty hook turns all of them off.
void ReportListCtrl::SetBeginDragHook(std::function<void()> hook)
{
    beginDrag = std::move(hook);
    if (auto* table = dynamic_cast<DragTable*>(view.Get())) {
        table->beginDrag = beginDrag;
        table->setDragEnabled(static_cast<bool>(beginDrag));
        table->setDragDropMode(beginDrag ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    }
}

ReportListCtrl::~ReportListCtrl()
{
    // A parent deletes its children itself, so only a window without one is deleted here; doing
    // both would free it twice.
    QWidget* window = view.Get();
    if (window && !window->parent())
        delete window;
}

QWidget* ReportListCtrl::GetWindow() const
{
    return view.Get();
}

void ReportListCtrl::InsertColumn(const char* header, int width)
{
    model->AddColumn(header);
    if (auto* table = view.As<QTableView>()) {
        // A column is never narrower than its heading: a cut heading cannot be read. The
        // headings of the selected rows' columns are drawn bold, so the bold text is measured.
        const QHeaderView* heading = table->horizontalHeader();
        const int margin = heading->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, heading);
        QFont bold = heading->font();
        bold.setBold(true);
        // For a width of 40, a bold heading 58 pixels wide and a margin of 4, needed is 58 + 8 + 2
        // = 68, and the column gets 68.
        const int needed = QFontMetrics(bold).horizontalAdvance(platform::ToQString(header ? header : "")) +
                           2 * margin + 2;
        // The column was just appended to the model, so the last index is the new one.
        table->setColumnWidth(model->columnCount({}) - 1, std::max(width, needed));
    }
}

int ReportListCtrl::GetColumnCount() const
{
    return static_cast<int>(model->Headers().size());
}

std::string ReportListCtrl::GetColumnHeader(int column) const
{
    const auto& headers = model->Headers();
    return column >= 0 && column < static_cast<int>(headers.size()) ? headers[static_cast<std::size_t>(column)]
                                                                     : std::string();
}

int ReportListCtrl::GetColumnWidth(int column) const
{
    auto* table = view.As<QTableView>();
    return table ? table->columnWidth(column) : 0;
}

void ReportListCtrl::SetTextSource(TextSource textSource)
{
    source = std::move(textSource);
}

void ReportListCtrl::SetItemCount(int rows)
{
    model->SetRows(rows);
}

int ReportListCtrl::GetItemCount() const
{
    return model->Rows();
}

std::string ReportListCtrl::GetItemText(int row, int column) const
{
    std::string text;
    // The row check comes first, so the source is not asked about rows outside the count. The
    // column is passed on unchecked. A source that answers false has whatever it wrote to text
    // discarded.
    if (row < 0 || row >= model->Rows() || !source || !source(row, column, text))
        return std::string();
    return text;
}

void ReportListCtrl::RedrawItem(int row)
{
    if (row >= 0 && row < model->Rows())
        model->RowChanged(row);
}

void ReportListCtrl::ClearSelection()
{
    if (auto* table = view.As<QTableView>()) {
        table->clearSelection();
        // Clearing the selection leaves the current cell in place, so it is reset separately;
        // GetFocusedRow then gives -1.
        table->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
}

void ReportListCtrl::SelectOnly(int row)
{
    auto* table = view.As<QTableView>();
    if (!table || row < 0 || row >= model->Rows())
        return;
    // One call moves the focus and replaces the selection. The Rows flag widens it from the first
    // cell to the whole row.
    table->selectionModel()->setCurrentIndex(model->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(model->index(row, 0));
}

void ReportListCtrl::SetSelected(int row, bool selected)
{
    auto* table = view.As<QTableView>();
    if (!table || row < 0 || row >= model->Rows())
        return;
    // Changes the selection only; the focus and the other rows stay as they are.
    table->selectionModel()->select(model->index(row, 0), (selected ? QItemSelectionModel::Select
                                                                     : QItemSelectionModel::Deselect)
                                                              | QItemSelectionModel::Rows);
}

std::vector<int> ReportListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    auto* table = view.As<QTableView>();
    if (!table)
        return rows;
    // Walking the rows in order gives an ascending list whatever order the user clicked in. The
    // cost grows with the row count, not with the size of the selection.
    for (int row = 0; row < model->Rows(); ++row) {
        if (table->selectionModel()->isRowSelected(row, {}))
            rows.push_back(row);
    }
    return rows;
}

int ReportListCtrl::GetFocusedRow() const
{
    auto* table = view.As<QTableView>();
    if (!table)
        return -1;
    // The current row need not be selected, so this can name a row that GetSelectedRows leaves
    // out.
    QModelIndex current = table->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ReportListCtrl::EnsureVisible(int row)
{
    auto* table = view.As<QTableView>();
    if (table && row >= 0 && row < model->Rows())
        table->scrollTo(model->index(row, 0));
}

bool ReportListCtrl::IsRowShown(int row) const
{
    auto* table = view.As<QTableView>();
    if (!table || row < 0 || row >= model->Rows())
        return false;
    // The first cell stands for the row and must fit entirely. With rows 18 high in a viewport 100
    // high, scrolled to the top, rows 0 to 4 end at 90 and count as shown; row 5 would reach 108
    // and does not.
    QRect rect = table->visualRect(model->index(row, 0));
    return rect.isValid() && table->viewport()->rect().contains(rect);
}

// Runs the hook alone. No Qt event is made, so the table's focus and selection do not move.
void ReportListCtrl::PressKey(int virtualKey)
{
    if (keyDown)
        keyDown(virtualKey);
}

void ReportListCtrl::ClickColumn(int column)
{
    if (columnClick)
        columnClick(column);
}

}  // namespace framework
