/*
 * Gives Qt's accessibility layer a table interface for table views flagged with a dynamic
 * property, so that each cell reports its check state and offers a Toggle action. A factory,
 * installed once by MakeCheckBoxesAccessible, answers Qt's lookup for any QTableView that carries
 * the property with a TAccessibleCheckTable. The table makes a TAccessibleCell for a (row, column)
 * only when asked, registers it with QAccessible and keeps its id in a map, so the same cell
 * interface comes back each time until a model change or the table's destruction deletes them all.
 * A cell keeps only its row and column: each query reads the model, the selection model and the
 * view again.
 */
#include "AccessibleCheckTable.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QTableView>

#include <map>

namespace {

// The flag the factory looks for; for any other object the factory returns null and Qt looks
// further.
constexpr char CheckTableProperty[] = "tavroxCheckTable";

// Declared ahead because the cell keeps a reference to the table; the cell methods that call into
// it are defined after the table's class.
class TAccessibleCheckTable;

// One cell of the table, known by its row and column.
class TAccessibleCell : public QAccessibleInterface,
                        public QAccessibleTableCellInterface,
                        public QAccessibleActionInterface {
public:
  // Row and Column stay fixed for the cell's life; it is valid only while the model still has an
  // index there, which is why the table drops every cell when the model changes.
  TAccessibleCell(TAccessibleCheckTable& Owner, QTableView& Shown, int CellRow, int CellColumn)
      : Table(Owner), View(Shown), Row(CellRow), Column(CellColumn)
  {
  }

  // Taken under the view's root index on each call, as the table counts its rows and columns; with
  // no model the index is invalid, and isValid then says false.
  QModelIndex Index() const { return View.model() ? View.model()->index(Row, Column, View.rootIndex()) : QModelIndex(); }

  // QAccessibleInterface
  bool isValid() const override { return Index().isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Only the Name is answered, from the item's display text; every other text is empty.
  QString text(QAccessible::Text What) const override
  {
    return What == QAccessible::Name ? Index().data(Qt::DisplayRole).toString() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // visualRect is in viewport coordinates; mapping its top-left corner through the viewport gives
  // screen coordinates, e.g. a cell at (10, 20) in a viewport whose origin is at (300, 400) on
  // screen reports (310, 420).
  QRect rect() const override
  {
    const QRect Cell = View.visualRect(Index());
    return QRect(View.viewport()->mapToGlobal(Cell.topLeft()), Cell.size());
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  // Selectable and focusable both follow ItemIsSelectable; checked is set only for Qt::Checked, so
  // a partly checked item reads as unchecked; invisible means the cell's rectangle misses the
  // viewport, as when it is scrolled out of sight.
  QAccessible::State state() const override
  {
    QAccessible::State State;
    const QModelIndex Here = Index();
    const Qt::ItemFlags Flags = Here.flags();
    State.selectable = State.focusable = (Flags & Qt::ItemIsSelectable) != 0;
    State.selected = View.selectionModel() && View.selectionModel()->isSelected(Here);
    State.focused = View.currentIndex() == Here;
    State.disabled = !(Flags & Qt::ItemIsEnabled);
    State.checkable = (Flags & Qt::ItemIsUserCheckable) != 0;
    State.checked = Here.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    State.invisible = !View.viewport()->rect().intersects(View.visualRect(Here));
    return State;
  }
  void* interface_cast(QAccessible::InterfaceType Type) override
  {
    if (Type == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface*>(this);
    if (Type == QAccessible::ActionInterface)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // QAccessibleTableCellInterface
  int columnExtent() const override { return 1; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  int columnIndex() const override { return Column; }
  bool isSelected() const override { return state().selected; }
  int rowExtent() const override { return 1; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int rowIndex() const override { return Row; }
  QAccessibleInterface* table() const override;

  // QAccessibleActionInterface
  QStringList actionNames() const override
  {
    // Toggle is listed only for checkable items, so other cells offer no action at all.
    return state().checkable ? QStringList{toggleAction()} : QStringList{};
  }
  // A checked item is set to Unchecked, and an unchecked or partly checked one to Checked.
  void doAction(const QString& Action) override
  {
    // As a click on the box: the model decides what follows.
    if (Action == toggleAction() && state().checkable && !state().disabled)
      View.model()->setData(Index(), state().checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  QStringList keyBindingsForAction(const QString& Action) const override
  {
    return Action == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
  }

private:
  // The table that made this cell; it deletes all its cells in ForgetCells before it goes, so this
  // reference stays valid for the cell's life.
  TAccessibleCheckTable& Table;
  QTableView& View;
  int Row;
  int Column;
};

// The table, its cells made on demand and kept until the model changes.
class TAccessibleCheckTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
  explicit TAccessibleCheckTable(QTableView* Table) : QAccessibleWidget(Table, QAccessible::Table) {}
  ~TAccessibleCheckTable() override { ForgetCells(); }

  // The widget is always the QTableView given to the constructor, so the static_cast holds.
  QTableView& View() const { return *static_cast<QTableView*>(widget()); }
  // The accessibility calls need a non-const interface pointer, so const methods get one through
  // this cast.
  QAccessibleInterface* Self() const { return const_cast<TAccessibleCheckTable*>(this); }

  // QAccessibleInterface
  int childCount() const override { return rowCount() * columnCount(); }
  // Child 6 of a table with 4 columns is row 6 / 4 = 1, column 6 % 4 = 2; a negative or too large
  // index, or a table with no columns, gives null.
  QAccessibleInterface* child(int Index) const override
  {
    const int Columns = columnCount();
    return Index >= 0 && Columns > 0 && Index < childCount() ? cellAt(Index / Columns, Index % Columns) : nullptr;
  }
  // The inverse of child: row 1, column 2 with 4 columns gives 1 * 4 + 2 = 6; an interface that is
  // not a table cell gives -1.
  int indexOfChild(const QAccessibleInterface* Child) const override
  {
    const QAccessibleTableCellInterface* const Cell =
        const_cast<QAccessibleInterface*>(Child)->tableCellInterface();
    return Cell ? Cell->rowIndex() * columnCount() + Cell->columnIndex() : -1;
  }
  // X and Y are screen coordinates; they are mapped into the viewport before the view is asked
  // which item lies there.
  QAccessibleInterface* childAt(int X, int Y) const override
  {
    const QModelIndex Index = View().indexAt(View().viewport()->mapFromGlobal(QPoint(X, Y)));
    return Index.isValid() ? cellAt(Index.row(), Index.column()) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType Type) override
  {
    if (Type == QAccessible::TableInterface)
      return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // try_emplace inserts a placeholder id only when the (row, column) key is new; only then is a
  // cell made and registered, and its id replaces the placeholder. Every later call for that cell
  // finds the id and returns the same registered interface, which QAccessible keeps until
  // ForgetCells deletes it.
  QAccessibleInterface* cellAt(int Row, int Column) const override
  {
    if (Row < 0 || Column < 0 || Row >= rowCount() || Column >= columnCount())
      return nullptr;
    auto [Known, Made] = Cells.try_emplace({Row, Column}, 0);
    if (Made)
      Known->second = QAccessible::registerAccessibleInterface(
          new TAccessibleCell(const_cast<TAccessibleCheckTable&>(*this), View(), Row, Column));
    return QAccessible::accessibleInterface(Known->second);
  }
  // Counts every selected index, so one selected row of 4 columns counts as 4 cells.
  int selectedCellCount() const override { return static_cast<int>(SelectedIndexes().size()); }
  // Each selected index is turned into its cached cell, made on the spot if it was not asked for
  // before.
  QList<QAccessibleInterface*> selectedCells() const override
  {
    QList<QAccessibleInterface*> Selected;
    for (const QModelIndex& Index : SelectedIndexes())
      Selected << cellAt(Index.row(), Index.column());
    return Selected;
  }
  // The column's description is its horizontal header text; rows have none.
  QString columnDescription(int Column) const override
  {
    return View().model() ? View().model()->headerData(Column, Qt::Horizontal).toString() : QString();
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return View().model() ? View().model()->columnCount(View().rootIndex()) : 0; }
  int rowCount() const override { return View().model() ? View().model()->rowCount(View().rootIndex()) : 0; }
  // QItemSelectionModel::selectedColumns lists only columns whose every row is selected, so a
  // single selected cell selects no column.
  QList<int> selectedColumns() const override
  {
    QList<int> Columns;
    if (View().selectionModel())
      for (const QModelIndex& Index : View().selectionModel()->selectedColumns())
        Columns << Index.column();
    return Columns;
  }
  // Likewise, a row counts only when every column in it is selected.
  QList<int> selectedRows() const override
  {
    QList<int> Rows;
    if (View().selectionModel())
      for (const QModelIndex& Index : View().selectionModel()->selectedRows())
        Rows << Index.row();
    return Rows;
  }
  bool isColumnSelected(int Column) const override { return selectedColumns().contains(Column); }
  bool isRowSelected(int Row) const override { return selectedRows().contains(Row); }
  // Selecting a row replaces the whole selection with it; columns cannot be selected or unselected
  // through here, and those calls say false.
  bool selectRow(int Row) override { return Select(Row, QItemSelectionModel::ClearAndSelect); }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int Row) override { return Select(Row, QItemSelectionModel::Deselect); }
  bool unselectColumn(int) override { return false; }
  // After any model change a kept cell's row and column may name another item, or none, so all are
  // dropped and cellAt makes fresh ones.
  void modelChange(QAccessibleTableModelChangeEvent*) override { ForgetCells(); }

private:
  QModelIndexList SelectedIndexes() const
  {
    return View().selectionModel() ? View().selectionModel()->selectedIndexes() : QModelIndexList();
  }
  // The row's index in column 0 with the Rows flag stands for the whole row; false when the row
  // does not exist or the view has no model or selection model.
  bool Select(int Row, QItemSelectionModel::SelectionFlags How)
  {
    const QModelIndex Index = View().model() ? View().model()->index(Row, 0, View().rootIndex()) : QModelIndex();
    if (!Index.isValid() || !View().selectionModel())
      return false;
    View().selectionModel()->select(Index, How | QItemSelectionModel::Rows);
    return true;
  }
  // Deletes every registered cell interface, then empties the map so the next cellAt registers new
  // ones.
  void ForgetCells()
  {
    for (const auto& [Where, Id] : Cells)
      QAccessible::deleteAccessibleInterface(Id);
    Cells.clear();
  }

  // Mutable because cellAt, a const override, fills it; each (row, column) key maps to the cell's
  // id in QAccessible's registry.
  mutable std::map<std::pair<int, int>, QAccessible::Id> Cells;
};

QWindow* TAccessibleCell::window() const
{
  return Table.window();
}

QAccessibleInterface* TAccessibleCell::parent() const
{
  return Table.Self();
}

QAccessibleInterface* TAccessibleCell::table() const
{
  return Table.Self();
}

// Qt calls the factory with a class name and the object it needs an interface for; the name is not
// used, only the object's type and property.
QAccessibleInterface* CheckTableInterface(const QString&, QObject* Object)
{
  auto* const Table = qobject_cast<QTableView*>(Object);
  if (!Table || !Table->property(CheckTableProperty).toBool())
    return nullptr;
  return new TAccessibleCheckTable(Table);
}

} // namespace

// The static's initializer runs on the first call only, so the factory is installed once however
// many tables are made accessible; each call then flags its own table.
void MakeCheckBoxesAccessible(QTableView& Table)
{
  static const bool Installed = (QAccessible::installFactory(CheckTableInterface), true);
  (void)Installed;
  Table.setProperty(CheckTableProperty, true);
}
