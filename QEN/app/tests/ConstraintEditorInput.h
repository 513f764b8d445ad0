#pragma once

#include "QEN/app/ConstraintPrecedenceView.h"
#include "cmn/framework/QenTreeCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qenapptest {

// Selects the constraint tree's item at the path as the user would, and the grid follows.
inline void SelectInTree(ConstraintPrecedenceView& editor, const std::vector<std::string>& path)
{
    QenTreeCtrl& tree = editor.GetTree().GetTreeCtrl();
    QenTreeCtrl::Item item = tree.FindItemByPath(path);
    ASSERT_NE(item, nullptr) << path.back();
    tree.ClearSelection();
    tree.SelectItem(item, true);
    editor.OnTreeSelChanged();
}

// The grid row of an attribute; 0 when none.
inline int RowOf(ConstraintPrecedenceView& editor, const char* name)
{
    for (int row = 1; row <= editor.GetGrid().GetRowCount(); ++row)
        if (editor.GetGrid().GetValueRowCol(row, 0) == name)
            return row;
    return 0;
}

}  // namespace qenapptest
