#pragma once

class QTableView;

// Makes the check boxes of a table's cells work for screen readers as they do with the mouse:
// a cell whose item is checkable says so, and the screen reader's Toggle action ticks or
// clears it through the model, as a click does (Qt's own table takes that action for
// selecting the cell). Call it once, before the table is first shown.
void MakeCheckBoxesAccessible(QTableView& Table);
