#pragma once

// Selection in a file list as a user's Ctrl+clicks leave it.

#include "forms/list_boxes.h"

#include <initializer_list>

// Exactly `rows` of `list` selected; the caret stays where it was.
inline void Select(forms::FileListBox& list, std::initializer_list<int> rows)
{
    list.clearSelection();
    for (int row : rows)
        list.item(row)->setSelected(true);
}
