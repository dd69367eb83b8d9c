#pragma once

class QTableView;

// Rows as high as their text needs in the table's font, and its header in that font too: the
// table's own default suits a larger font. Tool windows call it when their font changes.
void FitRowsToFont(QTableView& Table);
